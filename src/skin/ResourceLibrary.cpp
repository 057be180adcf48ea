/*
 * Reads a package held in memory as a PE file and indexes its resources. parse() follows the MZ
 * and PE headers to the resource data directory and records every section's stored range. It then
 * has DirectoryWalker collect each type/name/language data entry with its file offset.
 * readStrings() must run after parse(), because it expands the string-table blocks found in
 * m_index into a map keyed by string number. The lookups find a (type, name) pair in m_index and
 * return a span into the shared byte buffer or a decoded resource, with decode errors numbered by
 * resource id.
 */
#include "skin/ResourceLibrary.h"

#include "skin/ByteReader.h"

#include <algorithm>
#include <fstream>
#include <set>

namespace tolva {

namespace {

// Section counts above kMaxSections are refused before the table is read, and the walker stops at
// kMaxResources data entries.
constexpr size_t kMaxSections = 96;
constexpr size_t kMaxResources = 65536;
// In directory entries this bit marks a subdirectory target or a name given as a string offset.
constexpr uint32_t kHighBit = 0x80000000;

Error libraryError(const std::string& what) {
    return Error{"Package is damaged: " + what + "."};
}

// "Menu is damaged: ..." becomes "Menu 128 is damaged: ...".
Error numbered(const std::string& message, unsigned id) {
    // A message with no space is returned unchanged.
    size_t space = message.find(' ');
    if (space == std::string::npos)
        return Error{message};
    return Error{message.substr(0, space) + " " + std::to_string(id) + message.substr(space)};
}

struct Section {
    uint32_t virtualAddress = 0;
    // The section's virtual size is not kept; only stored bytes can be mapped.
    uint32_t rawSize = 0; // clipped to the file
    uint32_t rawOffset = 0;
};

// Where a range of relative virtual addresses lies in the file, or nothing when
// it is not wholly inside one section's stored bytes.
std::optional<size_t> mapRva(const std::vector<Section>& sections, uint32_t rva, uint32_t size) {
    // The first section whose stored bytes contain rva decides, and a range that starts there but
    // runs past them fails outright. With a section at 0x1000, raw size 0x200 and raw offset
    // 0x400, rva 0x1080 of size 0x40 maps to 0x480, while size 0x200 fails. The 64-bit delta keeps
    // delta + size from wrapping.
    for (const auto& section : sections) {
        if (rva < section.virtualAddress)
            continue;
        uint64_t delta = uint64_t{rva} - section.virtualAddress;
        if (delta >= section.rawSize)
            continue;
        if (delta + size > section.rawSize)
            return std::nullopt;
        return size_t{section.rawOffset} + delta;
    }
    return std::nullopt;
}

// Walks the three-level resource directory (type, name, language) inside the
// resource section. Directory offsets are relative to the section's start; data
// entries give relative virtual addresses. A directory reached twice means the
// file loops (or shares subtrees, which no resource compiler writes): refused.
class DirectoryWalker {
public:
    DirectoryWalker(std::span<const uint8_t> view, const std::vector<Section>& sections, size_t fileSize)
        : m_view(view), m_sections(sections), m_fileSize(fileSize) {}

    struct Found {
        ResourceEntry entry;
        size_t fileOffset = 0;
    };

    Status walk(uint32_t offset, int level, const ResourceKey& type, const ResourceKey& name) {
        // Level 0 lists types, level 1 names and level 2 languages; type and name are carried
        // down. Offsets are relative to the resource view.
        if (!m_visited.insert(offset).second)
            return libraryError("its resource directory loops");
        ByteReader in(m_view);
        if (!in.seek(offset) || !in.skip(12))
            return libraryError("a resource directory lies outside the resource section");
        // Entries are 8 bytes each, and count is checked against what remains, so the reads in the
        // loop below need no checks.
        auto namedCount = in.u16(), idCount = in.u16();
        if (!idCount)
            return libraryError("a resource directory is cut short");
        size_t count = size_t{*namedCount} + *idCount;
        if (count > in.remaining() / 8)
            return libraryError("a resource directory runs past the end of the resource section");
        for (size_t i = 0; i < count; ++i) {
            uint32_t nameField = *in.u32();
            uint32_t target = *in.u32();
            auto key = readKey(nameField);
            if (!key)
                return Error{key.error()};
            bool isDirectory = (target & kHighBit) != 0;
            uint32_t targetOffset = target & ~kHighBit;
            // Type and name levels must point to subdirectories. Language entries must point to
            // data entries and use numeric keys.
            if (level < 2) {
                if (!isDirectory)
                    return libraryError("a resource directory ends too early");
                auto status = level == 0 ? walk(targetOffset, 1, key.value(), {})
                                         : walk(targetOffset, 2, type, key.value());
                if (!status)
                    return status;
            } else {
                if (isDirectory)
                    return libraryError("a resource directory nests too deep");
                if (key->isText())
                    return libraryError("a resource has a named language");
                auto status = readData(targetOffset, type, name, key->number);
                if (!status)
                    return status;
            }
        }
        return {};
    }

