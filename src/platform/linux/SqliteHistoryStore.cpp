/*
 * Keeps the browser's visit history in one SQLite table, one row per page and day, behind the
 * HistoryStore calls. Each public call first runs open(), which on first use makes the folder and
 * file, turns on write-ahead logging, creates the schema and narrows the file's permissions; later
 * calls reuse the held connection. Queries go through prepare, which binds the arguments to the ?
 * parameters in order, and then through run for changes or textColumn for single-column lists.
 * record upserts a visit and then prune drops whole days, oldest first, until the row count fits
 * the page limit; record is where that limit is enforced.
 */
#include "platform/linux/SqliteHistoryStore.h"

#include "platform/linux/UserFolders.h"

#include <sqlite3.h>

#include <system_error>
#include <utility>
#include <variant>

namespace tolva::platform {

namespace {

// Lets a unique_ptr finalize a prepared statement when it goes out of scope, so each early return
// in prepare and its callers releases the statement.
struct Finalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

// A text or integer bound to a statement's parameter, in order.
using Argument = std::variant<std::string, int64_t>;

// Builds the error text from the connection's last message; with a null connection there is no
// message to read, so a fixed text is used instead.
Error sqliteError(sqlite3* db, const std::string& what) {
    return Error{"the history " + what + " failed: " + (db ? sqlite3_errmsg(db) : "no database")};
}

// Compiles sql and binds arguments to parameters 1, 2, ... in vector order, an int64_t as an
// integer and a string as text; for {day, url} the day goes to the first ? and the url to the
// second. On any failure an error is returned and the unique_ptr finalizes the half-built
// statement.
Result<Statement> prepare(sqlite3* db, const char* sql, const std::vector<Argument>& arguments) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK)
        return sqliteError(db, "query");
    Statement statement(raw);
    int index = 1;
    for (const Argument& argument : arguments) {
        // SQLITE_TRANSIENT has SQLite copy the text at once, so the statement does not depend on
        // the argument strings living as long as it does.
        int rc = std::holds_alternative<int64_t>(argument)
                     ? sqlite3_bind_int64(raw, index, std::get<int64_t>(argument))
                     : sqlite3_bind_text(raw, index, std::get<std::string>(argument).c_str(), -1,
                                         SQLITE_TRANSIENT);
        if (rc != SQLITE_OK)
            return sqliteError(db, "query");
        ++index;
    }
    return statement;
}

// Runs a statement that returns no rows, such as an insert or delete; anything but SQLITE_DONE
// from its single step, a row included, counts as a failed change.
Status run(sqlite3* db, const char* sql, const std::vector<Argument>& arguments = {}) {
    auto statement = prepare(db, sql, arguments);
    if (!statement.ok())
        return Error{statement.error()};
    if (sqlite3_step(statement->get()) != SQLITE_DONE)
        return sqliteError(db, "change");
    return {};
}

// SQLite gives a null pointer for a NULL column; that reads as an empty string rather than a
// string built from null.
std::string columnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text ? reinterpret_cast<const char*>(text) : std::string();
}

// Collects column 0 of every row as text. The loop stops on the first code that is not a row, and
// only SQLITE_DONE means the whole result was read; any other code returns an error, never a
// partial list.
Result<std::vector<std::string>> textColumn(sqlite3* db, const char* sql,
                                            const std::vector<Argument>& arguments) {
    auto statement = prepare(db, sql, arguments);
    if (!statement.ok())
        return Error{statement.error()};
    std::vector<std::string> values;
    int rc;
    while ((rc = sqlite3_step(statement->get())) == SQLITE_ROW)
        values.push_back(columnText(statement->get(), 0));
    if (rc != SQLITE_DONE)
        return sqliteError(db, "query");
    return values;
}

// One row per page and day; "day" is the visit's local date, fixed when it
// was recorded, so a later change of time zone does not move old visits.
constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS visits ("
                                " id INTEGER PRIMARY KEY,"
                                " day TEXT NOT NULL,"
                                " site TEXT NOT NULL,"
                                " url TEXT NOT NULL,"
                                " title TEXT NOT NULL,"
                                " time INTEGER NOT NULL,"
                                " UNIQUE (day, url));"
                                "CREATE INDEX IF NOT EXISTS visits_by_site ON visits (day, site);";

} // namespace

