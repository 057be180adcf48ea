// Passwords at rest and sign-ins under attack: slow salted hashes, old hashes
// replaced at the next good sign-in, and failed sign-ins limited per user id
// and per address.

#include "EngineFixture.h"

#include "Database.h"
#include "PasswordHash.h"

#include <openssl/evp.h>
#include <sqlite3.h>

namespace tolva::testing {
namespace {

// The server takes the client's address from X-Real-IP when the request comes
// from its trusted proxy: here the test itself (or nginx), on loopback.
class PortalSignIns : public PortalStoreTest {
protected:
    // Both accounts share the password right, so after alice's failures the limit on the address
    // can be seen on bob.
    void SetUp() override {
        PortalStoreTest::SetUp();
        get("/servlet/my?e=reg&f=r&uid=alice&wpassw=right&rpassw=&email=");
        get("/servlet/my?e=reg&f=r&uid=bob&wpassw=right&rpassw=&email=");
    }

    // The sign-in is sent with X-Real-IP, so the server counts it against that address. A missing
    // reply becomes "no reply", so a comparison fails with a message instead of dereferencing
    // nothing.
    std::string signIn(const std::string& uid, const std::string& password, const std::string& address) {
        auto res = m_client->Get("/servlet/my?e=log&f=l&uid=" + uid + "&wpassw=" + password,
                                 {{"X-Real-IP", address}});
        return res ? res->body : "no reply";
    }
};

// Ten wrong passwords from one address reach the limit for alice. Afterwards even the right
// password is refused: for her uid in any case, from any address, through the reg path and through
// the login page. The same address is refused for bob, while bob from a fresh address signs in.
TEST_P(PortalSignIns, FailedSignInsAreLimitedPerUserIdAndPerAddress) {
    const std::string limited = "ERServer error: too many failed sign-ins, try again in a minute";
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(signIn("alice", "guess" + std::to_string(i), "10.0.0.1"), "ERInvalid Id") << i;

    // The right password no longer helps, whichever spelling or address asks.
    EXPECT_EQ(signIn("alice", "right", "10.0.0.1"), limited);
    // The upper-case ALICE finds the same counter, so the limit is kept per account and not per
    // spelling.
    EXPECT_EQ(signIn("ALICE", "right", "10.0.0.2"), limited);
    EXPECT_EQ(get("/servlet/my?e=reg&f=l&uid=alice&wpassw=right"), limited);
    EXPECT_NE(postWith("/z1000/login.htm", "uid=alice&wpassw=right", "").find("Too many failed sign-ins"),
              std::string::npos);
    // The address that guessed is held back for every account; others are not.
    EXPECT_EQ(signIn("bob", "right", "10.0.0.1"), limited);
    EXPECT_TRUE(signIn("bob", "right", "10.0.0.3").starts_with("OK"));

    // Another server process on the same store counts the same failures.
    TempFolder log;
    PortalProcess other(TOLVA_PORTAL_BINARY, dataPath(), log.path() / "other.log", serverOptions());
    ASSERT_GT(other.port(), 0) << other.firstLine();
    httplib::Client second("127.0.0.1", other.port());
    auto res = second.Get("/servlet/my?e=log&f=l&uid=alice&wpassw=right", {{"X-Real-IP", "10.0.0.9"}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, limited);

    // Once the window has passed, the account signs in again.
    {
        server::Database store;
        ASSERT_EQ(store.open(storeLocation()), "");
        // Moving every window_start back by 60 makes the recorded failures a minute old without
        // any wait. The limit message names a minute as its span.
        ASSERT_TRUE(store.connection().exec("UPDATE sign_in_failures SET window_start = window_start - 60"));
    }
    EXPECT_TRUE(signIn("alice", "right", "10.0.0.1").starts_with("OK"));
}

TOLVA_ON_EVERY_STORE(PortalSignIns);

// PBKDF2-HMAC-SHA256 from OpenSSL, with a 32-byte raw digest, lets the test rebuild stored hashes
// without the server's code. OpenSSL returns 1 on success.
std::string pbkdf2(const std::string& salt, const std::string& password, int rounds) {
    unsigned char digest[32];
    EXPECT_EQ(PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                                reinterpret_cast<const unsigned char*>(salt.data()),
                                static_cast<int>(salt.size()), rounds, EVP_sha256(), sizeof digest, digest),
              1);
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

// The server as an operator starts it, with the default rounds.
class PortalPasswordStore : public PortalTest {
protected:
    // This replaces the fixture's quick hash count with the server's default, so the row reflects
    // what an operator's server writes.
    std::vector<std::string> serverOptions() const override {
        return {"--password-iterations", std::to_string(server::kDefaultPasswordIterations)};
    }
};

// Carol's row must hold a 16-byte salt, the password hashed at 600000 rounds and an empty rpassw
// column. The reminder answer must be kept in rpassw_hash as its round count, a dollar sign, a
// salt and a hash.
TEST_F(PortalPasswordStore, PasswordsAndReminderAnswersAreKeptAsSlowHashes) {
    get("/servlet/my?e=reg&f=r&uid=carol&wpassw=Tr0ub4dor&rpassw=Rex.the.dog&email=");
    ASSERT_TRUE(get("/servlet/my?e=log&f=l&uid=carol&wpassw=Tr0ub4dor").starts_with("OK"));

    server::Database store;
    ASSERT_EQ(store.open((dataPath() / "portal.sqlite").string()), "");
    server::Statement row = store.connection().prepare(
        "SELECT salt, hash, iterations, rpassw, rpassw_hash FROM users WHERE uid = 'carol'");
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.integer(2), server::kDefaultPasswordIterations);
    EXPECT_EQ(row.blob(0).size(), 16u);
    EXPECT_EQ(row.blob(1), pbkdf2(row.blob(0), "Tr0ub4dor", 600000));
    EXPECT_EQ(row.text(3), "");
    std::string answer = row.blob(4);
    // 7 + 16 + 32 = 55: "600000$" takes 7 bytes, the salt bytes 7 to 22, and the digest starts at
    // 23.
    ASSERT_EQ(answer.size(), 7u + 16 + 32);
    EXPECT_EQ(answer.substr(0, 7), "600000$");
    EXPECT_EQ(answer.substr(23), pbkdf2(answer.substr(7, 16), "Rex.the.dog", 600000));

    // Neither plain text may appear anywhere in the database file or in its write-ahead log.
    std::string bytes = readText(dataPath() / "portal.sqlite") + readText(dataPath() / "portal.sqlite-wal");
    EXPECT_EQ(bytes.find("Tr0ub4dor"), std::string::npos);
    EXPECT_EQ(bytes.find("Rex.the.dog"), std::string::npos);
}

// A store as the first servers left it: no version table, passwords as one
// round of SHA-256 over salt and password, the reminder answer in the clear.
TEST(PortalStoreUpgrade, OldStoreIsMigratedAndItsHashesReplacedAtTheNextGoodSignIn) {
    // This builds the old schema by hand with raw SQLite calls. Dave's hash is one SHA-256 over
    // the salt followed by the password, and kitten sits in rpassw. The server is then started on
    // it.
    TempFolder folder;
    std::filesystem::create_directories(folder.path() / "data");
    const std::string path = (folder.path() / "data" / "portal.sqlite").string();
    const std::string salt = "0123456789abcdef";
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        const std::string sql =
            "CREATE TABLE users (uid TEXT PRIMARY KEY COLLATE NOCASE, salt BLOB NOT NULL, hash BLOB NOT NULL,"
            " rpassw TEXT NOT NULL DEFAULT '', email TEXT NOT NULL DEFAULT '', token TEXT NOT NULL UNIQUE,"
            " community TEXT NOT NULL DEFAULT '', phone TEXT NOT NULL DEFAULT '', notices INTEGER NOT NULL"
            " DEFAULT 0, created INTEGER NOT NULL);"
            "CREATE TABLE sessions (hash BLOB PRIMARY KEY, uid TEXT NOT NULL COLLATE NOCASE, created INTEGER"
            " NOT NULL, expires INTEGER NOT NULL) WITHOUT ROWID;";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_stmt* insert = nullptr;
        ASSERT_EQ(
            sqlite3_prepare_v2(db,
                               "INSERT INTO users (uid, salt, hash, rpassw, email, token, community, created)"
                               " VALUES ('Dave', ?1, ?2, 'kitten', 'd@example.org', 'dabcdefghijklm', 'Dave',"
                               " 1)",
                               -1, &insert, nullptr),
            SQLITE_OK);
        std::string hash = server::sha256(salt + "old.pw");
        sqlite3_bind_blob(insert, 1, salt.data(), static_cast<int>(salt.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(insert, 2, hash.data(), static_cast<int>(hash.size()), SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }
    // Each call opens the store afresh, checks that the server brought it to the latest schema,
    // and renders iterations, rpassw and the answer hash's length as one string.
    auto stored = [&] {
        server::Database store;
        EXPECT_EQ(store.open(path), "");
        EXPECT_EQ(store.schemaVersion(), store.latestSchemaVersion());
        server::Statement row =
            store.connection().prepare("SELECT iterations, rpassw, length(rpassw_hash) FROM users");
        EXPECT_TRUE(row.next());
        return std::to_string(row.integer(0)) + " '" + row.text(1) + "' " + std::to_string(row.integer(2));
    };

    PortalProcess portal(TOLVA_PORTAL_BINARY, folder.path() / "data", {}, PortalTest::quickHashes());
    ASSERT_GT(portal.port(), 0) << portal.firstLine();
    httplib::Client client("127.0.0.1", portal.port());
    EXPECT_EQ(client.Get("/servlet/my?e=log&f=l&uid=dave&wpassw=wrong")->body, "ERInvalid Id");
    // A wrong password changes nothing: iterations stays 0 for the old hash, and kitten stays in
    // the clear.
    EXPECT_EQ(stored(), "0 'kitten' 0");

    // The lower-case dave finds Dave, and the reply uses the stored spelling.
    EXPECT_EQ(client.Get("/servlet/my?e=log&f=l&uid=dave&wpassw=old.pw")->body,
              "OK27\nDave\nold.pw\n\nd@example.org\n");
    // The good sign-in rewrote the row. quickHashes gives 1000 rounds, rpassw was emptied, and the
    // answer hash is 5 + 16 + 32 = 53 bytes: "1000$", then the salt, then the digest.
    EXPECT_EQ(stored(), "1000 '' 53");
    // The rehashed password still signs in, and a wrong one is still refused.
    EXPECT_TRUE(client.Get("/servlet/my?e=log&f=l&uid=dave&wpassw=old.pw")->body.starts_with("OK"));
    EXPECT_EQ(client.Get("/servlet/my?e=log&f=l&uid=dave&wpassw=wrong")->body, "ERInvalid Id");
}

} // namespace
} // namespace tolva::testing
