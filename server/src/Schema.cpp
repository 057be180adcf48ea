/*
 * Turns the schema's versioned statement templates into one engine's SQL. Each version is a string
 * holding placeholder words in braces. schemaMigrations replaces every placeholder with the
 * spelling from a SchemaDialect and returns the versions in order, so the entry at index 0 brings
 * an empty store to version 1.
 */
#include "Schema.h"

namespace tolva::server {

namespace {

// Entry N-1 brings a store from version N-1 to N, so the position of an entry is its version
// number. Unlike version 1, version 2 has no IF NOT EXISTS, so its statements can succeed only
// once on a store.
constexpr std::string_view kVersions[] = {
    R"sql({preamble}
CREATE TABLE IF NOT EXISTS users (
    uid {nocase} PRIMARY KEY,
    salt {bytes} NOT NULL,
    hash {bytes} NOT NULL,
    rpassw TEXT NOT NULL DEFAULT '',
    email TEXT NOT NULL DEFAULT '',
    token TEXT NOT NULL UNIQUE,
    community TEXT NOT NULL DEFAULT '',
    phone TEXT NOT NULL DEFAULT '',
    notices {integer} NOT NULL DEFAULT 0,
    created {integer} NOT NULL
);
CREATE TABLE IF NOT EXISTS items (
    id {serial},
    owner {nocase} NOT NULL,
    parent {integer} NOT NULL,
    is_category {integer} NOT NULL,
    name TEXT NOT NULL,
    url TEXT NOT NULL DEFAULT '',
    flag {integer} NOT NULL DEFAULT 0,
    share_key TEXT
);
CREATE INDEX IF NOT EXISTS items_by_parent ON items (owner, parent);
CREATE UNIQUE INDEX IF NOT EXISTS items_by_share_key ON items (share_key);
CREATE TABLE IF NOT EXISTS buddies (
    owner {nocase} NOT NULL,
    buddy {nocase} NOT NULL,
    cat {integer} NOT NULL DEFAULT 0,
    des TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (owner, buddy, cat)
);
CREATE INDEX IF NOT EXISTS buddies_by_buddy ON buddies (buddy);
CREATE TABLE IF NOT EXISTS sessions (
    hash {bytes} PRIMARY KEY,
    uid {nocase} NOT NULL,
    created {integer} NOT NULL, -- microseconds since 1970: sign-ins within a second keep their order
    expires {integer} NOT NULL  -- seconds since 1970
){keyonly};
CREATE INDEX IF NOT EXISTS sessions_by_user ON sessions (uid, created);
CREATE TABLE IF NOT EXISTS installations (
    id TEXT PRIMARY KEY,
    code TEXT NOT NULL,
    created {integer} NOT NULL
);
CREATE TABLE IF NOT EXISTS usage_periods (
    installation TEXT NOT NULL,
    started TEXT NOT NULL,
    ended TEXT NOT NULL,
    received {integer} NOT NULL
);
)sql",
    R"sql(
ALTER TABLE users ADD COLUMN iterations {integer} NOT NULL DEFAULT 0;
ALTER TABLE users ADD COLUMN rpassw_hash {bytes} NOT NULL DEFAULT {emptybytes};
ALTER TABLE sessions ADD COLUMN proven {integer} NOT NULL DEFAULT 0;
CREATE TABLE sign_in_failures (
    key TEXT PRIMARY KEY,
    window_start {integer} NOT NULL,
    count {integer} NOT NULL
);
)sql",
};

} // namespace

std::vector<std::string> schemaMigrations(const SchemaDialect& dialect) {
    const std::pair<std::string_view, std::string_view> words[] = {
        {"{integer}", dialect.integer},       {"{bytes}", dialect.bytes},
        {"{nocase}", dialect.noCaseText},     {"{serial}", dialect.serialKey},
        {"{emptybytes}", dialect.emptyBytes}, {"{keyonly}", dialect.keyOnlyTable},
        {"{preamble}", dialect.preamble},
    };
    std::vector<std::string> versions;
    for (std::string_view version : kVersions) {
        std::string text(version);
        // Placeholders are replaced in the order of the table above; an empty spelling, such as
        // SQLite's preamble, simply removes the word.
        for (const auto& [word, spelling] : words) {
            // The search resumes at the start of the text just written, so a spelling must not
            // contain its own placeholder word. For example, "{integer}" becomes "INTEGER" in the
            // SQLite dialect, and the search goes on from that spot.
            for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at))
                text.replace(at, word.size(), spelling);
        }
        versions.push_back(std::move(text));
    }
    return versions;
}

} // namespace tolva::server
