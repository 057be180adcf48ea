#include "Database.h"

#include <atomic>
#include <cstdio>
#include <sqlite3.h>

namespace tolva::server {

namespace {

constexpr const char* kSchema = R"sql(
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
)sql";

std::atomic<std::uint64_t> g_nextGeneration{1};

// Per-thread connection, tagged with the database it belongs to.
struct ThreadConnection {
    std::uint64_t generation = 0;
    std::unique_ptr<Connection> connection;
};
thread_local ThreadConnection t_connection;

void configure(sqlite3* db) {
    sqlite3_busy_timeout(db, 5000);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;", nullptr,
                 nullptr, nullptr);
}

} // namespace

Statement::~Statement() {
    if (m_stmt != nullptr) {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
}

Statement& Statement::bind(int index, std::string_view text) {
    if (m_stmt != nullptr && sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()),
                                               SQLITE_TRANSIENT) != SQLITE_OK)
        m_failed = true;
    return *this;
}

Statement& Statement::bind(int index, std::int64_t value) {
    if (m_stmt != nullptr && sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
        m_failed = true;
    return *this;
}

Statement& Statement::bindBlob(int index, std::string_view bytes) {
    if (m_stmt != nullptr && sqlite3_bind_blob(m_stmt, index, bytes.data(), static_cast<int>(bytes.size()),
                                               SQLITE_TRANSIENT) != SQLITE_OK)
        m_failed = true;
    return *this;
}

bool Statement::next() {
    if (m_stmt == nullptr || m_failed)
        return false;
    // A write outside a transaction takes its turn with the process's other writers.
    std::unique_lock<std::mutex> writing;
    if (!sqlite3_stmt_readonly(m_stmt) && sqlite3_get_autocommit(sqlite3_db_handle(m_stmt)))
        writing = std::unique_lock(*m_writer);
    int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE) {
        m_failed = true;
        std::fprintf(stderr, "tolva-portal: database: %s\n", sqlite3_errmsg(sqlite3_db_handle(m_stmt)));
    }
    return false;
}

bool Statement::run() {
    while (next()) {
    }
    return !m_failed && m_stmt != nullptr;
}

std::int64_t Statement::integer(int column) const {
    return sqlite3_column_int64(m_stmt, column);
}

std::string Statement::text(int column) const {
    auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    int size = sqlite3_column_bytes(m_stmt, column);
    return data == nullptr ? std::string() : std::string(data, static_cast<std::size_t>(size));
}

std::string Statement::blob(int column) const {
    auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
    int size = sqlite3_column_bytes(m_stmt, column);
    return data == nullptr ? std::string() : std::string(data, static_cast<std::size_t>(size));
}

Connection::~Connection() {
    for (auto& [sql, stmt] : m_cache)
        sqlite3_finalize(stmt);
    sqlite3_close(m_db);
}

Statement Connection::prepare(const char* sql) {
    auto found = m_cache.find(sql);
    if (found != m_cache.end())
        return Statement(found->second, &m_writer);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "tolva-portal: database: %s\n", sqlite3_errmsg(m_db));
        sqlite3_finalize(stmt);
        return Statement(nullptr, &m_writer);
    }
    m_cache.emplace(sql, stmt);
    return Statement(stmt, &m_writer);
}

bool Connection::exec(const char* sql) {
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::int64_t Connection::lastInsertId() const {
    return sqlite3_last_insert_rowid(m_db);
}

int Connection::changes() const {
    return sqlite3_changes(m_db);
}

Transaction::Transaction(Connection& connection)
    : m_connection(connection), m_writing(connection.writer()), m_active(connection.exec("BEGIN IMMEDIATE")) {
}

Transaction::~Transaction() {
    if (m_active)
        m_connection.exec("ROLLBACK");
}

bool Transaction::commit() {
    if (!m_active)
        return false;
    m_active = false;
    bool committed = m_connection.exec("COMMIT");
    if (!committed)
        m_connection.exec("ROLLBACK");
    m_writing.unlock();
    return committed;
}

std::string Database::open(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        std::string why = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return "cannot open " + path + ": " + why;
    }
    configure(db);
    char* message = nullptr;
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string why = message != nullptr ? message : "unknown error";
        sqlite3_free(message);
        sqlite3_close(db);
        return "cannot set up " + path + ": " + why;
    }
    sqlite3_close(db);
    m_path = path;
    m_generation = g_nextGeneration++;
    return {};
}

std::unique_ptr<Connection> Database::connect() const {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(m_path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        // A handle that failed to open still answers every call with an error.
        std::fprintf(stderr, "tolva-portal: database: cannot open %s\n", m_path.c_str());
    }
    configure(db);
    return std::make_unique<Connection>(db, m_writer);
}

Connection& Database::connection() {
    if (t_connection.generation != m_generation || !t_connection.connection) {
        t_connection.connection = connect();
        t_connection.generation = m_generation;
    }
    return *t_connection.connection;
}

} // namespace tolva::server
