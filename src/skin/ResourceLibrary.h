#pragma once

#include "platform/Result.h"
#include "skin/DialogTemplate.h"
#include "skin/Dib.h"
#include "skin/MenuTemplate.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tolva {

// Standard resource type numbers.
namespace ResourceType {
constexpr uint16_t Bitmap = 2;
constexpr uint16_t Menu = 4;
constexpr uint16_t Dialog = 5;
constexpr uint16_t String = 6;
} // namespace ResourceType

// A resource type or name: a number, or a text (stored upper-case, as the system
// compares such names without regard to case).
struct ResourceKey {
    uint16_t number = 0;
    std::string text; // empty for numbers

    static ResourceKey id(uint16_t value) { return {value, {}}; }
    static ResourceKey name(std::string value);
    bool isText() const { return !text.empty(); }
    std::string toString() const { return isText() ? text : std::to_string(number); }
    auto operator<=>(const ResourceKey&) const = default;
};

struct ResourceEntry {
    ResourceKey type;
    ResourceKey name;
    uint16_t language = 0;
    uint32_t size = 0;
};

// Package files are small; anything larger is refused before it is read.
constexpr uintmax_t kMaxLibraryFileSize = 64u << 20;

// A resource-only PE library (a skin or language package) read with our own
// parser. Packages are downloaded, so the file is untrusted: opening checks the
// headers, the section table and the whole resource directory, and refuses the
// file with one message when anything points outside it or loops. Lookups of
// bitmaps, menus and dialogs parse their resource when asked and fail the same way.
class ResourceLibrary {
public:
    static Result<ResourceLibrary> openFile(const std::filesystem::path& path);
    static Result<ResourceLibrary> fromBytes(std::vector<uint8_t> bytes);

    // Every resource, in directory order (type, then name, then language).
    const std::vector<ResourceEntry>& entries() const { return m_entries; }

    // The raw data of a resource (its first language), or nothing.
    std::optional<std::span<const uint8_t>> data(const ResourceKey& type, const ResourceKey& name) const;

    // String table entry as UTF-8; nothing when absent or empty.
    std::optional<std::string> string(unsigned id) const;
    bool hasBitmap(unsigned id) const;
    Result<Dib> bitmap(unsigned id) const;
    Result<MenuTemplate> menu(unsigned id) const;
    Result<DialogTemplate> dialog(unsigned id) const;
    // A resource of the custom type "TEXT", as its bytes.
    std::optional<std::string> text(unsigned id) const;

private:
    struct Located {
        size_t offset = 0; // in the file
        uint32_t size = 0;
    };

    Status parse();
    Status readStrings();

    // Shared so that a library can be copied cheaply into the objects that use it.
    std::shared_ptr<const std::vector<uint8_t>> m_file;
    std::vector<ResourceEntry> m_entries;
    std::map<std::pair<ResourceKey, ResourceKey>, Located> m_index;
    std::map<unsigned, std::string> m_strings;
};

} // namespace tolva
