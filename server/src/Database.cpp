/*
 * Wraps the portal's store. Database::open picks a PostgreSQL or SQLite engine from the location,
 * brings the schema up to date, and from then on lends connections from a shared pool. Each thread
 * holds at most one connection per pool in thread_local leases, so repeated connection() calls on
 * a thread return the same one until release() or the thread's end gives it back.
 * Connection::prepare keeps compiled statements per connection, Statement wraps one with bind,
 * next and run and keeps a sticky failure flag, and Transaction rolls back unless commit was
 * called.
 */
#include "Database.h"

#include "PostgresStore.h"
#include "SqliteStore.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <filesystem>

namespace tolva::server {

// The connections of one store that no thread holds, and how many are lent.
struct Database::Pool {
    std::mutex mutex;
    std::condition_variable returned;
    std::vector<std::unique_ptr<Connection>> idle;
    // This counts every connection handed out, whether taken from idle or newly opened;
    // connection() waits while it equals limit.
    std::size_t lent = 0;
    std::size_t limit = 0; // 0: no limit

    // Runs from a Lease's destructor. It lowers lent even when the connection is dropped and wakes
    // one thread waiting in connection().
    void giveBack(std::unique_ptr<Connection> connection) {
        std::lock_guard lock(mutex);
        --lent;
        // A connection whose server went away is dropped; the next request opens a new one.
        if (connection && connection->healthy())
            idle.push_back(std::move(connection));
        // One returned connection frees one slot, so waking a single waiter is enough.
        returned.notify_one();
    }
};

namespace {

// The connection a thread holds, one per store it uses.
struct Lease {
    // A moved-from Lease has an empty pool pointer, so only the Lease that last holds the
    // connection gives it back.
    std::shared_ptr<Database::Pool> pool;
    std::unique_ptr<Connection> connection;

