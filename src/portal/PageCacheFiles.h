#pragma once

#include "platform/Result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tolva {

// Where the local page cache keeps portal pages, and how an address maps onto it.
//
//   site address   http://portal:8080/z1000/
//   address        http://portal:8080/z1000/news/today.htm?x=1
//   cache path                          news/today.htm        (query cut off)
//   cache folder   <installation>/ehcac/z1000/
//   local file     <installation>/ehcac/z1000/news/today.htm  ("<!-- whatever -->" when protected)
//   scrambled twin <installation>/ehcac/z1000/news/today.tqe  (protected pages only)
//
// A page the cache shows is addressed as kCacheScheme + "///ehcac/z1000/" + cache path, so that
// relative links inside it resolve to further cache addresses of the same form.
struct PageCacheConfig {
    std::string siteAddress;           // scheme, portal host with port and base path, ending in "/"
    std::string aliasPrefix;           // another host form of the site address; empty when none
    std::string baseFolderName;        // "z1000"
    std::filesystem::path cacheFolder; // the folder that holds the cache paths
};

// The URI scheme the browser engine asks the cache for pages by.
inline constexpr std::string_view kCacheScheme = "tolva-cache:";
// Addresses that carry this marker are never answered from the cache.
inline constexpr std::string_view kNeverCachedMarker = "ehcacon";
// Marks the cache's own folder in a non-http address.
inline constexpr std::string_view kCacheMarker = "ehcac";
// Cache paths with this beginning are never cached.
inline constexpr std::string_view kTemporaryPrefix = "_temp";
// What a protected page's plain file holds: the page itself lives only in its scrambled twin.
inline constexpr std::string_view kProtectedPlaceholder = "<!-- whatever -->";

// The cache path of an address, or nothing when it is not a cache address:
//  - an http address: the text after the site address;
//  - any other address: the text after the first kCacheMarker, its "/", the base folder name and its "/".
// The query is not cut here.
std::optional<std::string> cachePathOf(std::string_view address, const PageCacheConfig& config);

// Whether a cache path (query already cut) stays inside the cache folder as text: no "..",
// no absolute path, no backslash, no NUL or other control byte, no drive letter, nothing empty.
bool isSafeCachePath(std::string_view cachePath);

// The files of one cache path.
struct CacheFiles {
    std::filesystem::path plain;     // the local file
    std::filesystem::path scrambled; // its twin with the extension ".tqe"
    bool isProtected = false;        // stored scrambled: at least two folder levels below the cache
                                     // marker, not under "search" or "private"
};

// The files of a cache path, or nothing when the path would leave the cache folder (by its text
// or through a symbolic link on the way).
std::optional<CacheFiles> cacheFilesOf(std::string_view cachePath, const PageCacheConfig& config);

// XORs the bytes with the settings file's keystream from position 0 (scrambling and unscrambling
// are the same operation).
void scramblePage(std::string& bytes);

// Writes a fetched page into the cache. A protected page goes into its scrambled twin and the plain
// file gets the placeholder. Each file is written beside and renamed into place, so a store that
// fails half way (disk full, killed) never leaves a cut-short page behind.
Status storePage(const CacheFiles& files, std::string_view page);

// The page the cache holds for these files, unscrambled in memory when protected; an error when
// there is none (or a protected page's twin is missing).
Result<std::string> readCachedPage(const CacheFiles& files);

} // namespace tolva
