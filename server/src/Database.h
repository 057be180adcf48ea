#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace tolva::server {

// One prepared statement taken from a connection's cache. Bind, step, read;
// the destructor resets it so the cache can hand it out again.
class Statement {
public:
    explicit Statement(sqlite3_stmt* stmt) : m_stmt(stmt) {}
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    Statement& bind(int index, std::string_view text);
    Statement& bind(int index, std::int64_t value);
    Statement& bindBlob(int index, std::string_view bytes);

    // Advances to the next row: true while there is one. A failure ends the
    // rows and is remembered in failed().
    bool next();
    // Runs the statement to its end; false on failure.
    bool run();
    bool failed() const { return m_failed; }

    std::int64_t integer(int column) const;
    std::string text(int column) const;
    std::string blob(int column) const;

private:
    sqlite3_stmt* m_stmt;
    bool m_failed = false;
};

// One SQLite connection with its own statement cache. Connections are not
// shared between threads: Database hands each thread its own.
class Connection {
public:
    explicit Connection(sqlite3* db) : m_db(db) {}
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    // `sql` must be a string literal: its address keys the statement cache.
    Statement prepare(const char* sql);
    bool exec(const char* sql);
    std::int64_t lastInsertId() const;
    int changes() const;

private:
    sqlite3* m_db;
    std::unordered_map<const char*, sqlite3_stmt*> m_cache;
};

// BEGIN IMMEDIATE ... COMMIT, rolled back unless commit() was called.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();
    bool active() const { return m_active; }
    bool commit();

private:
    Connection& m_connection;
    bool m_active;
};

// The server's one SQLite file. Every thread gets its own connection on first
// use (WAL mode lets readers run beside the writer); statements stay prepared
// for the thread's lifetime.
class Database {
public:
    // Opens or creates the file and its tables; an empty text means success,
    // anything else is the reason it failed.
    std::string open(const std::string& path);
    Connection& connection();

private:
    std::unique_ptr<Connection> connect() const;

    std::string m_path;
    std::uint64_t m_generation = 0;
};

} // namespace tolva::server
