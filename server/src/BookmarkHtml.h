#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolva::server {

class Connection;

// The favourites servlet speaks the Netscape bookmark file format that
// browsers import and export:
//   <DL><p>
//     <DT><H3>Folder</H3>
//     <DL><p> <DT><A HREF="address">Name</A> </DL><p>
//   </DL><p>

// The user's public favourites as a bookmark file.
std::string exportBookmarks(Connection& db, std::string_view uid);

// Adds a bookmark file's folders and links to the top level of the user's
// tree; returns how many entries were added, or nothing when the store failed.
// At most kMaxImportedEntries are taken; folders nested deeper than
// kMaxImportDepth are flattened into the deepest allowed level.
inline constexpr int kMaxImportedEntries = 5000;
inline constexpr int kMaxImportDepth = 32;
std::optional<int> importBookmarks(Connection& db, std::string_view uid, std::string_view html);

} // namespace tolva::server
