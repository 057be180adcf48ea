// Bookmark files the user picks to import (another browser's export, or anything named so):
// whatever the bytes, the reader ends, every entry it gives points at an earlier folder, and
// what it gives writes out and reads back the same.

#include "FuzzCheck.h"

#include "portal/BookmarkFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    tolva::Result<tolva::BookmarkFile> file = tolva::readBookmarkFile(text);
    if (!file) {
        FUZZ_CHECK(!file.error().empty());
        return 0;
    }
    FUZZ_CHECK(file->entries.size() <= tolva::kMaxBookmarks);
    FUZZ_CHECK(tolva::linkCount(file->entries) > 0);
    for (std::size_t i = 0; i < file->entries.size(); ++i) {
        const tolva::Bookmark& entry = file->entries[i];
        FUZZ_CHECK(entry.parent >= -1 && entry.parent < static_cast<int>(i));
        if (entry.parent >= 0)
            FUZZ_CHECK(file->entries[static_cast<std::size_t>(entry.parent)].folder);
        FUZZ_CHECK(entry.name.size() <= tolva::kMaxBookmarkName);
        FUZZ_CHECK(entry.folder ? entry.address.empty() : !entry.address.empty());
        FUZZ_CHECK(entry.address.size() <= tolva::kMaxBookmarkAddress);
    }
    // What was read writes out and reads back as the same folders and links (the writer puts a
    // folder's entries together, so only the counts are compared).
    tolva::Result<tolva::BookmarkFile> again =
        tolva::readBookmarkFile(tolva::writeBookmarkFile(file->entries));
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(again->entries.size() == file->entries.size());
    FUZZ_CHECK(tolva::linkCount(again->entries) == tolva::linkCount(file->entries));
    return 0;
}
