#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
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
    // `writer` is the database's writer lock (see Database).
    Statement(sqlite3_stmt* stmt, std::mutex* writer) : m_stmt(stmt), m_writer(writer) {}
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
    std::mutex* m_writer;
    bool m_failed = false;
};

// One SQLite connection with its own statement cache. Connections are not
// shared between threads: Database hands each thread its own.
class Connection {
public:
    Connection(sqlite3* db, std::mutex& writer) : m_db(db), m_writer(writer) {}
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    // `sql` must be a string literal: its address keys the statement cache.
    Statement prepare(const char* sql);
    bool exec(const char* sql);
    std::int64_t lastInsertId() const;
    int changes() const;

    // Held from BEGIN to COMMIT or ROLLBACK.
    std::mutex& writer() { return m_writer; }

private:
    sqlite3* m_db;
    std::mutex& m_writer;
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
    std::unique_lock<std::mutex> m_writing;
    bool m_active;
};

// The server's one SQLite file. Every thread gets its own connection on first
// use (WAL mode lets readers run beside the writer); statements stay prepared
// for the thread's lifetime.
//
// SQLite lets one connection write at a time and makes the others wait by
// sleeping and retrying, a millisecond and more each time. The threads of one
// process therefore take turns at writing through a lock of their own (a
// transaction holds it from BEGIN to its end, a lone write statement while
// it runs); only other processes wait in SQLite's way.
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
    mutable std::mutex m_writer;
};

} // namespace tolva::server