// Deleter for the connection in m_db, defined here where sqlite3.h is included, since the header
// only declares sqlite3.
void SqliteHistoryStore::Closer::operator()(sqlite3* db) const {
    sqlite3_close(db);
}

// Only stores the path and the limit; nothing touches the disk until the first call opens the
// database.
SqliteHistoryStore::SqliteHistoryStore(std::filesystem::path file, int64_t pageLimit)
    : m_file(std::move(file)), m_pageLimit(pageLimit) {}

SqliteHistoryStore::~SqliteHistoryStore() = default;

// Resolves to the tolva folder under XDG_DATA_HOME, or under ~/.local/share, through userFolder,
// plus history.sqlite.
std::filesystem::path SqliteHistoryStore::defaultPath() {
    return userFolder("XDG_DATA_HOME", ".local/share") / "history.sqlite";
}

// Returns at once when m_db is set. After a failure m_db stays empty, so the next call tries again
// from the start.
Status SqliteHistoryStore::open() {
    if (m_db)
        return {};
    // An error making the folder is not reported here; if the folder is missing, sqlite3_open_v2
    // fails and that is reported instead.
    std::error_code ec;
    std::filesystem::create_directories(m_file.parent_path(), ec);
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(m_file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The handle is owned at once because SQLite can return one even when opening fails, and it
    // has to be closed either way.
    std::unique_ptr<sqlite3, Closer> db(raw);
    // When SQLite returned no handle there is no connection message, so the text of the result
    // code is used.
    if (rc != SQLITE_OK)
        return Error{"the history " + m_file.string() +
                     " could not be opened: " + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc))};
    // Waits up to 2000 ms for a lock held by another connection before a statement gives up with
    // SQLITE_BUSY.
    sqlite3_busy_timeout(db.get(), 2000);
    // A second copy of the program may hold the file for a moment; write-ahead
    // logging lets its readers go on while this one writes.
    char* message = nullptr;
    rc = sqlite3_exec(db.get(), "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr,
                      &message);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db.get(), kSchema, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        std::string text = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        return Error{"the history " + m_file.string() + " could not be used: " + text};
    }
    // The visits say where the user has been: they are the user's alone.
    std::filesystem::permissions(m_file,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, ec);
    // m_db is set last, after the schema exists, so a half-prepared connection is never kept; on
    // each earlier return db's destructor closes it.
    m_db = std::move(db);
    return {};
}

// Upserts one visit. A second visit to the same url on the same day updates title, time and site
// in place, so the row count grows only with new (day, url) pairs. Each successful write is
// followed by pruning.
Status SqliteHistoryStore::record(const HistoryVisit& visit) {
    if (Status opened = open(); !opened.ok())
        return opened;
    Status stored = run(m_db.get(),
                        "INSERT INTO visits (day, site, url, title, time) VALUES (?, ?, ?, ?, ?) "
                        "ON CONFLICT (day, url) DO UPDATE SET title = excluded.title, time = excluded.time, "
                        "site = excluded.site",
                        {visit.day, visit.site, visit.url, visit.title, visit.time});
    if (!stored.ok())
        return stored;
    return prune();
}

