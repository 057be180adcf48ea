#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tolva::server {

// The storage seam. Every SQL text of the server goes through these classes,
// and each is written once for both engines: parameters as ?1, ?2, ...; text,
// 64-bit integers and byte strings only; no engine's own functions. An engine
// (SqliteStore, PostgresStore) implements Engine, Connection and
// CompiledStatement; the rest of the server sees Database, Connection,
// Statement and Transaction only.

// One prepared statement of one connection, as the engine holds it.
class CompiledStatement {
public:
    enum class Step { Row, Done, Failed };

    virtual ~CompiledStatement() = default;
    virtual bool bindText(int index, std::string_view text) = 0;
    virtual bool bindInteger(int index, std::int64_t value) = 0;
    virtual bool bindBlob(int index, std::string_view bytes) = 0;
    virtual Step step() = 0;
    virtual std::int64_t integer(int column) const = 0;
    virtual std::string text(int column) const = 0;
    virtual std::string blob(int column) const = 0;
    // Forgets the bindings and rows, so that the statement can run again.
    virtual void reset() = 0;
    // Rows the last INSERT, UPDATE or DELETE changed.
    virtual std::int64_t changes() const = 0;
};

class Connection;

// One prepared statement taken from a connection's cache. Bind, step, read;
// the destructor resets it so the cache can hand it out again.
class Statement {
public:
    Statement(CompiledStatement* compiled, Connection& connection)
        : m_compiled(compiled), m_connection(connection) {}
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
    // Rows the statement changed, once it has run.
    std::int64_t changes() const;

    std::int64_t integer(int column) const;
    std::string text(int column) const;
    std::string blob(int column) const;

private:
    CompiledStatement* m_compiled;
    Connection& m_connection;
    bool m_failed = false;
};

// One connection to the store with its own statement cache. A connection
// serves one thread at a time: Database lends each request's thread one.
class Connection {
public:
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    virtual ~Connection() = default;

    // `sql` must be a string literal: its address keys the statement cache.
    Statement prepare(const char* sql);
    // Runs statements without parameters or results (schema, transactions).
    virtual bool exec(const char* sql) = 0;
    // Rows the connection's last statement changed.
    std::int64_t changes() const { return m_lastChanges; }

    // A write transaction: begin() waits until this connection may write,
    // commit() or rollback() ends it.
    virtual bool begin() = 0;
    virtual bool commit() = 0;
    virtual void rollback() = 0;
    // Inside a transaction: holds back every other transaction that locks the
    // same key until this one ends. Two changes of one account that read before
    // they write (a category move checks that it makes no loop) run one after
    // the other, in any process.
    virtual bool lockKey(std::string_view key) = 0;

    // Whether the connection still works (a server may have gone away).
    virtual bool healthy() const = 0;

protected:
    virtual std::unique_ptr<CompiledStatement> compile(const char* sql) = 0;
    // Engines call this first in their destructor: statements go before the handle they belong to.
    void clearCache() { m_cache.clear(); }

private:
    friend class Statement;
    std::unordered_map<const char*, std::unique_ptr<CompiledStatement>> m_cache;
    std::int64_t m_lastChanges = 0;
};

// BEGIN ... COMMIT, rolled back unless commit() was called.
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

// What makes connections of one store.
class Engine {
public:
    virtual ~Engine() = default;
    // A new connection, or nothing with the reason in `problem`.
    virtual std::unique_ptr<Connection> connect(std::string& problem) = 0;
    // How many connections one server process may hold at once (0: no limit).
    virtual std::size_t connectionLimit() const = 0;
    // The statements that bring a store from schema version N-1 to N, for N = 1, 2, ...
    virtual const std::vector<std::string>& migrations() const = 0;
    // "portal.sqlite" or the PostgreSQL server, for messages.
    virtual std::string name() const = 0;
};

// The server's store: SQLite in a file, or a PostgreSQL database that several
// server processes share. Opening creates the schema, or brings an older one
// up to date, before anything else reads it.
//
// Each thread that asks for a connection keeps it until release() (the server
// releases it at the end of every request), so that a pool of a few
// connections serves many threads: PostgreSQL's connections are few and
// costly, and every process on the database takes its share of them.
class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // `location`: "postgresql://..." (or "postgres://...") or the path of an
    // SQLite file. An empty text means success, anything else is the reason it
    // failed.
    std::string open(const std::string& location);
    Connection& connection();
    // Gives the calling thread's connection back to the pool.
    void release();
    // The schema version the store is at (after open()).
    int schemaVersion();
    // The newest schema version this server knows.
    int latestSchemaVersion() const;

    struct Pool;

private:
    std::string migrate();

    std::unique_ptr<Engine> m_engine;
    std::shared_ptr<Pool> m_pool;
};

// "sqlite:DIR" (the file portal.sqlite in DIR) or "postgresql://..." as given
// on the command line: the location open() takes, or nothing when the text is
// neither.
std::optional<std::string> databaseLocation(std::string_view option);

} // namespace tolva::server
