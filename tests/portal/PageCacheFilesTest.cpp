/*
 * Tests the page cache's path rules and file storage. Addresses map to paths inside the cache
 * folder, and paths that could reach outside it are refused. Subfolder pages are chosen as
 * protected, and storePage and readCachedPage keep protected and plain pages on disk in different
 * ways. configIn gives every test the same site and folder name with the cache folder under a
 * chosen root, so the absolute paths cacheFilesOf returns follow from that root.
 */
#include "portal/PageCacheFiles.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tolva {
namespace {

namespace fs = std::filesystem;

// The cache folder is <root>/ehcac/z1000, the same tail the tolva-cache and file: addresses below
// carry.
PageCacheConfig configIn(const fs::path& folder) {
    return {"http://portal:8080/z1000/", "", "z1000", folder / "ehcac" / "z1000"};
}

// Scheme and host match case-insensitively and the query is kept. tolva-cache and file: addresses
// match on their ehcac/z1000 segment, not on the configured folder, which here is "/nowhere". An
// address naming only the folder gives nothing.
TEST(PageCacheFiles, CachePathOfAddress) {
    const PageCacheConfig config = configIn("/nowhere");
    struct Case {
        const char* address;
        std::optional<std::string> path;
    } cases[] = {
        {"http://portal:8080/z1000/side.htm", "side.htm"},
        {"HTTP://PORTAL:8080/z1000/news/a.htm?x=1", "news/a.htm?x=1"},
        {"http://elsewhere/z1000/side.htm", std::nullopt},
        {"tolva-cache:///ehcac/z1000/news/a.htm", "news/a.htm"},
        {"file:///opt/tolva/ehcac/z1000/b.htm", "b.htm"},
        {"file:///opt/tolva/ehcac/other/b.htm", std::nullopt},
        {"file:///opt/tolva/ehcac/z1000/", std::nullopt},
        {"about:blank", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cachePathOf(c.address, config), c.path) << c.address;
}

// Refused are parent steps, absolute paths, backslashes, drive letters, empty or "." segments, a
// trailing slash, and the empty string.
TEST(PageCacheFiles, PathsThatWouldLeaveTheCacheAreRefused) {
    const char* refused[] = {
        "../outside.htm",
        "news/../../outside.htm",
        "/etc/passwd",
        "news\\..\\..\\x.htm",
        "C:/windows/x.htm",
        "c:x.htm",
        "a//b.htm",
        "./a.htm",
        "news/./a.htm",
        "news/",
        "",
        "..",
    };
    for (const char* path : refused)
        EXPECT_FALSE(isSafeCachePath(path)) << path;
    // The explicit length of 7 keeps the embedded NUL, instead of ending the string at "a".
    EXPECT_FALSE(isSafeCachePath(std::string_view("a\0b.htm", 7)));
    EXPECT_FALSE(isSafeCachePath("a\x01.htm"));
    // "a..b" passes because ".." is refused only as a whole segment.
    for (const char* path : {"side.htm", "news/today.htm", "a..b/c.htm", "x/y/z.gif"})
        EXPECT_TRUE(isSafeCachePath(path)) << path;
}

// Three links are tried: a folder leading out, a .tqe twin leading out, and a folder link that
// stays inside. The last is accepted, so what counts is where a link leads, not that it is a link.
TEST(PageCacheFiles, SymbolicLinkOutOfTheCacheIsRefused) {
    testing::TempFolder dir;
    const PageCacheConfig config = configIn(dir.path());
    fs::create_directories(config.cacheFolder);
    fs::create_directories(dir.path() / "secret");
    fs::create_symlink(dir.path() / "secret", config.cacheFolder / "news");
    EXPECT_FALSE(cacheFilesOf("news/a.htm", config));
    // The scrambled twin is the file written for a protected page: it may not lead out either.
    fs::create_directories(config.cacheFolder / "deep");
    fs::create_symlink(dir.path() / "secret" / "a.tqe", config.cacheFolder / "deep" / "a.tqe");
    EXPECT_FALSE(cacheFilesOf("deep/a.htm", config));
    fs::create_directories(config.cacheFolder / "inner");
    fs::create_symlink(config.cacheFolder / "inner", config.cacheFolder / "alias");
    EXPECT_TRUE(cacheFilesOf("alias/a.htm", config));
}

// A page below any subfolder is protected unless a whole segment is "search" or "private", at any
// depth. "searching" is still protected.
TEST(PageCacheFiles, PagesInSubFoldersAreProtectedExceptSearchAndPrivate) {
    const PageCacheConfig config = configIn("/opt/tolva");
    struct Case {
        const char* path;
        bool isProtected;
    } cases[] = {
        {"side.htm", false},           {"news/today.htm", true},      {"news/deep/a.htm", true},
        {"search/results.htm", false}, {"news/private/a.htm", false}, {"searching/a.htm", true},
    };
    for (const Case& c : cases) {
        auto files = cacheFilesOf(c.path, config);
        ASSERT_TRUE(files) << c.path;
        EXPECT_EQ(files->isProtected, c.isProtected) << c.path;
    }
    auto files = cacheFilesOf("news/today.htm", config);
    // The twin is the plain path with its extension replaced by .tqe.
    EXPECT_EQ(files->plain, fs::path("/opt/tolva/ehcac/z1000/news/today.htm"));
    EXPECT_EQ(files->scrambled, fs::path("/opt/tolva/ehcac/z1000/news/today.tqe"));
}

TEST(PageCacheFiles, ProtectedPageIsOnlyScrambledOnDiskAndReadsBackWhole) {
    testing::TempFolder dir;
    const PageCacheConfig config = configIn(dir.path());
    const std::string page = "<html><body>Today's news</body></html>";
    auto files = cacheFilesOf("news/today.htm", config);
    ASSERT_TRUE(files && files->isProtected);
    ASSERT_TRUE(storePage(*files, page));

    // The plain file holds only the placeholder. The twin has the page's exact length, yet the
    // page's text cannot be found in it.
    EXPECT_EQ(testing::readText(files->plain), kProtectedPlaceholder);
    const std::string onDisk = testing::readText(files->scrambled);
    ASSERT_EQ(onDisk.size(), page.size());
    EXPECT_EQ(onDisk.find("news"), std::string::npos);
    auto back = readCachedPage(*files);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, page);

    // A protected page whose twin has gone is not in the cache, whatever its plain file says.
    fs::remove(files->scrambled);
    EXPECT_FALSE(readCachedPage(*files));
}

// The second store replaces the first. A plain page gets no .tqe twin, and the folder ends up
// holding only side.htm, so nothing else written while storing stays behind.
TEST(PageCacheFiles, PlainPageIsStoredAsItIsAndNoPartialFileStays) {
    testing::TempFolder dir;
    const PageCacheConfig config = configIn(dir.path());
    auto files = cacheFilesOf("side.htm", config);
    ASSERT_TRUE(files && !files->isProtected);
    ASSERT_TRUE(storePage(*files, "first"));
    ASSERT_TRUE(storePage(*files, "second"));
    EXPECT_EQ(testing::readText(files->plain), "second");
    EXPECT_FALSE(fs::exists(files->scrambled));
    for (const auto& entry : fs::directory_iterator(config.cacheFolder))
        EXPECT_EQ(entry.path().filename(), "side.htm");
}

// A file named "news" stands where the page's folder must go, so storing fails with an error that
// mentions the cache folder.
TEST(PageCacheFiles, StoreIntoAFolderThatCannotBeMadeFailsClearly) {
    testing::TempFolder dir;
    const PageCacheConfig config = configIn(dir.path());
    fs::create_directories(config.cacheFolder);
    std::ofstream(config.cacheFolder / "news") << "a file where a folder should be";
    auto files = cacheFilesOf("news/today.htm", config);
    ASSERT_TRUE(files);
    Status stored = storePage(*files, "page");
    EXPECT_FALSE(stored);
    EXPECT_NE(stored.error().find("cache folder"), std::string::npos);
}

} // namespace
} // namespace tolva
