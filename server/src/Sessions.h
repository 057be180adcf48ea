#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tolva::server {

class Connection;

// A signed-in session: a sign-in sets the cookie "tqsid" to 43 random
// characters (258 bits from the system's generator), and the store keeps only
// their SHA-256 with the account and the expiry, so that a copy of the
// database signs nobody in. The rows live in the database, so every server
// process on it honours every session. A session ends when it expires, when
// its user signs out, or when the same browser signs in again.
inline constexpr std::string_view kSessionCookie = "tqsid";
inline constexpr std::chrono::seconds kSessionLifetime = std::chrono::hours(24 * 30);
// Sign-ins beyond this many per account end the oldest sessions.
inline constexpr int kMaxSessionsPerUser = 20;

// An account change ("e=reg&f=u") carries only the new password, so the
// server takes it only from a session that proved the old one ("e=reg&f=l")
// this long ago at most; each proof allows one change.
inline constexpr std::chrono::seconds kProofValidity = std::chrono::minutes(10);

// Starts a session for the account and returns the Set-Cookie value that
// carries it; empty when the store failed. The account's expired sessions,
// and its oldest beyond kMaxSessionsPerUser, end with it. `proven`: the
// sign-in was made to change the account.
std::string startSession(Connection& db, std::string_view uid, bool proven = false);

// True, and forgets the proof, when the session the Cookie header carries
// proved its password within kProofValidity.
bool consumeProof(Connection& db, std::string_view cookieHeader);

// Clears every expired session out of the store (the server does at start;
// an expired session is refused whether or not it is still stored).
bool removeExpiredSessions(Connection& db);

// The account whose live session the request's Cookie header carries.
std::optional<std::string> sessionUser(Connection& db, std::string_view cookieHeader);

// Whether the Cookie header carries a live session of this account (user ids
// compare without regard to letter case).
bool isSignedInAs(Connection& db, std::string_view cookieHeader, std::string_view uid);

// Ends the session the Cookie header carries, if any.
void endSession(Connection& db, std::string_view cookieHeader);

// The Set-Cookie value that removes the session cookie from the browser.
std::string clearedSessionCookie();

} // namespace tolva::server
