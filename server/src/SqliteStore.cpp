#include "SqliteStore.h"

#include <cstdio>
#include <mutex>
#include <sqlite3.h>
#include <vector>

namespace tolva::server {

namespace {

// Schema version N is reached by the N-th text. Version 1 is the store as the
// first servers made it (without a version table; its IF NOT EXISTS lets such
// a store through unchanged).
const std::vector<const char*> kMigrations = {
    R"sql(
CREATE TABLE IF NOT EXISTS users (
    uid TEXT PRIMARY KEY COLLATE NOCASE,
    salt BLOB NOT NULL,
    hash BLOB NOT NULL,
    rpassw TEXT NOT NULL DEFAULT '',
    email TEXT NOT NULL DEFAULT '',
    token TEXT NOT NULL UNIQUE,
    community TEXT NOT NULL DEFAULT '',
    phone TEXT NOT NULL DEFAULT '',
    notices INTEGER NOT NULL DEFAULT 0,
    created INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS items (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    owner TEXT NOT NULL COLLATE NOCASE,
    parent INTEGER NOT NULL,
    is_category INTEGER NOT NULL,
    name TEXT NOT NULL,
    url TEXT NOT NULL DEFAULT '',
    flag INTEGER NOT NULL DEFAULT 0,
    share_key TEXT
);
CREATE INDEX IF NOT EXISTS items_by_parent ON items (owner, parent);
CREATE UNIQUE INDEX IF NOT EXISTS items_by_share_key ON items (share_key);
CREATE TABLE IF NOT EXISTS buddies (
    owner TEXT NOT NULL COLLATE NOCASE,
    buddy TEXT NOT NULL COLLATE NOCASE,
    cat INTEGER NOT NULL DEFAULT 0,
    des TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (owner, buddy, cat)
);
CREATE INDEX IF NOT EXISTS buddies_by_buddy ON buddies (buddy);
CREATE TABLE IF NOT EXISTS sessions (
    hash BLOB PRIMARY KEY,
    uid TEXT NOT NULL COLLATE NOCASE,
    created INTEGER NOT NULL, -- microseconds since 1970: sign-ins within a second keep their order
    expires INTEGER NOT NULL  -- seconds since 1970
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS sessions_by_user ON sessions (uid, created);
CREATE TABLE IF NOT EXISTS installations (
    id TEXT PRIMARY KEY,
    code TEXT NOT NULL,
    created INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS usage_periods (
    installation TEXT NOT NULL,
    started TEXT NOT NULL,
    ended TEXT NOT NULL,
    received INTEGER NOT NULL
);
)sql",
    // Slow password hashes (iterations 0: the single salted SHA-256 of old,
    // replaced at the next sign-in), the reminder answer hashed too, the
    // password proofs an account change needs, and the failed sign-ins.
    R"sql(
ALTER TABLE users ADD COLUMN iterations INTEGER NOT NULL DEFAULT 0;
ALTER TABLE users ADD COLUMN rpassw_hash BLOB NOT NULL DEFAULT x'';
ALTER TABLE sessions ADD COLUMN proven INTEGER NOT NULL DEFAULT 0;
CREATE TABLE sign_in_failures (
    key TEXT PRIMARY KEY,
    window_start INTEGER NOT NULL,
    count INTEGER NOT NULL
);
)sql",
};

void configure(sqlite3* db) {
    sqlite3_busy_timeout(db, 5000);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;", nullptr,
                 nullptr, nullptr);
}

class SqliteStatement final : public CompiledStatement {
public:
    SqliteStatement(sqlite3_stmt* stmt, std::mutex& writer) : m_stmt(stmt), m_writer(writer) {}
    ~SqliteStatement() override { sqlite3_finalize(m_stmt); }

    bool bindText(int index, std::string_view text) override {
        return sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()),
                                 SQLITE_TRANSIENT) == SQLITE_OK;
    }
    bool bindInteger(int index, std::int64_t value) override {
        return sqlite3_bind_int64(m_stmt, index, value) == SQLITE_OK;
    }
    bool bindBlob(int index, std::string_view bytes) override {
        return sqlite3_bind_blob(m_stmt, index, bytes.data(), static_cast<int>(bytes.size()),
                                 SQLITE_TRANSIENT) == SQLITE_OK;
    }

