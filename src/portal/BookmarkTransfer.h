#pragma once

#include "platform/Result.h"
#include "portal/BookmarkFile.h"

#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>

namespace tolva {

class PortalClient;

// The portal's bookmark-file servlet: "/servlet/fav/" + user id. A GET answers the account's
// public favourites as a bookmark file; a POST of a bookmark file adds its entries in one
// transaction, to the top level or, with "?cat=N", into category N.
inline constexpr std::string_view kBookmarkServletPath = "/servlet/fav/";

// The signed-in user's whole favourites tree as bookmarks, private entries too: the top level
// and every category below it, read category by category with the pane's own listing request.
// `servletPath` is the portal's servlet. Fails with the portal's or the network's reason; an
// empty tree is no failure. Worker thread; *cancel ends it early (a failure).
Result<std::vector<Bookmark>> fetchFavouritesTree(PortalClient& client, const std::string& servletPath,
                                                  const std::string& uid, const std::atomic<bool>* cancel);

// Sends the entries to the portal's bookmark-file servlet for `uid`, into `category` (0: the
// top level); how many entries the portal added. Worker thread.
Result<int> uploadBookmarks(PortalClient& client, const std::string& uid, int category,
                            const std::vector<Bookmark>& entries, const std::atomic<bool>* cancel);

// Writes a bookmark file whole or not at all: a file that exists keeps its old content until
// the new one is complete. Any thread.
Status saveBookmarkFile(const std::filesystem::path& file, const std::vector<Bookmark>& entries);

// The largest bookmark file read from disk (Firefox's carry every site's icon).
inline constexpr std::uintmax_t kMaxBookmarkFileSize = 32u << 20;
// Reads a bookmark file from disk. Any thread.
Result<BookmarkFile> loadBookmarkFile(const std::filesystem::path& file);

} // namespace tolva
