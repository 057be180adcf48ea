/*
 * Puts the store's Connection and CompiledStatement interfaces on PostgreSQL through libpq.
 * postgresEngine makes an engine that opens connections from a URL. Each connection prepares
 * compiled SQL under a numbered name, after postgresParameters turns the "?N" placeholders into
 * "$N". A statement runs on its first step with the values bound so far and then hands out its
 * result row by row; reset drops the result and the values so that the next step runs it again.
 * lockKey takes a transaction-scoped advisory lock on a hash of a text key, which makes other
 * sessions locking the same key wait.
 */
#include "PostgresStore.h"

#include "Schema.h"

#include "Text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <libpq-fe.h>
#include <vector>

namespace tolva::server {

namespace {

// Each process holds at most this many connections: three processes stay well
// inside PostgreSQL's default of 100.
constexpr std::size_t kConnectionsPerProcess = 16;

// User ids compare without regard to letter case in SQLite (COLLATE NOCASE);
// here a nondeterministic ICU collation does the same for keys and joins.
const std::vector<std::string> kMigrations = schemaMigrations({
    "BIGINT",
    "BYTEA",
    "TEXT COLLATE nocase",
    "BIGSERIAL PRIMARY KEY",
    "''::bytea",
    "",
    "CREATE COLLATION IF NOT EXISTS nocase (provider = icu, locale = 'und-u-ks-level2', deterministic = "
    "false);",
});

struct ResultDeleter {
    // Result owns a PGresult and clears it when it goes out of scope, so every early return frees
    // it.
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

bool succeeded(const PGresult* result) {
    ExecStatusType status = PQresultStatus(result);
    // COMMAND_OK covers statements that return no rows and TUPLES_OK covers queries; every other
    // status counts as a failure.
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

void report(PGconn* connection) {
    std::fprintf(stderr, "tolva-portal: database: %s", PQerrorMessage(connection));
}

class PostgresStatement final : public CompiledStatement {
public:
    // There is one value slot for each parameter, sent in text format (0) until a blob is bound to
    // it.
    PostgresStatement(PGconn* connection, std::string name, int parameters)
        : m_connection(connection), m_name(std::move(name)), m_values(static_cast<std::size_t>(parameters)),
          m_formats(static_cast<std::size_t>(parameters), 0) {}

    bool bindText(int index, std::string_view text) override { return set(index, std::string(text), 0); }
    bool bindInteger(int index, std::int64_t value) override { return set(index, std::to_string(value), 0); }
    // Blobs are sent in binary format (1), so their bytes need no escaping; text and integers
    // travel in text form.
    bool bindBlob(int index, std::string_view bytes) override { return set(index, std::string(bytes), 1); }

    // The first step runs the statement and sets m_row to -1, so the first increment lands on row
    // 0. A two-row result steps as Row, Row, Done.
    Step step() override {
        if (!m_result) {
            std::vector<const char*> values;
            std::vector<int> lengths;
            for (const std::string& value : m_values) {
                values.push_back(value.c_str());
                lengths.push_back(static_cast<int>(value.size()));
            }
            // A result format of 0 asks for text results, which is why integer parses with strtoll
            // and blob decodes hex.
            m_result.reset(PQexecPrepared(m_connection, m_name.c_str(), static_cast<int>(values.size()),
                                          values.data(), lengths.data(), m_formats.data(), 0));
            if (!succeeded(m_result.get())) {
                report(m_connection);
                return Step::Failed;
            }
            m_row = -1;
        }
        if (++m_row < PQntuples(m_result.get()))
            return Step::Row;
        return Step::Done;
    }

    std::int64_t integer(int column) const override {
        return std::strtoll(PQgetvalue(m_result.get(), m_row, column), nullptr, 10);
    }
    std::string text(int column) const override {
        return std::string(PQgetvalue(m_result.get(), m_row, column),
                           static_cast<std::size_t>(PQgetlength(m_result.get(), m_row, column)));
    }
    // Byte strings come in PostgreSQL's text form, "\x" and two hex digits a byte.
    std::string blob(int column) const override {
        std::string hex = text(column);
        std::string bytes;
        if (!hex.starts_with("\\x"))
            return bytes;
        // "\x41ff" gives the two bytes 0x41 and 0xff.
        for (std::size_t i = 2; i + 1 < hex.size(); i += 2)
            bytes.push_back(static_cast<char>(hexValue(hex[i]) * 16 + hexValue(hex[i + 1])));
        return bytes;
    }
    void reset() override {
        // Bound values are emptied but each slot keeps its format; the next step runs the
        // statement again.
        m_result.reset();
        for (std::string& value : m_values)
            value.clear();
    }
    std::int64_t changes() const override {
        // PQcmdTuples gives the affected row count as text, empty for commands that report none,
        // which strtoll turns into 0.
        return m_result ? std::strtoll(PQcmdTuples(m_result.get()), nullptr, 10) : 0;
    }

private:
    bool set(int index, std::string value, int format) {
        if (index < 1 || index > static_cast<int>(m_values.size()))
            return false;
        m_values[static_cast<std::size_t>(index - 1)] = std::move(value);
        m_formats[static_cast<std::size_t>(index - 1)] = format;
        return true;
    }

    PGconn* m_connection;
    std::string m_name;
    std::vector<std::string> m_values;
    std::vector<int> m_formats;
    Result m_result;
    int m_row = -1;
};

class PostgresConnection final : public Connection {
public:
    explicit PostgresConnection(PGconn* connection) : m_connection(connection) {}
    ~PostgresConnection() override {
        clearCache();
        PQfinish(m_connection);
    }

    bool exec(const char* sql) override {
        Result result(PQexec(m_connection, sql));
        if (succeeded(result.get()))
            return true;
        report(m_connection);
        return false;
    }
    bool begin() override { return exec("BEGIN"); }
    bool commit() override { return exec("COMMIT"); }
    void rollback() override { exec("ROLLBACK"); }
    // The lock lasts until the current transaction ends, so it serialises work on the key only
    // between begin and commit.
    bool lockKey(std::string_view key) override {
        std::string text(key);
        const char* values[] = {text.c_str()};
        Result result(PQexecParams(m_connection, "SELECT pg_advisory_xact_lock(hashtext($1))", 1, nullptr,
                                   values, nullptr, nullptr, 0));
        if (succeeded(result.get()))
            return true;
        report(m_connection);
        return false;
    }
    bool healthy() const override {
        // A connection counts as healthy only when it is connected and idle outside any
        // transaction; one left in a transaction or in a failed transaction does not.
        return PQstatus(m_connection) == CONNECTION_OK && PQtransactionStatus(m_connection) == PQTRANS_IDLE;
    }

protected:
    std::unique_ptr<CompiledStatement> compile(const char* sql) override {
        int parameters = 0;
        std::string text = postgresParameters(sql, parameters);
        // Prepared names live in one server session, so the counter only has to keep them unique
        // within this connection: s1, s2 and so on.
        std::string name = "s" + std::to_string(++m_statements);
        Result result(PQprepare(m_connection, name.c_str(), text.c_str(), 0, nullptr));
        if (!succeeded(result.get())) {
            report(m_connection);
            return nullptr;
        }
        return std::make_unique<PostgresStatement>(m_connection, std::move(name), parameters);
    }

private:
    PGconn* m_connection;
    int m_statements = 0;
};

class PostgresEngine final : public Engine {
public:
    explicit PostgresEngine(std::string url) : m_url(std::move(url)) {}

    std::unique_ptr<Connection> connect(std::string& problem) override {
        // A connection object is returned even when connecting fails; problem then holds libpq's
        // message with its trailing newlines trimmed.
        PGconn* connection = PQconnectdb(m_url.c_str());
        if (PQstatus(connection) != CONNECTION_OK) {
            problem = PQerrorMessage(connection);
            while (!problem.empty() && problem.back() == '\n')
                problem.pop_back();
        } else {
            // Server notices (a table that already exists, ...) are not the server's errors.
            PQsetNoticeProcessor(
                connection, [](void*, const char*) {}, nullptr);
        }
        return std::make_unique<PostgresConnection>(connection);
    }
    std::size_t connectionLimit() const override { return kConnectionsPerProcess; }
    const std::vector<std::string>& migrations() const override { return kMigrations; }
    // The address without a password it may carry.
    std::string name() const override {
        std::string shown = m_url;
        std::size_t scheme = shown.find("://");
        std::size_t at = shown.find('@');
        std::size_t colon = shown.find(':', scheme + 3);
        if (scheme != std::string::npos && at != std::string::npos && colon < at)
            shown.replace(colon, at - colon, ":*");
        return "the PostgreSQL database " + shown;
    }

private:
    std::string m_url;
};

} // namespace

// "SELECT ?1, 'a?2' WHERE x = ?12" becomes "SELECT $1, 'a?2' WHERE x = $12" with a count of 12.
// Each single quote flips the quoted state, so a doubled '' inside a string flips it twice and
// leaves it unchanged; a "?" without a digit is copied unchanged.
std::string postgresParameters(std::string_view sql, int& parameterCount) {
    std::string text;
    parameterCount = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        char c = sql[i];
        if (c == '\'')
            quoted = !quoted;
        if (!quoted && c == '?' && i + 1 < sql.size() && sql[i + 1] >= '0' && sql[i + 1] <= '9') {
            int number = 0;
            text.push_back('$');
            while (i + 1 < sql.size() && sql[i + 1] >= '0' && sql[i + 1] <= '9') {
                number = number * 10 + (sql[i + 1] - '0');
                text.push_back(sql[++i]);
            }
            parameterCount = std::max(parameterCount, number);
            continue;
        }
        text.push_back(c);
    }
    return text;
}

std::unique_ptr<Engine> postgresEngine(const std::string& url) {
    return std::make_unique<PostgresEngine>(url);
}

} // namespace tolva::server