// Whole days go, oldest first, until the pages fit the limit; the newest day
// always stays, however full.
Status SqliteHistoryStore::prune() {
    // Runs only from record, after open has succeeded, so m_db is set. The rows are counted first,
    // and when they fit m_pageLimit nothing else is read: with a limit of 20000, 19999 rows return
    // here.
    auto count = prepare(m_db.get(), "SELECT count(*) FROM visits", {});
    if (!count.ok())
        return Error{count.error()};
    if (sqlite3_step(count->get()) != SQLITE_ROW)
        return sqliteError(m_db.get(), "count");
    int64_t pages = sqlite3_column_int64(count->get(), 0);
    if (pages <= m_pageLimit)
        return {};
    // Days are sorted as text, oldest first; this matches date order only as long as the stored
    // day strings sort that way.
    auto perDay = prepare(m_db.get(), "SELECT day, count(*) FROM visits GROUP BY day ORDER BY day", {});
    if (!perDay.ok())
        return Error{perDay.error()};
    std::vector<std::string> doomed;
    std::vector<std::pair<std::string, int64_t>> days;
    while (sqlite3_step(perDay->get()) == SQLITE_ROW)
        days.emplace_back(columnText(perDay->get(), 0), sqlite3_column_int64(perDay->get(), 1));
    // The i + 1 < days.size() test keeps the last, newest day. With limit 10 and days A 6, B 5, C
    // 4 (15 rows), A goes and leaves 9, and the loop stops; had C alone held 15 rows, nothing
    // would go.
    for (size_t i = 0; i + 1 < days.size() && pages > m_pageLimit; ++i) {
        doomed.push_back(days[i].first);
        pages -= days[i].second;
    }
    // Days are deleted one statement each, after reading has finished; a failure stops here, and
    // the days already deleted stay deleted.
    for (const std::string& day : doomed)
        if (Status removed = removeDay(day); !removed.ok())
            return removed;
    return {};
}

// Newest day first, each day once.
Result<std::vector<std::string>> SqliteHistoryStore::days() {
    if (Status opened = open(); !opened.ok())
        return Error{opened.error()};
    return textColumn(m_db.get(), "SELECT DISTINCT day FROM visits ORDER BY day DESC", {});
}

// The sites of one day, each once, sorted without regard to letter case.
Result<std::vector<std::string>> SqliteHistoryStore::sites(const std::string& day) {
    if (Status opened = open(); !opened.ok())
        return Error{opened.error()};
    return textColumn(m_db.get(),
                      "SELECT DISTINCT site FROM visits WHERE day = ? ORDER BY site COLLATE NOCASE", {day});
}

// Pages sort by title without regard to case, by url when the title is empty, and by url on ties,
// so the order is stable. Each row becomes a HistoryPage in the field order id, url, title, time.
Result<std::vector<HistoryPage>> SqliteHistoryStore::pages(const std::string& day, const std::string& site) {
    if (Status opened = open(); !opened.ok())
        return Error{opened.error()};
    auto statement = prepare(m_db.get(),
                             "SELECT id, url, title, time FROM visits WHERE day = ? AND site = ? "
                             "ORDER BY CASE title WHEN '' THEN url ELSE title END COLLATE NOCASE, url",
                             {day, site});
    if (!statement.ok())
        return Error{statement.error()};
    std::vector<HistoryPage> pages;
    int rc;
    while ((rc = sqlite3_step(statement->get())) == SQLITE_ROW)
        pages.push_back({sqlite3_column_int64(statement->get(), 0), columnText(statement->get(), 1),
                         columnText(statement->get(), 2), sqlite3_column_int64(statement->get(), 3)});
    if (rc != SQLITE_DONE)
        return sqliteError(m_db.get(), "query");
    return pages;
}

// Deletes every visit of the day; prune also calls it for each day it drops.
Status SqliteHistoryStore::removeDay(const std::string& day) {
    if (Status opened = open(); !opened.ok())
        return opened;
    return run(m_db.get(), "DELETE FROM visits WHERE day = ?", {day});
}

// Deletes only the rows that match both the day and the site.
Status SqliteHistoryStore::removeSite(const std::string& day, const std::string& site) {
    if (Status opened = open(); !opened.ok())
        return opened;
    return run(m_db.get(), "DELETE FROM visits WHERE day = ? AND site = ?", {day, site});
}

// Removes a single row by the id that pages() returned for it.
Status SqliteHistoryStore::removePage(int64_t id) {
    if (Status opened = open(); !opened.ok())
        return opened;
    return run(m_db.get(), "DELETE FROM visits WHERE id = ?", {id});
}

} // namespace tolva::platform
