#pragma once

#include "platform/Result.h"
#include "portal/BookmarkFile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tolva {

// The user's own favourites on this machine: a folder of Internet Shortcut files (".url"),
// one per link, in subfolders for categories. The program's "add to favourites" command
// writes them there; other programs that keep shortcuts can share the folder.

// The address an Internet Shortcut names:
//
//   [InternetShortcut]
//   URL=https://example.org/
//
// Section and key names are compared without regard to case; a byte-order mark, "\r\n" line
// ends and blanks around names and values are allowed. Nothing when the text names none.
std::optional<std::string> shortcutAddress(std::string_view text);

// Shortcut files larger than this are not shortcuts and are left out.
inline constexpr std::uintmax_t kMaxShortcutFile = 64 * 1024;

// Reads the folder into bookmarks: each subfolder a folder, each ".url" file a link named after
// the file. Names sort as the folder lists them in a file manager (by name); links to folders
// reached through symbolic links are not followed, so a loop cannot hold the reading up.
// Fails when the folder cannot be read or holds no shortcut.
Result<BookmarkFile> readFavouritesFolder(const std::filesystem::path& folder);

} // namespace tolva
