/*
 * Reads a local favourites folder into a BookmarkFile. readFavouritesFolder walks the folders
 * depth first with an explicit stack, adding each subfolder as a folder entry and each ".url" file
 * as a link whose address comes from shortcutAddress, after readSmallFile has checked its size.
 * Unreadable or oversized shortcuts are only counted in skipped; too many entries or an unreadable
 * top folder fail the whole read.
 */
#include "portal/LocalFavourites.h"

#include "platform/PlainText.h"
#include "platform/Utf16.h"

#include <algorithm>
#include <fstream>
#include <vector>

namespace tolva {

namespace {

// The extension is compared without case, so "Home.URL" counts too.
bool isShortcut(const std::filesystem::path& file) {
    return platform::equalsIgnoringCase(file.extension().string(), ".url");
}

std::optional<std::string> readSmallFile(const std::filesystem::path& file) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    // The size is checked before reading, so an oversized file is never loaded; a read that
    // returns fewer bytes than file_size reported fails.
    if (ec || size > kMaxShortcutFile)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::string text(static_cast<std::size_t>(size), '\0');
    if (!in.read(text.data(), static_cast<std::streamsize>(text.size())))
        return std::nullopt;
    return text;
}

} // namespace

std::optional<std::string> shortcutAddress(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    bool inSection = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = platform::trimmedLine(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // ends_with(']') is tested first, so a lone "[" never reaches substr with size() - 2
        // wrapping around.
        if (line.starts_with('[')) {
            inSection = line.ends_with(']') &&
                        platform::equalsIgnoringCase(platform::trimmedLine(line.substr(1, line.size() - 2)),
                                                     "InternetShortcut");
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inSection || equals == std::string_view::npos ||
            !platform::equalsIgnoringCase(platform::trimmedLine(line.substr(0, equals)), "URL"))
            continue;
        const std::string_view address = platform::trimmedLine(line.substr(equals + 1));
        // The first URL key in the section decides: an empty value or one holding a NUL gives
        // nothing, and no later key is tried.
        if (address.empty() || address.find('\0') != std::string_view::npos)
            return std::nullopt;
        return std::string(address);
    }
    return std::nullopt;
}

Result<BookmarkFile> readFavouritesFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return Error{"There is no favourites folder " + folder.string() + "."};
    BookmarkFile file;
    // Each folder still to read, with the bookmark index it goes under and its depth.
    struct Pending {
        std::filesystem::path path;
        int parent;
        int depth;
    };
    std::vector<Pending> pending{{folder, -1, 0}};
    while (!pending.empty()) {
        const Pending current = pending.back();
        pending.pop_back();
        std::vector<std::filesystem::directory_entry> children;
        // With ec passed in, an unreadable folder ends its listing quietly; only the top folder
        // turns that into an error, and a subfolder keeps the children read so far.
        for (std::filesystem::directory_iterator it(current.path, ec), end; !ec && it != end;
             it.increment(ec))
            children.push_back(*it);
        if (ec && current.depth == 0)
            return Error{"The favourites folder " + folder.string() + " could not be read: " + ec.message()};
        // Sorting by file name gives each level a fixed order whatever order the file system
        // returns.
        std::sort(children.begin(), children.end(),
                  [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
        std::vector<Pending> below;
        for (const std::filesystem::directory_entry& child : children) {
            std::error_code kind;
            const std::string name =
                std::string(platform::utf8Prefix(child.path().stem().string(), kMaxBookmarkName));
            // is_directory follows symbolic links, so the is_symlink test is what keeps a linked
            // folder from being entered.
            if (child.is_directory(kind) && !child.is_symlink(kind)) {
                // The limit is checked before each entry is added, so reaching it fails the whole
                // read rather than cutting the tree short.
                if (file.entries.size() >= kMaxBookmarks)
                    return Error{"The favourites folder holds more than " + std::to_string(kMaxBookmarks) +
                                 " entries."};
                const int index = static_cast<int>(file.entries.size());
                file.entries.push_back({current.parent, true, child.path().filename().string(), {}});
                // Deeper folders are read into the deepest allowed one.
                below.push_back({child.path(), current.depth < kMaxBookmarkDepth ? index : current.parent,
                                 current.depth + 1});
                continue;
            }
            if (!isShortcut(child.path()) || !child.is_regular_file(kind))
                continue;
            std::optional<std::string> text = readSmallFile(child.path());
            std::optional<std::string> address = text ? shortcutAddress(*text) : std::nullopt;
            if (!address || address->size() > kMaxBookmarkAddress) {
                ++file.skipped;
                continue;
            }
            if (file.entries.size() >= kMaxBookmarks)
                return Error{"The favourites folder holds more than " + std::to_string(kMaxBookmarks) +
                             " entries."};
            // A shortcut with an empty stem is named after the start of its address.
            file.entries.push_back(
                {current.parent, false,
                 name.empty() ? std::string(platform::utf8Prefix(*address, kMaxBookmarkName)) : name,
                 std::move(*address)});
        }
        // Read in name order: the last pushed is read first.
        pending.insert(pending.end(), below.rbegin(), below.rend());
    }
    // Folder entries alone do not make a result: the read fails unless linkCount finds at least
    // one link.
    if (linkCount(file.entries) == 0)
        return Error{"The favourites folder " + folder.string() + " holds no shortcuts."};
    return file;
}

} // namespace tolva