    std::vector<Found>& found() { return m_found; }

private:
    Result<ResourceKey> readKey(uint32_t field) {
        // A plain key is a number up to 0xFFFF. A marked key is an offset to a length-prefixed
        // UTF-16LE name, stored upper-cased through ResourceKey::name.
        if (!(field & kHighBit)) {
            if (field > 0xFFFF)
                return libraryError("a resource number is out of range");
            return ResourceKey::id(static_cast<uint16_t>(field));
        }
        ByteReader in(m_view);
        if (!in.seek(field & ~kHighBit))
            return libraryError("a resource name lies outside the resource section");
        auto length = in.u16();
        auto units = length ? in.bytes(size_t{*length} * 2) : std::nullopt;
        if (!units)
            return libraryError("a resource name runs past the end of the resource section");
        if (*length == 0)
            return libraryError("a resource name is empty");
        return ResourceKey::name(utf16leToUtf8(*units));
    }

    Status readData(uint32_t offset, const ResourceKey& type, const ResourceKey& name, uint16_t language) {
        ByteReader in(m_view);
        if (!in.seek(offset))
            return libraryError("a resource entry lies outside the resource section");
        // The data entry holds rva, size and 8 more bytes. A successful size read followed by the
        // skip shows the whole entry is present, so rva can be used.
        auto rva = in.u32(), size = in.u32();
        if (!size || !in.skip(8))
            return libraryError("a resource entry is cut short");
        auto fileOffset = mapRva(m_sections, *rva, *size);
        // The range must lie inside one section's stored bytes and inside the file, or the
        // resource is refused and the whole package with it.
        if (!fileOffset || *fileOffset + *size > m_fileSize)
            return libraryError("resource " + type.toString() + "/" + name.toString() +
                                " lies outside the file");
        if (m_found.size() >= kMaxResources)
            return libraryError("it holds too many resources");
        m_found.push_back({{type, name, language, *size}, *fileOffset});
        return {};
    }