    Lease(std::shared_ptr<Database::Pool> from, std::unique_ptr<Connection> taken)
        : pool(std::move(from)), connection(std::move(taken)) {}
    Lease(Lease&&) = default;
    Lease& operator=(Lease&&) = default;
    ~Lease() {
        if (pool)
            pool->giveBack(std::move(connection));
    }
};
// Thread-local, so a thread's leases are destroyed, and their connections returned, when the
// thread ends.
thread_local std::vector<Lease> t_leases;

// A single-row table holding the number of migration steps applied so far.
constexpr const char* kCreateVersionTable =
    "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)";

} // namespace

// Resetting lets the compiled statement kept in the connection's cache be used again by the next
// prepare of the same SQL.
Statement::~Statement() {
    if (m_compiled != nullptr)
        m_compiled->reset();
}

// A failed bind sets m_failed, which stays set, so any later next() or run() on this Statement
// fails.
Statement& Statement::bind(int index, std::string_view text) {
    if (m_compiled != nullptr && !m_compiled->bindText(index, text))
        m_failed = true;
    return *this;
}

Statement& Statement::bind(int index, std::int64_t value) {
    if (m_compiled != nullptr && !m_compiled->bindInteger(index, value))
        m_failed = true;
    return *this;
}

Statement& Statement::bindBlob(int index, std::string_view bytes) {
    if (m_compiled != nullptr && !m_compiled->bindBlob(index, bytes))
        m_failed = true;
    return *this;
}

// Returns true while rows remain. When the statement finishes or fails, it stores the change count
// on the connection (0 on failure).
bool Statement::next() {
    if (m_compiled == nullptr || m_failed)
        return false;
    switch (m_compiled->step()) {
    case CompiledStatement::Step::Row:
        return true;
    case CompiledStatement::Step::Done:
        m_connection.m_lastChanges = m_compiled->changes();
        return false;
    case CompiledStatement::Step::Failed:
        break;
    }
    m_failed = true;
    m_connection.m_lastChanges = 0;
    return false;
}

// Steps through to the end, discarding rows; the result is true only if the statement compiled and
// no bind or step failed.
bool Statement::run() {
    while (next()) {
    }
    return !m_failed && m_compiled != nullptr;
}

std::int64_t Statement::changes() const {
    return m_compiled != nullptr && !m_failed ? m_compiled->changes() : 0;
}

// The column readers dereference m_compiled unchecked, so they are only for use after next() has
// returned true.
std::int64_t Statement::integer(int column) const {
    return m_compiled->integer(column);
}

std::string Statement::text(int column) const {
    return m_compiled->text(column);
}

std::string Statement::blob(int column) const {
    return m_compiled->blob(column);
}

// A compiled statement is kept per connection and reused. A failed compile is not stored, so the
// Statement holds null and every bind, next and run on it fails.
Statement Connection::prepare(const char* sql) {
    auto found = m_cache.find(sql);
    if (found != m_cache.end())
        return Statement(found->second.get(), *this);
    std::unique_ptr<CompiledStatement> compiled = compile(sql);
    CompiledStatement* raw = compiled.get();
    if (compiled)
        m_cache.emplace(sql, std::move(compiled));
    return Statement(raw, *this);
}

// The transaction is active only if BEGIN succeeded; callers check active() before relying on it.
Transaction::Transaction(Connection& connection) : m_connection(connection), m_active(connection.begin()) {}

Transaction::~Transaction() {
    if (m_active)
        m_connection.rollback();
}

// Commit can happen at most once. After it, the destructor never rolls back, even if the commit
// itself failed.
bool Transaction::commit() {
    if (!m_active)
        return false;
    m_active = false;
    return m_connection.commit();
}

Database::Database() = default;

Database::~Database() {
    // Connections this thread still holds go now; those of other threads go
    // when those threads end or release them.
    release();
}

// The calling thread's lease on any previous pool is given back before the new engine and pool
// replace them.
std::string Database::open(const std::string& location) {
    release();
    if (location.starts_with("postgresql://") || location.starts_with("postgres://"))
        m_engine = postgresEngine(location);
    else
        m_engine = sqliteEngine(location);
    // The engine sets how many connections may be lent at once; 0 leaves the pool unbounded.
    m_pool = std::make_shared<Pool>();
    m_pool->limit = m_engine->connectionLimit();
    std::string problem = migrate();
    // If setup fails, the Database is left with no engine and no pool, and the problem text is
    // returned.
    if (!problem.empty()) {
        release();
        m_pool.reset();
        m_engine.reset();
    }
    return problem;
}

// The thread's existing lease is checked first, so nested calls during one request share one
// connection and can join the same transaction.
Connection& Database::connection() {
    for (Lease& lease : t_leases) {
        if (lease.pool == m_pool)
            return *lease.connection;
    }
    std::unique_ptr<Connection> taken;
    {
        std::unique_lock lock(m_pool->mutex);
        // Blocks until a slot is free under the engine's limit; the slot is claimed before the
        // lock is dropped.
        m_pool->returned.wait(lock, [this] { return m_pool->limit == 0 || m_pool->lent < m_pool->limit; });
        ++m_pool->lent;
        if (!m_pool->idle.empty()) {
            taken = std::move(m_pool->idle.back());
            m_pool->idle.pop_back();
        }
    }
    // A new connection is opened outside the lock, so a slow connect does not hold up other
    // threads that return or take connections.
    if (!taken) {
        std::string problem;
        taken = m_engine->connect(problem);
        if (!problem.empty())
            std::fprintf(stderr, "tolva-portal: database: %s\n", problem.c_str());
    }
    // The lease is recorded even when connecting reported a problem; the connection's health is
    // checked by migrate and by giveBack.
    t_leases.emplace_back(m_pool, std::move(taken));
    return *t_leases.back().connection;
}

// Erasing the leases runs their destructors, which hand the connections back to the pool.
void Database::release() {
    std::erase_if(t_leases, [this](const Lease& lease) { return lease.pool == m_pool; });
}

// The latest version equals the number of migration steps the engine lists, so version k means the
// first k steps have run.
int Database::latestSchemaVersion() const {
    return m_engine ? static_cast<int>(m_engine->migrations().size()) : 0;
}

// Returns -1 when the version row cannot be read.
int Database::schemaVersion() {
    Connection& db = connection();
    Statement row = db.prepare("SELECT coalesce(max(version), 0) FROM schema_version");
    return row.next() ? static_cast<int>(row.integer(0)) : -1;
}

// Every server process brings the store up to date as it starts; the lock
// lets one of them do it while the others wait and then find nothing to do.
std::string Database::migrate() {
    // An unhealthy first connection is answered by connecting once more, only to obtain the
    // problem text; that second connection is discarded.
    Connection& db = connection();
    if (!db.healthy()) {
        std::string problem;
        m_engine->connect(problem);
        return "cannot open " + m_engine->name() + ": " + problem;
    }
    Transaction transaction(db);
    // The version table is created and read only while holding the "schema" lock inside the
    // transaction, so two starting processes cannot both apply the same steps.
    if (!transaction.active() || !db.lockKey("schema") || !db.exec(kCreateVersionTable))
        return "cannot set up " + m_engine->name();
    int version = 0;
    {
        Statement row = db.prepare("SELECT coalesce(max(version), 0) FROM schema_version");
        if (!row.next())
            return "cannot read the schema version of " + m_engine->name();
        version = static_cast<int>(row.integer(0));
    }
    const auto& steps = m_engine->migrations();
    // A store already migrated further than this server knows is refused rather than changed.
    if (version > static_cast<int>(steps.size()))
        return m_engine->name() + " is at schema version " + std::to_string(version) +
               ", newer than this server's " + std::to_string(steps.size());
    // Step k moves version k to k + 1; a store at 2 with 5 steps runs steps[2] to steps[4] and
    // then records 5.
    for (std::size_t step = static_cast<std::size_t>(version); step < steps.size(); ++step) {
        if (!db.exec(steps[step].c_str()))
            return "cannot bring " + m_engine->name() + " to schema version " + std::to_string(step + 1);
    }
    // The version row is rewritten only when a step ran. Each early return above leaves the
    // transaction to roll back.
    if (version < static_cast<int>(steps.size())) {
        Statement clear = db.prepare("DELETE FROM schema_version");
        Statement set = db.prepare("INSERT INTO schema_version (version) VALUES (?1)");
        set.bind(1, static_cast<std::int64_t>(steps.size()));
        if (!clear.run() || !set.run())
            return "cannot record the schema version of " + m_engine->name();
    }
    // A failed commit is reported as a setup failure, like the checks at the start.
    if (!transaction.commit())
        return "cannot set up " + m_engine->name();
    return {};
}

// "sqlite:data" becomes "data/portal.sqlite"; a bare "sqlite:" or any other scheme gives nullopt,
// while PostgreSQL URLs are passed through unchanged.
std::optional<std::string> databaseLocation(std::string_view option) {
    if (option.starts_with("postgresql://") || option.starts_with("postgres://"))
        return std::string(option);
    constexpr std::string_view kSqlite = "sqlite:";
    if (option.starts_with(kSqlite) && option.size() > kSqlite.size())
        return (std::filesystem::path(option.substr(kSqlite.size())) / "portal.sqlite").string();
    return std::nullopt;
}

} // namespace tolva::server