    Step step() override {
        // A write outside a transaction takes its turn with the process's other writers.
        std::unique_lock<std::mutex> writing;
        sqlite3* db = sqlite3_db_handle(m_stmt);
        if (!sqlite3_stmt_readonly(m_stmt) && sqlite3_get_autocommit(db))
            writing = std::unique_lock(m_writer);
        int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return Step::Row;
        if (rc == SQLITE_DONE) {
            m_changes = sqlite3_stmt_readonly(m_stmt) ? 0 : sqlite3_changes(db);
            return Step::Done;
        }
        std::fprintf(stderr, "tolva-portal: database: %s\n", sqlite3_errmsg(db));
        return Step::Failed;
    }

    std::int64_t integer(int column) const override { return sqlite3_column_int64(m_stmt, column); }
    std::string text(int column) const override {
        auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        int size = sqlite3_column_bytes(m_stmt, column);
        return data == nullptr ? std::string() : std::string(data, static_cast<std::size_t>(size));
    }
    std::string blob(int column) const override {
        auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
        int size = sqlite3_column_bytes(m_stmt, column);
        return data == nullptr ? std::string() : std::string(data, static_cast<std::size_t>(size));
    }
    void reset() override {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    std::int64_t changes() const override { return m_changes; }

private:
    sqlite3_stmt* m_stmt;
    std::mutex& m_writer;
    std::int64_t m_changes = 0;
};

class SqliteConnection final : public Connection {
public:
    SqliteConnection(sqlite3* db, std::shared_ptr<std::mutex> writer)
        : m_db(db), m_writer(std::move(writer)) {}
    ~SqliteConnection() override {
        // The statements go before the handle they belong to.
        clearCache();
        sqlite3_close(m_db);
    }

    bool exec(const char* sql) override {
        char* message = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) == SQLITE_OK)
            return true;
        std::fprintf(stderr, "tolva-portal: database: %s\n", message != nullptr ? message : "unknown error");
        sqlite3_free(message);
        return false;
    }

    bool begin() override {
        m_writing = std::unique_lock(*m_writer);
        if (exec("BEGIN IMMEDIATE"))
            return true;
        m_writing.unlock();
        return false;
    }
    bool commit() override {
        bool committed = exec("COMMIT");
        if (!committed)
            exec("ROLLBACK");
        m_writing.unlock();
        return committed;
    }
    void rollback() override {
        exec("ROLLBACK");
        m_writing.unlock();
    }
    // BEGIN IMMEDIATE already lets one transaction at a time write the file.
    bool lockKey(std::string_view) override { return true; }
    bool healthy() const override { return m_db != nullptr; }

protected:
    std::unique_ptr<CompiledStatement> compile(const char* sql) override {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "tolva-portal: database: %s\n", sqlite3_errmsg(m_db));
            sqlite3_finalize(stmt);
            return nullptr;
        }
        return std::make_unique<SqliteStatement>(stmt, *m_writer);
    }

private:
    sqlite3* m_db;
    std::shared_ptr<std::mutex> m_writer;
    std::unique_lock<std::mutex> m_writing;
};

class SqliteEngine final : public Engine {
public:
    explicit SqliteEngine(std::string path) : m_path(std::move(path)) {}

    std::unique_ptr<Connection> connect(std::string& problem) override {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(m_path.c_str(), &db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            problem = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
            sqlite3_close(db);
            db = nullptr;
        } else {
            configure(db);
        }
        return std::make_unique<SqliteConnection>(db, m_writer);
    }
    std::size_t connectionLimit() const override { return 0; }
    const std::vector<const char*>& migrations() const override { return kMigrations; }
    std::string name() const override { return m_path; }

private:
    std::string m_path;
    std::shared_ptr<std::mutex> m_writer = std::make_shared<std::mutex>();
};

} // namespace

std::unique_ptr<Engine> sqliteEngine(const std::string& path) {
    return std::make_unique<SqliteEngine>(path);
}

} // namespace tolva::server
