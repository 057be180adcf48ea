// Bookmark files: what Firefox and Chromium export must read whole, what the program writes
// must read back the same, and damaged files fail with a reason.
#include "portal/BookmarkFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tolva {
namespace {

// The file is read in binary mode so line ends reach the reader unchanged. If the file is missing,
// the result is an empty string, which readBookmarkFile refuses as "not a bookmark file", so the
// ASSERT in the caller fails.
std::string fixture(const std::string& name) {
    std::ifstream in(std::filesystem::path(TOLVA_SOURCE_DIR) / "tests/portal/bookmarks" / name,
                     std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(BookmarkFile, FirefoxExportReadsWithFoldersAndLeavesOutQueriesAndScripts) {
    Result<BookmarkFile> file = readBookmarkFile(fixture("firefox.html"));
    ASSERT_TRUE(file) << file.error();
    // Each entry gives, in order, its parent's index in this same vector (-1 for the top level),
    // whether it is a folder, its name and its address. For example, "Reading" at index 5 sits in
    // folder 3, and the LWN.net link that follows names 5 as its parent.
    const std::vector<Bookmark> expected = {
        {-1, true, "Mozilla Firefox", ""},
        {0, false, "Get Help", "https://support.mozilla.org/products/firefox"},
        {0, false, "About Us", "https://www.mozilla.org/about/"},
        {-1, true, "Bookmarks Toolbar", ""},
        {3, false, "Debian & friends \xE2\x80\x93 News", "https://www.debian.org/News/"},
        {3, true, "Reading", ""},
        {5, false, "LWN.net", "https://lwn.net/?a=1&b=2"},
        {-1, true, "Other Bookmarks", ""},
    };
    EXPECT_EQ(file->entries, expected);
    // "place:" and "javascript:" links.
    EXPECT_EQ(file->skipped, 2u);
}

TEST(BookmarkFile, ChromiumExportReads) {
    Result<BookmarkFile> file = readBookmarkFile(fixture("chromium.html"));
    ASSERT_TRUE(file) << file.error();
    const std::vector<Bookmark> expected = {
        {-1, true, "Bookmarks bar", ""},
        {0, false, "Debian", "https://www.debian.org/"},
        {0, true, "News", ""},
        {2, false, "LWN.net", "https://lwn.net/"},
        {2, false, "Hacker News", "https://news.ycombinator.com/"},
        {-1, false, "Caf\xC3\xA9 <menu>", "https://example.org/caf%C3%A9"},
    };
    // The last link comes after the folder has closed, so it returns to the top level. Its name
    // shows that entities in names are decoded back into plain characters.
    EXPECT_EQ(file->entries, expected);
    EXPECT_EQ(file->skipped, 0u);
}

TEST(BookmarkFile, WrittenFileReadsBackTheSame) {
    const std::vector<Bookmark> entries = {
        {-1, true, "R&D \"labs\" <new>", ""},
        {0, true, "Empty", ""},
        {0, false, "Quotes \" & 'apostrophes'", "https://example.org/?q=\"x\"&y=<1>"},
        {-1, false, "Top", "http://example.com/"},
        {0, false, "Back in the first", "file:///home/user/page.html"},
    };
    const std::string text = writeBookmarkFile(entries);
    Result<BookmarkFile> read = readBookmarkFile(text);
    ASSERT_TRUE(read) << read.error();
    // The writer puts each folder's entries together, in their order.
    const std::vector<Bookmark> expected = {
        {-1, true, "R&D \"labs\" <new>", ""},
        {0, true, "Empty", ""},
        {0, false, "Quotes \" & 'apostrophes'", "https://example.org/?q=\"x\"&y=<1>"},
        {0, false, "Back in the first", "file:///home/user/page.html"},
        {-1, false, "Top", "http://example.com/"},
    };
    EXPECT_EQ(read->entries, expected);
    // linkCount counts the entries that are not folders: 3 of the 5.
    EXPECT_EQ(linkCount(read->entries), 3u);
}

TEST(BookmarkFile, ParentsThatPointNowhereGoToTheTopLevel) {
    // A link as a parent, a parent after the child, a parent out of range.
    const std::vector<Bookmark> entries = {{-1, false, "a", "http://a/"},
                                           {0, false, "b", "http://b/"},
                                           {5, false, "c", "http://c/"},
                                           {3, false, "d", "http://d/"}};
    // None of the four parents names an earlier folder, so every entry is written at the top level
    // and reads back with parent -1.
    Result<BookmarkFile> read = readBookmarkFile(writeBookmarkFile(entries));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->entries.size(), 4u);
    for (const Bookmark& entry : read->entries)
        EXPECT_EQ(entry.parent, -1) << entry.name;
}

TEST(BookmarkFile, DamagedFilesStillReadTheWayABrowserShowsThem) {
    struct Case {
        const char* what;
        std::string html;
        std::vector<Bookmark> expected;
    };
    // Each case is HTML a browser would still show. An open H3 followed by a DL nests the next
    // entries, so B gets the index of F, which is 1. Extra list ends do not pop below the top
    // level. Tags inside a name are removed and runs of blanks become one space. An invalid byte
    // is replaced by the bytes given in the expected entry. Anchors without HREF give no entry.
    const std::vector<Case> cases = {
        {"missing end tags",
         "<DL><DT><A HREF=\"http://a/\">A<DT><H3>F<DL><DT><A HREF=http://b/>B</DL>",
         {{-1, false, "A", "http://a/"}, {-1, true, "F", ""}, {1, false, "B", "http://b/"}}},
        {"more list ends than starts",
         "<DL></DL></DL></DL><DT><A HREF='http://a/'>A</A>",
         {{-1, false, "A", "http://a/"}}},
        {"tags inside a name and blank runs",
         "<DL><A HREF=\"http://a/\"> <b>Bold</b>\n\t name </A>",
         {{-1, false, "Bold name", "http://a/"}}},
        {"an empty name takes the address",
         "<DL><A HREF=\"http://a/\"></A>",
         {{-1, false, "http://a/", "http://a/"}}},
        {"bytes that are not UTF-8",
         "<DL><A HREF=\"http://a/\">caf\xE9</A>",
         {{-1, false, "caf\xEF\xBF\xBD", "http://a/"}}},
        {"anchors without an address",
         "<DL><A NAME=\"x\">X</A><A HREF=\"http://a/\">A</A>",
         {{-1, false, "A", "http://a/"}}},
    };
    for (const Case& c : cases) {
        Result<BookmarkFile> file = readBookmarkFile(c.html);
        ASSERT_TRUE(file) << c.what << ": " << file.error();
        EXPECT_EQ(file->entries, c.expected) << c.what;
    }
}

TEST(BookmarkFile, FolderNestingIsCappedAndNamesAreCut) {
    std::string html;
    // Nests folders ten levels past kMaxBookmarkDepth and adds a link whose name is 50 characters
    // longer than kMaxBookmarkName, so both caps are exceeded.
    for (int i = 0; i < kMaxBookmarkDepth + 10; ++i)
        html += "<DT><H3>F" + std::to_string(i) + "</H3><DL><p>";
    html += "<DT><A HREF=\"http://deep/\">" + std::string(kMaxBookmarkName + 50, 'n') + "</A>";
    Result<BookmarkFile> file = readBookmarkFile(html);
    ASSERT_TRUE(file) << file.error();
    // The link is written last, so it is the last entry read.
    const Bookmark& link = file->entries.back();
    EXPECT_EQ(link.name.size(), kMaxBookmarkName);
    // A link without a name shows its address, cut the same way (found by the fuzz target).
    const std::string address = "http://example.org/" + std::string(kMaxBookmarkName, 'a');
    Result<BookmarkFile> unnamed = readBookmarkFile("<DL><A HREF=\"" + address + "\"></A>");
    ASSERT_TRUE(unnamed);
    EXPECT_EQ(unnamed->entries.at(0).name, address.substr(0, kMaxBookmarkName));
    EXPECT_EQ(unnamed->entries.at(0).address, address);
    // Every folder past the cap lands in the deepest allowed one.
    int depth = 0;
    // Counts the folders above the link by following parent indices until one is -1.
    for (int parent = link.parent; parent >= 0;
         parent = file->entries[static_cast<std::size_t>(parent)].parent)
        ++depth;
    EXPECT_LE(depth, kMaxBookmarkDepth + 1);
}

TEST(BookmarkFile, FilesThatHoldNoBookmarksOrTooManyAreRefused) {
    std::string tooMany = "<DL>";
    // The loop runs from 0 to kMaxBookmarks inclusive, which gives kMaxBookmarks + 1 links: one
    // more than the cap.
    for (std::size_t i = 0; i <= kMaxBookmarks; ++i)
        tooMany += "<DT><A HREF=\"http://e/" + std::to_string(i) + "\">e</A>\n";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "not a bookmark file"},
        {"\x89PNG\r\n\x1a\n\0\0\0\rIHDR", "not a bookmark file"},
        {"Just some text about <b>bookmarks</b>.", "not a bookmark file"},
        {"<DL><p></DL><p>", "holds no links"},
        {"<DL><DT><H3>Only a folder</H3><DL></DL></DL>", "holds no links"},
        {"<DL><A HREF=\"place:sort=8\">Most visited</A></DL>", "holds no links"},
        {"<DL><A HREF=\"http://cut", "holds no links"},
        {tooMany, "more than 5000 entries"},
    };
    for (const auto& [html, reason] : cases) {
        Result<BookmarkFile> file = readBookmarkFile(html);
        ASSERT_FALSE(file) << html.substr(0, 40);
        // The reason is matched as a substring, so the error text may carry more detail around it.
        EXPECT_NE(file.error().find(reason), std::string::npos) << file.error();
    }
}

} // namespace
} // namespace tolva
