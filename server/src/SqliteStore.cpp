/*
 * Implements the Engine, Connection and CompiledStatement interfaces over one SQLite file. Each
 * connect opens a separate handle, but all of an engine's connections share one mutex. begin holds
 * that mutex from BEGIN IMMEDIATE until commit or rollback. A statement that writes outside a
 * transaction holds it for its single step. As a result, the process's writers take turns. The
 * schema migrations are the shared schema spelled for SQLite.
 */
#include "SqliteStore.h"

#include "Schema.h"

#include <cstdio>
#include <mutex>
#include <sqlite3.h>
#include <vector>

namespace tolva::server {

namespace {

// Built once from the dialect. " WITHOUT ROWID" carries a leading space because it follows a
// table's closing parenthesis, and the empty preamble adds nothing before version 1's tables.
const std::vector<std::string> kMigrations = schemaMigrations({
    "INTEGER",
    "BLOB",
    "TEXT COLLATE NOCASE",
    "INTEGER PRIMARY KEY AUTOINCREMENT",
    "x''",
    " WITHOUT ROWID",
    "",
});

void configure(sqlite3* db) {
    // Waits up to 5000 ms for a lock held by another handle before a statement fails as busy; WAL
    // lets readers go on while one writer writes.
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
        // Inside a transaction the connection already holds the mutex from begin, so taking it
        // again here would deadlock on this non-recursive mutex. Autocommit mode means no
        // transaction is open.
        if (!sqlite3_stmt_readonly(m_stmt) && sqlite3_get_autocommit(db))
            writing = std::unique_lock(m_writer);
        int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return Step::Row;
        if (rc == SQLITE_DONE) {
            // Read-only statements report zero changes, because sqlite3_changes would still hold
            // the count from the handle's last write.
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
        // A NULL column gives an empty string, the same as empty text.
        return data == nullptr ? std::string() : std::string(data, static_cast<std::size_t>(size));
    }
    std::string blob(int column) const override {
        auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
        int size = sqlite3_column_bytes(m_stmt, column);
        return data == nullptr ? std::string() : std::string(data, static_cast<std::size_t>(size));
    }
    void reset() override {
        sqlite3_reset(m_stmt);
        // Clearing the bindings after the reset lets a cached statement be reused without carrying
        // over old parameter values.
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
        // The mutex is taken before BEGIN IMMEDIATE and released if BEGIN fails, so a failed begin
        // leaves no lock held.
        m_writing = std::unique_lock(*m_writer);
        if (exec("BEGIN IMMEDIATE"))
            return true;
        m_writing.unlock();
        return false;
    }
    bool commit() override {
        bool committed = exec("COMMIT");
        // A failed COMMIT is rolled back so that the handle is not left inside a transaction, and
        // the mutex is released either way.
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
        // SQLITE_PREPARE_PERSISTENT tells SQLite the statement will be kept and reused.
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
            // A failed open still returns a connection, with a null handle that healthy() reports
            // as false; problem holds the reason.
            problem = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
            sqlite3_close(db);
            db = nullptr;
        } else {
            configure(db);
        }
        return std::make_unique<SqliteConnection>(db, m_writer);
    }
    std::size_t connectionLimit() const override { return 0; }
    const std::vector<std::string>& migrations() const override { return kMigrations; }
    std::string name() const override { return m_path; }

private:
    std::string m_path;
    // Shared with every connection this engine makes, so that all of them queue on one writer
    // mutex.
    std::shared_ptr<std::mutex> m_writer = std::make_shared<std::mutex>();
};

} // namespace

std::unique_ptr<Engine> sqliteEngine(const std::string& path) {
    return std::make_unique<SqliteEngine>(path);
}

} // namespace tolva::server
