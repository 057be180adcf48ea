/*
 * Builds in memory a minimal PE32+ library whose only content is a string-table resource section.
 * Strings are grouped into blocks of sixteen, and the .rsrc directory tree is written with offsets
 * computed in advance. The string blocks follow, and their data entries are patched once each
 * block's position and size are known. The headers then fill the first 0x200 bytes in front. Every
 * number is written little-endian by the put and append helpers.
 */
#include "StringPackage.h"

#include "platform/Utf16.h"

#include <algorithm>
#include <array>

namespace tolva::fuzz {
namespace {

// Writes the low 16 bits little-endian over bytes that already exist, so out must hold at least at
// + 2 bytes; any higher bits of value are dropped.
void put16(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    out[at] = static_cast<uint8_t>(value);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}

void put32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    put16(out, at, value);
    put16(out, at + 2, value >> 16);
}

void append16(std::vector<uint8_t>& out, uint32_t value) {
    out.resize(out.size() + 2);
    put16(out, out.size() - 2, value);
}

void append32(std::vector<uint8_t>& out, uint32_t value) {
    out.resize(out.size() + 4);
    put32(out, out.size() - 4, value);
}

// A resource directory header with `count` numbered entries.
void appendDirectory(std::vector<uint8_t>& out, uint32_t count) {
    // A directory header is 16 bytes: fourteen zero bytes (flags, stamp, version and a named-entry
    // count of zero), then the count of numbered entries.
    out.resize(out.size() + 14);
    append16(out, count);
}

constexpr uint32_t kSubdirectory = 0x80000000;
constexpr uint16_t kStringType = 6;
constexpr uint16_t kLanguage = 0x409;
constexpr uint32_t kSectionRva = 0x1000;
constexpr size_t kSectionOffset = 0x200;
constexpr size_t kPeOffset = 0x40;
constexpr size_t kOptionalHeaderSize = 112 + 16 * 8; // PE32+ with 16 data directories

} // namespace

// File layout:
//   0x000  "MZ", and at 0x3C the offset of the PE header (0x40)
//   0x040  "PE\0\0", COFF header, PE32+ optional header (resource directory entry 2), one section header
//   0x200  .rsrc: root (type 6) -> one entry per string block -> one language -> data entry;
//          then the blocks, sixteen length-prefixed UTF-16 strings each
std::vector<uint8_t> stringPackage(const std::map<uint16_t, std::string>& strings) {
    // Block number is number / 16 + 1 and the slot is number % 16, so string 35 lands in block 3,
    // slot 3; slots left unset stay empty and are written as zero-length strings.
    std::map<uint32_t, std::array<std::string, 16>> blocks; // block number (from 1) -> UTF-16LE strings
    for (const auto& [number, text] : strings)
        blocks[number / 16u + 1u][number % 16u] = platform::utf8ToUtf16le(text);

    std::vector<uint8_t> rsrc;
    appendDirectory(rsrc, 1);
    append32(rsrc, kStringType);
    // The root is a 16-byte header plus one 8-byte entry, so the name directory starts at offset
    // 24; the high bit marks the target as a subdirectory.
    append32(rsrc, kSubdirectory | 24);
    const size_t nameDirectory = rsrc.size();
    appendDirectory(rsrc, static_cast<uint32_t>(blocks.size()));
    // With two blocks the name directory ends at 24 + 16 + 16 = 56, so language directories sit at
    // 56 and 80 and the data entries at 104 and 120.
    const size_t firstLanguageDirectory = nameDirectory + 16 + 8 * blocks.size();
    const size_t firstDataEntry = firstLanguageDirectory + 24 * blocks.size();
    size_t index = 0;
    for (const auto& block : blocks) {
        append32(rsrc, block.first);
        append32(rsrc, kSubdirectory | static_cast<uint32_t>(firstLanguageDirectory + 24 * index++));
    }
    for (index = 0; index < blocks.size(); ++index) {
        appendDirectory(rsrc, 1);
        append32(rsrc, kLanguage);
        // Without the subdirectory bit this offset points at a 16-byte data entry rather than at
        // another directory.
        append32(rsrc, static_cast<uint32_t>(firstDataEntry + 16 * index));
    }
    const size_t dataEntries = rsrc.size();
    // Zeroed here and filled in below; the code-page and reserved fields of each entry stay zero.
    rsrc.resize(rsrc.size() + 16 * blocks.size());
    index = 0;
    for (const auto& block : blocks) {
        const size_t start = rsrc.size();
        for (const std::string& units : block.second) {
            // The length prefix counts UTF-16 units, not bytes.
            append16(rsrc, static_cast<uint32_t>(units.size() / 2));
            rsrc.insert(rsrc.end(), units.begin(), units.end());
        }
        // Data entries hold RVAs, so the offset inside .rsrc is added to the section's mapped
        // address.
        put32(rsrc, dataEntries + 16 * index, static_cast<uint32_t>(kSectionRva + start));
        put32(rsrc, dataEntries + 16 * index + 4, static_cast<uint32_t>(rsrc.size() - start));
        ++index;
    }

    // Headers are zero-padded to kSectionOffset, where the raw-data pointer written at section +
    // 20 says .rsrc begins.
    std::vector<uint8_t> file(kSectionOffset);
    file[0] = 'M';
    file[1] = 'Z';
    put32(file, 0x3C, kPeOffset);
    file[kPeOffset] = 'P';
    file[kPeOffset + 1] = 'E';
    const size_t coff = kPeOffset + 4;
    put16(file, coff, 0x8664); // machine: x86-64
    put16(file, coff + 2, 1);  // one section
    put16(file, coff + 16, kOptionalHeaderSize);
    put16(file, coff + 18, 0x2022); // a DLL
    const size_t optional = coff + 20;
    put16(file, optional, 0x20B);    // PE32+
    put32(file, optional + 108, 16); // data directories
    // Data directory 2 is the resource table, eight bytes per directory after the 112 fixed bytes.
    put32(file, optional + 112 + 2 * 8, kSectionRva);
    put32(file, optional + 112 + 2 * 8 + 4, static_cast<uint32_t>(rsrc.size()));
    const size_t section = optional + kOptionalHeaderSize;
    const char name[] = ".rsrc";
    std::copy(name, name + 5, file.begin() + static_cast<std::ptrdiff_t>(section));
    put32(file, section + 8, static_cast<uint32_t>(rsrc.size()));
    put32(file, section + 12, kSectionRva);
    put32(file, section + 16, static_cast<uint32_t>(rsrc.size()));
    put32(file, section + 20, kSectionOffset);
    file.insert(file.end(), rsrc.begin(), rsrc.end());
    return file;
}

} // namespace tolva::fuzz
