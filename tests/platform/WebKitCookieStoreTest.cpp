#include "platform/linux/WebKitBrowserFactory.h"
#include "support/FileMode.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <sqlite3.h>

#include <cstdlib>

using tolva::platform::WebKitBrowserFactory;
using tolva::testing::modeOf;
namespace fs = std::filesystem;

TEST(WebKitCookieStore, FolderAndCookieFileArePrivateAndStaySoWhenTheEngineWrites) {
    if (!std::getenv("DISPLAY") || !gtk_init_check(nullptr, nullptr))
        GTEST_SKIP() << "needs an X display";
    // The cookies hold the portal's sign-in.
    tolva::testing::PermissiveUmask permissive;
    tolva::testing::TempFolder folder;
    const fs::path fresh = folder / "fresh";
    const fs::path older = folder / "older";
    // What an older copy left: a folder and a cookie file all may read.
    fs::create_directories(older);
    ASSERT_EQ(::chmod(older.c_str(), 0755), 0);
    tolva::testing::writeText(older / "cookies.sqlite", "");
    ASSERT_EQ(::chmod((older / "cookies.sqlite").c_str(), 0644), 0);

    for (const fs::path& data : {fresh, older}) {
        WebKitBrowserFactory factory({data.string(), (folder / "cache").string(), false});
        ASSERT_EQ(fs::path(factory.cookieFile()), data / "cookies.sqlite");
        EXPECT_EQ(modeOf(data), 0700u) << data;
        EXPECT_EQ(modeOf(factory.cookieFile()), 0600u) << data;

        // The engine keeps its cookies with SQLite, as this does: the file is
        // rewritten in place and keeps its mode.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(factory.cookieFile().c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db,
                               "CREATE TABLE moz_cookies (id INTEGER PRIMARY KEY, name TEXT, value TEXT);"
                               "INSERT INTO moz_cookies (name, value) VALUES ('tqvid', 'secret');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
        EXPECT_GT(fs::file_size(factory.cookieFile()), 0u);
        EXPECT_EQ(modeOf(factory.cookieFile()), 0600u) << data;
    }
}
