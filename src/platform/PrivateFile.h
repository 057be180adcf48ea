#pragma once

#include "platform/Result.h"

#include <filesystem>
#include <string_view>
#include <sys/types.h>

namespace tolva::platform {

// Files that can hold a user's credentials (the settings file with a
// remembered password, the registry store, cookie stores) are readable and
// writable by their owner only, and their folders open to the owner only.
constexpr mode_t kPrivateFileMode = 0600;
constexpr mode_t kPrivateFolderMode = 0700;

// Replaces a file's whole content. The content goes to a file beside it
// (private, named after it and this process), is flushed to the disk and only
// then renamed over the file, and the rename is flushed too: a crash at any
// moment leaves the old content or the new, never a mix of the two. A link is
// followed: the file it points to is replaced and the link stays. The new
// file is private whatever the old one was. Errors name the file as `what`
// (e.g. "the registry store").
Status replaceFile(const std::filesystem::path& path, std::string_view content, std::string_view what);

// Makes the file with this content unless one exists already, in the same way:
// nobody ever sees it half written, and one made meanwhile by someone else is
// kept. Succeeds in both cases.
Status createFileIfMissing(const std::filesystem::path& path, std::string_view content,
                           std::string_view what);

// Makes the file private: an empty one is created when it is missing, an
// existing one keeps its content and gets the private mode.
Status makePrivateFile(const std::filesystem::path& path);

// A file that can hold a credential but that other users may read or write (left so by hand,
// by a copy or by an older program) is made private. True when it had to be; false when it was
// private already or does not exist. A link is followed.
Result<bool> tightenSharedFile(const std::filesystem::path& path);

// Creates the folder (and the folders above it) and makes the folder itself private.
Status makePrivateFolder(const std::filesystem::path& path);

// The file a path names once the links of its last part are followed (the
// path itself when it is no link).
std::filesystem::path followLinks(const std::filesystem::path& path);

} // namespace tolva::platform
