/*
 * Tests SqliteCookieQuery, which reads a SQLite cookie file in the moz_cookies layout. It returns
 * the cookie text for an address, or nothing when no cookie applies or the file cannot be used.
 * makeStore creates such a file from a fixed schema and rows given as SQL.
 */
#include "platform/linux/SqliteCookieQuery.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

using tolva::platform::SqliteCookieQuery;

namespace {

// A cookie store with WebKit's schema.
void makeStore(const std::filesystem::path& file, const std::string& rows) {
    sqlite3* db = nullptr;
    // A failing ASSERT here leaves only makeStore; the calling test carries on and fails later at
    // its queries.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    std::string sql =
        "CREATE TABLE moz_cookies (id INTEGER PRIMARY KEY, name TEXT, value TEXT, host TEXT, "
        "path TEXT, expiry INTEGER, lastAccessed INTEGER, isSecure INTEGER, isHttpOnly INTEGER, "
        "sameSite INTEGER);" +
        rows;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

} // namespace

TEST(SqliteCookieQuery, AnswersWithTheHostsLiveCookiesWhateverThePort) {
    tolva::testing::TempFolder folder;
    // Expiry 1000 is long past and 4000000000 lies far ahead, so only the rows with the later
    // expiry count. The host with a leading dot stands for the domain and its subdomains.
    makeStore(folder / "cookies.sqlite", "INSERT INTO moz_cookies (name, value, host, path, expiry) VALUES "
                                         "('tqvid', '0123456789abcdAnna', '127.0.0.1', '/', 4000000000),"
                                         "('old', 'gone', '127.0.0.1', '/', 1000),"
                                         "('site', 'wide', '.example.test', '/', 4000000000),"
                                         "('other', 'x', 'elsewhere.test', '/', 4000000000);");
    SqliteCookieQuery query(folder / "cookies.sqlite");
    // The port in the address is ignored when matching the host, and the answer joins name and
    // value with "=".
    EXPECT_EQ(query.cookies("http://127.0.0.1:8741"), "tqvid=0123456789abcdAnna");
    // Host matching ignores case, and the dotted-domain cookie answers for both a subdomain and
    // the bare domain.
    EXPECT_EQ(query.cookies("http://www.EXAMPLE.test/page"), "site=wide");
    EXPECT_EQ(query.cookies("http://example.test"), "site=wide");
    // When no cookie matches, the result is nullopt rather than an empty string.
    EXPECT_EQ(query.cookies("http://nothing.test"), std::nullopt);
}

TEST(SqliteCookieQuery, MissingOrForeignFilesHoldNoCookies) {
    tolva::testing::TempFolder folder;
    // A missing file and a file that is not a database both give nullopt instead of an error.
    EXPECT_EQ(SqliteCookieQuery(folder / "none.sqlite").cookies("http://127.0.0.1"), std::nullopt);
    tolva::testing::writeText(folder / "garbage.sqlite", "not a database at all");
    EXPECT_EQ(SqliteCookieQuery(folder / "garbage.sqlite").cookies("http://127.0.0.1"), std::nullopt);
}
