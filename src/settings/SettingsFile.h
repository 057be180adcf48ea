#pragma once

#include "platform/Result.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tolva {

// The scrambled settings file "tqc.pos" as bytes: every read and write goes
// through the keystream from its own position. The file is opened, used and
// closed for each access, so threads and processes see each other's writes.
// A write replaces the whole file at once, so a crash never leaves a field
// half written; the file is private to its owner, as it can hold a password.
class SettingsFile {
public:
    explicit SettingsFile(std::filesystem::path path) : m_path(std::move(path)) {}

    const std::filesystem::path& path() const { return m_path; }
    bool exists() const;

    // Writes the default content: all zero but a '0' presence character at
    // every field of the installation and of every slot.
    Status createDefault() const;
    // The whole file unscrambled (at most 38000 bytes). Bytes past the end of a
    // short file read as zero, which every reader takes as "unset".
    Result<std::vector<uint8_t>> readAll() const;
    // length bytes at position, unscrambled; the same rule for a short file.
    Result<std::vector<uint8_t>> readAt(int position, int length) const;
    // Scrambles and writes bytes at position; every other byte of the file
    // stays as it was. A missing file is created with default content first; a
    // short one is first completed with default content, so no hole of
    // unscrambled zeros remains.
    Status writeAt(int position, std::string_view bytes) const;

    // The unscrambled default content.
    static std::vector<uint8_t> defaultContent();

private:
    std::filesystem::path m_path;
};

} // namespace tolva
