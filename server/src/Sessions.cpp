/*
 * Keeps browser sessions in the sessions table. A new random token goes to the browser as a
 * cookie, and only its SHA-256 is stored; every later lookup hashes the cookie's token and matches
 * the hash against unexpired rows. startSession writes the row and trims the account's other
 * sessions in one transaction. consumeProof clears the proof time that a proven sign-in set, so it
 * answers true only once per sign-in.
 */
#include "Sessions.h"

#include "Database.h"
#include "PasswordHash.h"
#include "Text.h"

#include <ctime>

namespace tolva::server {

namespace {

// A cookie token of any other length is refused by tokenHash before any hashing or database
// lookup.
constexpr std::size_t kTokenLength = 43;
constexpr std::string_view kTokenAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::int64_t now() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

// The stored form of a token: a copy of the store must not sign anybody in.
std::optional<std::string> tokenHash(std::string_view cookieHeader) {
    auto token = cookieValue(cookieHeader, kSessionCookie);
    if (!token || token->size() != kTokenLength)
        return std::nullopt;
    return sha256(*token);
}

} // namespace

std::string startSession(Connection& db, std::string_view uid, bool proven) {
    std::string token = randomText(kTokenLength, kTokenAlphabet);
    std::string hash = sha256(token);
    std::int64_t started = now();
    // created is kept in microseconds so that the ORDER BY created in the trim below keeps the
    // order of sessions started within one second; expires and proven use whole seconds from
    // now().
    auto startedExactly = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    Transaction transaction(db);
    // An empty return tells the caller the store failed, the same as a failed run or commit below.
    if (!transaction.active())
        return {};
    Statement insert =
        db.prepare("INSERT INTO sessions (hash, uid, created, expires, proven) VALUES (?1, ?2, ?3, ?4, ?5)");
    insert.bindBlob(1, hash)
        .bind(2, uid)
        .bind(3, static_cast<std::int64_t>(startedExactly.count()))
        .bind(4, started + kSessionLifetime.count())
        .bind(5, proven ? started : std::int64_t{0});
    // The account's expired sessions go, and the oldest beyond the limit.
    Statement tidy =
        db.prepare("DELETE FROM sessions WHERE uid = ?1 AND hash <> ?2 AND (expires <= ?3 OR hash NOT IN"
                   " (SELECT hash FROM sessions WHERE uid = ?1 AND hash <> ?2"
                   " ORDER BY created DESC LIMIT ?4))");
    // A limit of kMaxSessionsPerUser - 1 keeps the 19 newest other sessions, so with the new one
    // the account has at most 20. The condition hash <> ?2 keeps the new row out of both the
    // delete and the count.
    tidy.bind(1, uid)
        .bindBlob(2, hash)
        .bind(3, started)
        .bind(4, static_cast<std::int64_t>(kMaxSessionsPerUser - 1));
    // The insert runs first; if it fails, the tidy and the commit are skipped because of the
    // short-circuit.
    if (!insert.run() || !tidy.run() || !transaction.commit())
        return {};
    return std::string(kSessionCookie) + "=" + token +
           "; Path=/; Max-Age=" + std::to_string(kSessionLifetime.count()) + "; HttpOnly; SameSite=Lax";
}

bool removeExpiredSessions(Connection& db) {
    Statement purge = db.prepare("DELETE FROM sessions WHERE expires <= ?1");
    return purge.bind(1, now()).run();
}

std::optional<std::string> sessionUser(Connection& db, std::string_view cookieHeader) {
    auto hash = tokenHash(cookieHeader);
    if (!hash)
        return std::nullopt;
    Statement row = db.prepare("SELECT uid FROM sessions WHERE hash = ?1 AND expires > ?2");
    row.bindBlob(1, *hash).bind(2, now());
    if (!row.next())
        return std::nullopt;
    return row.text(0);
}

bool isSignedInAs(Connection& db, std::string_view cookieHeader, std::string_view uid) {
    auto user = sessionUser(db, cookieHeader);
    // An empty uid is refused outright rather than compared.
    return user && !uid.empty() && sameUserId(*user, uid);
}

bool consumeProof(Connection& db, std::string_view cookieHeader) {
    auto hash = tokenHash(cookieHeader);
    if (!hash)
        return false;
    Statement consume =
        db.prepare("UPDATE sessions SET proven = 0 WHERE hash = ?1 AND proven > ?2 AND expires > ?3");
    // Example: proven set at 1000 with kProofValidity 600 passes while now is below 1600. The
    // UPDATE sets it to zero, so a second call changes no row and returns false.
    consume.bindBlob(1, *hash).bind(2, now() - kProofValidity.count()).bind(3, now());
    return consume.run() && consume.changes() == 1;
}

void endSession(Connection& db, std::string_view cookieHeader) {
    auto hash = tokenHash(cookieHeader);
    if (!hash)
        return;
    Statement erase = db.prepare("DELETE FROM sessions WHERE hash = ?1");
    erase.bindBlob(1, *hash).run();
}

// Max-Age=0 with the same Path as startSession's cookie makes the browser drop that cookie.
std::string clearedSessionCookie() {
    return std::string(kSessionCookie) + "=; Path=/; Max-Age=0; HttpOnly; SameSite=Lax";
}

} // namespace tolva::server
