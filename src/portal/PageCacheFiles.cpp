/*
 * Maps addresses to cache paths, and refuses paths that leave the cache folder by their text or
 * through links. It also reads and writes the page files. cacheFilesOf checks each path with
 * isSafeCachePath and decides protection from its folders. storePage and readCachedPage use the
 * resulting CacheFiles and run scramblePage on protected pages.
 */
#include "portal/PageCacheFiles.h"

#include "platform/PrivateFile.h"
#include "settings/SettingsKeystream.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <span>
#include <system_error>

namespace tolva {
namespace {

namespace fs = std::filesystem;

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// Whether one folder of the path is a name that keeps its pages in plain text.
bool isPlainFolder(std::string_view folder) {
    return folder == "search" || folder == "private";
}

// The path's folders (every segment but the last).
template <typename Visit> void forEachFolder(std::string_view path, Visit&& visit) {
    size_t start = 0;
    // Visits only the text before each slash: for "a/b/c.htm" it calls visit with "a" and "b",
    // never with "c.htm".
    for (size_t slash = path.find('/'); slash != std::string_view::npos; slash = path.find('/', start)) {
        visit(path.substr(start, slash - start));
        start = slash + 1;
    }
}

bool isInside(const fs::path& path, const fs::path& folder) {
    // True when every component of folder matches the start of path. The comparison is by whole
    // component, so "/x/cache2" is not inside "/x/cache".
    auto [folderEnd, pathAt] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return folderEnd == folder.end();
}

} // namespace

std::optional<std::string> cachePathOf(std::string_view address, const PageCacheConfig& config) {
    if (startsWithNoCase(address, "http")) {
        // An empty site address would match every http address, so it yields no path. The query
        // stays on, as in "news/today.htm?x=1".
        if (config.siteAddress.empty() || !startsWithNoCase(address, config.siteAddress))
            return std::nullopt;
        return std::string(address.substr(config.siteAddress.size()));
    }
    size_t marker = address.find(kCacheMarker);
    if (marker == std::string_view::npos)
        return std::nullopt;
    std::string prefix = std::string(kCacheMarker) + "/" + config.baseFolderName + "/";
    // The marker must be followed directly by "/", the base folder name and "/", as in
    // "ehcac/z1000/". Any other folder after the marker is refused.
    if (address.substr(marker, prefix.size()) != prefix)
        return std::nullopt;
    std::string_view rest = address.substr(marker + prefix.size());
    if (rest.empty())
        return std::nullopt;
    return std::string(rest);
}

bool isSafeCachePath(std::string_view cachePath) {
    if (cachePath.empty() || cachePath.front() == '/')
        return false;
    // "C:" at the start would name another drive where such paths mean one.
    if (cachePath.size() >= 2 && cachePath[1] == ':')
        return false;
    for (char c : cachePath) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || c == '\\')
            return false;
    }
    bool safe = true;
    size_t start = 0;
    // Splits at each slash and checks every segment, the last one included, so "a//b" and "a/"
    // fail on their empty segment.
    while (safe) {
        size_t slash = cachePath.find('/', start);
        std::string_view segment =
            cachePath.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (segment.empty() || segment == "." || segment == "..")
            safe = false;
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return safe;
}

std::optional<CacheFiles> cacheFilesOf(std::string_view cachePath, const PageCacheConfig& config) {
    if (!isSafeCachePath(cachePath) || config.cacheFolder.empty())
        return std::nullopt;
    std::error_code ec;
    // The folder is resolved the same way as the files below it, so the containment check compares
    // like with like. A failure here refuses the path.
    const fs::path folder = fs::weakly_canonical(config.cacheFolder, ec);
    if (ec)
        return std::nullopt;
    CacheFiles files;
    files.plain = config.cacheFolder / fs::path(std::string(cachePath));
    // A symbolic link on the way (placed there by anyone who can write the folder) must not carry
    // a store or a read out of it.
    files.scrambled = files.plain;
    files.scrambled.replace_extension(".tqe");
    for (const fs::path& file : {files.plain, files.scrambled}) {
        // Writes follow a link even when nothing is at its end yet, so the check does too.
        const fs::path resolved = fs::weakly_canonical(platform::followLinks(file), ec);
        // A file that resolves to the folder itself is refused, as well as one that resolves
        // outside it.
        if (ec || !isInside(resolved, folder) || resolved == folder)
            return std::nullopt;
    }

    int folders = 0;
    bool plainFolder = false;
    forEachFolder(cachePath, [&](std::string_view name) {
        ++folders;
        plainFolder = plainFolder || isPlainFolder(name);
    });
    // Protected when the path has at least one folder and none of them is "search" or "private".
    // So "news/today.htm" is protected, while "today.htm" and "search/x.htm" are not.
    files.isProtected = folders >= 1 && !plainFolder;
    return files;
}

void scramblePage(std::string& bytes) {
    SettingsKeystream::instance().apply(
        std::span<uint8_t>(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()), 0);
}

Status storePage(const CacheFiles& files, std::string_view page) {
    std::error_code ec;
    fs::create_directories(files.plain.parent_path(), ec);
    if (ec)
        return Error{"Could not create the cache folder " + files.plain.parent_path().string() + "."};
    if (!files.isProtected)
        return platform::replaceFile(files.plain, page, "the cached page");
    // The twin is written before the placeholder, so if the twin's write fails, the plain file
    // keeps what it held.
    std::string scrambled(page);
    scramblePage(scrambled);
    if (Status stored = platform::replaceFile(files.scrambled, scrambled, "the cached page"); !stored)
        return stored;
    return platform::replaceFile(files.plain, kProtectedPlaceholder, "the cached page");
}

Result<std::string> readCachedPage(const CacheFiles& files) {
    const fs::path& source = files.isProtected ? files.scrambled : files.plain;
    std::ifstream in(source, std::ios::binary);
    // A file that cannot be opened counts as absent, not as a read error.
    if (!in)
        return Error{"The page is not in the cache."};
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return Error{"Could not read the cached page " + source.string() + "."};
    // The same keystream call that scrambled the page on store restores it here.
    if (files.isProtected)
        scramblePage(bytes);
    return bytes;
}

} // namespace tolva