    std::span<const uint8_t> m_view;
    const std::vector<Section>& m_sections;
    size_t m_fileSize;
    std::set<uint32_t> m_visited;
    std::vector<Found> m_found;
};

} // namespace

// Upper-cases ASCII letters only and leaves other bytes as they are. Named lookups therefore
// ignore ASCII case: a name stored as "text" in the file is found as "TEXT".
ResourceKey ResourceKey::name(std::string value) {
    std::transform(value.begin(), value.end(), value.begin(),
                   [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; });
    return {0, std::move(value)};
}

Result<ResourceLibrary> ResourceLibrary::openFile(const std::filesystem::path& path) {
    std::error_code error;
    // The size is checked before a buffer is allocated. Errors from fromBytes get the file name
    // prefixed.
    auto size = std::filesystem::file_size(path, error);
    if (error)
        return Error{"Cannot read package " + path.string() + ": " + error.message() + "."};
    if (size > kMaxLibraryFileSize)
        return Error{"Package " + path.string() + " is too large to be a package."};
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!file || !file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return Error{"Cannot read package " + path.string() + "."};
    auto library = fromBytes(std::move(bytes));
    if (!library)
        return Error{path.filename().string() + ": " + library.error()};
    return library;
}

Result<ResourceLibrary> ResourceLibrary::fromBytes(std::vector<uint8_t> bytes) {
    if (bytes.size() > kMaxLibraryFileSize)
        return Error{"Package is too large to be a package."};
    ResourceLibrary library;
    // The bytes are held through a shared pointer to const data, and every span handed out points
    // into it.
    library.m_file = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    auto status = library.parse();
    if (!status)
        return Error{status.error()};
    status = library.readStrings();
    if (!status)
        return Error{status.error()};
    return library;
}

// File layout read here:
//   0x00  "MZ" ... 0x3C: DWORD offset of the PE header
//   PE header: "PE\0\0", COFF header (20 bytes: machine, section count at +2,
//              optional header size at +16), optional header (magic 0x10B or 0x20B;
//              data directory count at +92 / +108, directories at +96 / +112,
//              the resource directory is entry 2), then the section table
//              (40 bytes each: virtual size +8, address +12, raw size +16, raw offset +20).
Status ResourceLibrary::parse() {
    const auto& file = *m_file;
    ByteReader in(file);
    // At least 0x40 bytes are required, so reading the PE offset at 0x3C cannot fail and is used
    // unchecked.
    if (file.size() < 0x40 || file[0] != 'M' || file[1] != 'Z')
        return Error{"Not a package: the file does not start with a program header."};
    in.seek(0x3C);
    uint32_t peOffset = *in.u32();
    if (!in.seek(peOffset))
        return libraryError("its PE header lies outside the file");
    auto signature = in.bytes(4);
    if (!signature || (*signature)[0] != 'P' || (*signature)[1] != 'E' || (*signature)[2] != 0 ||
        (*signature)[3] != 0)
        return libraryError("its PE signature is missing");
    // The machine type is skipped: a package is read for its resources only.
    in.skip(2);
    auto sectionCount = in.u16();
    // The 12 skipped bytes lie between the section count and the optional header size.
    if (!sectionCount || !in.skip(12))
        return libraryError("its COFF header is cut short");
    // Characteristics is unused; reading it only shows the whole 20-byte COFF header is present.
    auto optionalSize = in.u16(), characteristics = in.u16();
    if (!characteristics)
        return libraryError("its COFF header is cut short");
    size_t optionalStart = in.position();
    auto magic = in.u16();
    if (!magic)
        return libraryError("its optional header is cut short");
    size_t countAt = 0;
    // PE32 and PE32+ headers place the directory count at different offsets.
    if (*magic == 0x10B)
        countAt = 92;
    else if (*magic == 0x20B)
        countAt = 108;
    else
        return libraryError("its optional header has an unknown kind");
    if (*optionalSize < countAt + 4)
        return libraryError("its optional header is too small");
    in.seek(optionalStart + countAt);
    auto directoryCount = in.u32();
    if (!directoryCount)
        return libraryError("its optional header is cut short");
    uint32_t resourceRva = 0;
    // The resource directory is entry 2, so it needs at least three entries, both by count and by
    // the declared header size. Otherwise resourceRva stays 0.
    if (*directoryCount > 2 && countAt + 4 + 3 * 8 <= *optionalSize) {
        in.seek(optionalStart + countAt + 4 + 2 * 8);
        auto rva = in.u32(), size = in.u32();
        if (!size)
            return libraryError("its data directories are cut short");
        resourceRva = *rva;
    }

    if (*sectionCount > kMaxSections)
        return libraryError("it claims " + std::to_string(*sectionCount) + " sections");
    std::vector<Section> sections;
    // The section table starts after the declared optional header size, whatever the header kind.
    if (!in.seek(optionalStart + *optionalSize))
        return libraryError("its section table lies outside the file");
    for (unsigned i = 0; i < *sectionCount; ++i) {
        auto entry = in.bytes(40);
        if (!entry)
            return libraryError("its section table is cut short");
        ByteReader fields(*entry);
        fields.seek(12);
        Section section;
        section.virtualAddress = *fields.u32();
        uint32_t rawSize = *fields.u32();
        section.rawOffset = *fields.u32();
        if (section.rawOffset > file.size())
            return libraryError("a section lies outside the file");
        // Clipped to the bytes the file holds: with a file of 0x1000 bytes, raw offset 0xE00 and
        // raw size 0x400, the stored size becomes 0x200.
        section.rawSize = static_cast<uint32_t>(std::min<uint64_t>(rawSize, file.size() - section.rawOffset));
        sections.push_back(section);
    }
    if (resourceRva == 0)
        return {}; // a library without resources: every lookup simply finds nothing

    std::optional<std::span<const uint8_t>> view;
    // The view runs from the resource address to the end of that section's stored bytes, and all
    // directory offsets are relative to it.
    for (const auto& section : sections) {
        if (resourceRva >= section.virtualAddress &&
            uint64_t{resourceRva} - section.virtualAddress < section.rawSize) {
            size_t start = section.rawOffset + (resourceRva - section.virtualAddress);
            size_t end = size_t{section.rawOffset} + section.rawSize;
            view = std::span<const uint8_t>(file).subspan(start, end - start);
            break;
        }
    }
    if (!view)
        return libraryError("its resource directory lies outside the file");

    DirectoryWalker walker(*view, sections, file.size());
    auto status = walker.walk(0, 0, {}, {});
    if (!status)
        return status;
    for (auto& found : walker.found()) {
        auto key = std::make_pair(found.entry.type, found.entry.name);
        // The first language listed answers lookups.
        m_index.emplace(key, Located{found.fileOffset, found.entry.size});
        m_entries.push_back(std::move(found.entry));
    }
    return {};
}

// A string table resource holds a block of sixteen strings: block b (numbered
// from 1) holds strings 16(b-1) .. 16(b-1)+15, each as WORD length + UTF-16 units.
Status ResourceLibrary::readStrings() {
    // Only numeric names of the string type are expanded. Block 3, entry 5 is string 37. A block
    // shorter than sixteen entries stops at its end, and empty entries store nothing, so string()
    // finds nothing for them.
    for (const auto& [key, located] : m_index) {
        const auto& [type, name] = key;
        if (type != ResourceKey::id(ResourceType::String) || name.isText())
            continue;
        if (name.number == 0)
            return libraryError("it holds a string block numbered 0");
        ByteReader in(std::span<const uint8_t>(*m_file).subspan(located.offset, located.size));
        unsigned first = (name.number - 1u) * 16u;
        for (unsigned i = 0; i < 16 && !in.atEnd(); ++i) {
            auto length = in.u16();
            auto units = length ? in.bytes(size_t{*length} * 2) : std::nullopt;
            if (!units)
                return libraryError("string " + std::to_string(first + i) + " runs past the end");
            if (*length > 0)
                m_strings[first + i] = utf16leToUtf8(*units);
        }
    }
    return {};
}

std::optional<std::span<const uint8_t>> ResourceLibrary::data(const ResourceKey& type,
                                                              const ResourceKey& name) const {
    // Returns a span over the first language's bytes; nothing when the pair is absent.
    auto found = m_index.find({type, name});
    if (found == m_index.end())
        return std::nullopt;
    return std::span<const uint8_t>(*m_file).subspan(found->second.offset, found->second.size);
}

std::optional<std::string> ResourceLibrary::string(unsigned id) const {
    auto found = m_strings.find(id);
    if (found == m_strings.end())
        return std::nullopt;
    return found->second;
}

bool ResourceLibrary::hasBitmap(unsigned id) const {
    // Ids above 0xFFFF cannot be resource numbers and report no bitmap.
    return id <= 0xFFFF && data(ResourceKey::id(ResourceType::Bitmap), ResourceKey::id(uint16_t(id)));
}

Result<Dib> ResourceLibrary::bitmap(unsigned id) const {
    auto bytes = id <= 0xFFFF ? data(ResourceKey::id(ResourceType::Bitmap), ResourceKey::id(uint16_t(id)))
                              : std::nullopt;
    if (!bytes)
        return Error{"The package has no bitmap " + std::to_string(id) + "."};
    // A decoding error gets the bitmap id inserted after its first word.
    auto dib = decodeDib(*bytes);
    if (!dib)
        return numbered(dib.error(), id);
    return dib;
}

Result<MenuTemplate> ResourceLibrary::menu(unsigned id) const {
    auto bytes = id <= 0xFFFF ? data(ResourceKey::id(ResourceType::Menu), ResourceKey::id(uint16_t(id)))
                              : std::nullopt;
    if (!bytes)
        return Error{"The package has no menu " + std::to_string(id) + "."};
    auto menu = parseMenuTemplate(*bytes);
    if (!menu)
        return numbered(menu.error(), id);
    return menu;
}

Result<DialogTemplate> ResourceLibrary::dialog(unsigned id) const {
    auto bytes = id <= 0xFFFF ? data(ResourceKey::id(ResourceType::Dialog), ResourceKey::id(uint16_t(id)))
                              : std::nullopt;
    if (!bytes)
        return Error{"The package has no dialog " + std::to_string(id) + "."};
    auto dialog = parseDialogTemplate(*bytes);
    if (!dialog)
        return numbered(dialog.error(), id);
    return dialog;
}

std::optional<std::string> ResourceLibrary::text(unsigned id) const {
    // Reads the custom type named TEXT and returns its bytes as they are, with no decoding or
    // terminator handling.
    auto bytes = id <= 0xFFFF ? data(ResourceKey::name("TEXT"), ResourceKey::id(uint16_t(id))) : std::nullopt;
    if (!bytes)
        return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

} // namespace tolva
