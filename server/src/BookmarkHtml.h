#pragma once

#include "Favourites.h"

#include <string>
#include <string_view>
#include <vector>

namespace tolva::server {

// The favourites servlet speaks the Netscape bookmark file format that
// browsers import and export:
//   <DL><p>
//     <DT><H3>Folder</H3>
//     <DL><p> <DT><A HREF="address">Name</A> </DL><p>
//   </DL><p>

// At most this many entries are taken from a file; the rest is not read.
inline constexpr int kMaxImportedEntries = 5000;
// Folders nested deeper than this are flattened into the deepest allowed level.
inline constexpr int kMaxImportDepth = 32;
// A file with more tags than this (of any kind) is refused.
inline constexpr int kMaxBookmarkTags = 100000;

struct BookmarkFile {
    // Folders and links in file order; a folder comes before what it holds.
    std::vector<TreeEntry> entries;
    // Empty when the file was read; otherwise why it was refused.
    std::string problem;
};

// Reads a bookmark file in one pass over its bytes, whatever they are: tags
// it does not know, broken nesting and unclosed elements are read the way a
// browser would show them, names come out as UTF-8 text (entities decoded,
// other bytes replaced), addresses with such bytes escaped, and links without
// an address are left out. Needs no store, so it runs before anything is written.
BookmarkFile parseBookmarkFile(std::string_view html);

// The entries as a bookmark file.
std::string writeBookmarkFile(const std::vector<TreeEntry>& entries);

} // namespace tolva::server
