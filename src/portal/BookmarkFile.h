#pragma once

#include "platform/Result.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tolva {

// Bookmark files in the Netscape format that Firefox, Chromium and the portal read and write:
//
//   <!DOCTYPE NETSCAPE-Bookmark-file-1>
//   <DL><p>
//       <DT><H3 ADD_DATE="...">Folder</H3>          a folder: its title...
//       <DL><p>                                      ...and the list right after it
//           <DT><A HREF="address" ICON="...">Name</A>
//       </DL><p>
//   </DL><p>
//
// Everything else in such a file (dates, icons, keywords, descriptions after <DD>, <HR>) is
// read past.

// One folder or link; `parent` is the index of an earlier folder, or -1 for the top level.
struct Bookmark {
    int parent = -1;
    bool folder = false;
    std::string name;
    std::string address;

    bool operator==(const Bookmark&) const = default;
};

// The most entries a file may hold: what the portal takes in one import. A longer file is
// refused whole rather than cut short without a word.
inline constexpr std::size_t kMaxBookmarks = 5000;
// Folders nested deeper than this land in the deepest allowed one.
inline constexpr int kMaxBookmarkDepth = 32;
// Names are cut to this many bytes (at a character boundary).
inline constexpr std::size_t kMaxBookmarkName = 200;
// Longer addresses are left out: the portal keeps none longer.
inline constexpr std::size_t kMaxBookmarkAddress = 2000;

struct BookmarkFile {
    std::vector<Bookmark> entries;
    // Links left out: addresses that are not web or file addresses (Firefox's "place:" queries,
    // bookmarklets), or too long to keep.
    std::size_t skipped = 0;
};

// Reads a bookmark file. Fails with a plain reason for a file that is not a bookmark file,
// one that holds no links, or one with more than kMaxBookmarks entries.
Result<BookmarkFile> readBookmarkFile(std::string_view html);

// The entries as a bookmark file, in their order.
std::string writeBookmarkFile(const std::vector<Bookmark>& entries);

// How many of the entries are links.
std::size_t linkCount(const std::vector<Bookmark>& entries);

} // namespace tolva
