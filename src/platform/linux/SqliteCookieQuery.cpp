/*
 * Builds a Cookie header value for an address by opening the SQLite file given at construction,
 * read-only, on every call. The address is cut down to its lower-case host, and the matching
 * unexpired cookies are joined as "a=1; b=2". Nothing is returned when the host is empty, the file
 * cannot be opened, the query cannot be prepared, or no cookie matches.
 */
#include "platform/linux/SqliteCookieQuery.h"

#include <sqlite3.h>

#include <ctime>
#include <memory>

namespace tolva::platform {
namespace {

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

// The host of an address: after "://", up to the port, path or query. Cookies
// belong to hosts, not ports.
std::string hostOf(const std::string& address) {
    // With no scheme the host starts at the beginning: "Example.com:8080/x" gives "example.com".
    size_t start = address.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    size_t end = address.find_first_of(":/?#", start);
    std::string host = address.substr(start, end == std::string::npos ? std::string::npos : end - start);
    for (char& c : host)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return host;
}

} // namespace

std::optional<std::string> SqliteCookieQuery::cookies(const std::string& address) {
    const std::string host = hostOf(address);
    if (host.empty())
        return std::nullopt;
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(m_file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 can hand back a handle even when it fails, so the handle is closed here
        // as well.
        sqlite3_close(raw);
        return std::nullopt;
    }
    std::unique_ptr<sqlite3, DatabaseCloser> db(raw);
    // Waits up to a second when another connection holds a lock on the file.
    sqlite3_busy_timeout(db.get(), 1000);
    // A cookie set for ".example.com" also belongs to "www.example.com".
    const char* sql =
        "SELECT name, value FROM moz_cookies WHERE (host = ?1 OR (substr(host, 1, 1) = '.' AND "
        "(?1 = substr(host, 2) OR substr(?1, -length(host)) = host))) AND (expiry = 0 OR expiry > ?2) "
        "ORDER BY length(path) DESC, id";
    sqlite3_stmt* rawStatement = nullptr;
    if (sqlite3_prepare_v2(db.get(), sql, -1, &rawStatement, nullptr) != SQLITE_OK)
        return std::nullopt;
    std::unique_ptr<sqlite3_stmt, StatementFinalizer> statement(rawStatement);
    sqlite3_bind_text(statement.get(), 1, host.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(statement.get(), 2, static_cast<sqlite3_int64>(std::time(nullptr)));
    std::string header;
    while (sqlite3_step(statement.get()) == SQLITE_ROW) {
        auto text = [&](int column) {
            const unsigned char* value = sqlite3_column_text(statement.get(), column);
            return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
        };
        if (!header.empty())
            header += "; ";
        header += text(0) + "=" + text(1);
    }
    if (header.empty())
        return std::nullopt;
    return header;
}

} // namespace tolva::platform
