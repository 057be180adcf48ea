// The user's folder of Internet Shortcuts read as bookmarks.
#include "portal/LocalFavourites.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tolva {
namespace {

// Parent folders are created first. Binary mode writes the text byte for byte, so "\r\n" lines
// stay as given.
void write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// The cases cover CRLF lines, a UTF-8 byte order mark with lowercase section and key, and spaces
// around "=" and at the end being trimmed. A URL in another section is ignored even when it comes
// first, and an empty URL counts as none.
TEST(LocalFavourites, ShortcutAddressIsTheUrlOfItsSection) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"[InternetShortcut]\r\nURL=https://example.org/\r\n", "https://example.org/"},
        {"\xEF\xBB\xBF[internetshortcut]\nurl = http://a/b?c=d \n", "http://a/b?c=d"},
        {"[DEFAULT]\nBASEURL=http://wrong/\n[InternetShortcut]\nIconIndex=0\nURL=http://right/\n",
         "http://right/"},
        {"[Other]\nURL=http://wrong/\n", std::nullopt},
        {"URL=http://no-section/\n", std::nullopt},
        {"[InternetShortcut]\nURL=\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(shortcutAddress(text), expected) << text;
}

TEST(LocalFavourites, FolderReadsAsFoldersAndLinksInNameOrder) {
    testing::TempFolder home;
    const std::filesystem::path folder = home / "Favorites";
    // "A site.URL" and "b site.url" show the extension is matched in any case and dropped from the
    // name.
    write(folder / "b site.url", "[InternetShortcut]\nURL=http://b/\n");
    write(folder / "A site.URL", "[InternetShortcut]\nURL=http://a/\n");
    write(folder / "Work" / "wiki.url", "[InternetShortcut]\nURL=http://wiki/\n");
    write(folder / "Work" / "Deep" / "deep.url", "[InternetShortcut]\nURL=http://deep/\n");
    write(folder / "notes.txt", "not a shortcut");
    write(folder / "broken.url", "[InternetShortcut]\nIconFile=x\n");
    // Padding pushes the file past kMaxShortcutFile, so it is skipped even though its URL line is
    // valid.
    write(folder / "huge.url", "[InternetShortcut]\nURL=http://huge/\n" + std::string(kMaxShortcutFile, ' '));
    // A link back up must not send the reading round in circles.
    std::filesystem::create_directory_symlink(folder, folder / "Work" / "loop");

    Result<BookmarkFile> file = readFavouritesFolder(folder);
    ASSERT_TRUE(file) << file.error();
    // The first field is the list index of the entry's folder, -1 at top level: Work is 1 and Deep
    // is 3. Entries go level by level, each level in byte order, so "A" < "Work" < "b". notes.txt
    // is not listed, and the symlink adds nothing.
    const std::vector<Bookmark> expected = {
        {-1, false, "A site", "http://a/"}, {-1, true, "Work", ""},
        {-1, false, "b site", "http://b/"}, {1, true, "Deep", ""},
        {1, false, "wiki", "http://wiki/"}, {3, false, "deep", "http://deep/"},
    };
    EXPECT_EQ(file->entries, expected);
    EXPECT_EQ(file->skipped, 2u); // broken.url and huge.url
}

// An absent folder fails. A folder holding only an empty subfolder also fails, and the error says
// why.
TEST(LocalFavourites, MissingOrEmptyFolderIsAnError) {
    testing::TempFolder home;
    EXPECT_FALSE(readFavouritesFolder(home / "absent"));
    std::filesystem::create_directories(home / "Favorites" / "Empty");
    Result<BookmarkFile> empty = readFavouritesFolder(home / "Favorites");
    ASSERT_FALSE(empty);
    EXPECT_NE(empty.error().find("holds no shortcuts"), std::string::npos) << empty.error();
}

} // namespace
} // namespace tolva
