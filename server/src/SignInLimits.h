#pragma once

#include <chrono>
#include <string_view>

namespace tolva::server {

class Connection;

// Failed sign-ins are counted per user id and per client address, in the
// store, so that every server process on it sees the same counts. Once either
// count reaches kMaxFailedSignIns within a window of kFailureWindow, every
// sign-in of that user id or from that address is refused, the right
// password too, until the window has passed: guessing a password costs a
// minute per ten guesses. The refusal starts with "Server error", which the
// program shows as its server error text.
inline constexpr int kMaxFailedSignIns = 10;
inline constexpr std::chrono::seconds kFailureWindow{60};
inline constexpr std::string_view kTooManyFailures =
    "Server error: too many failed sign-ins, try again in a minute";

// Whether a sign-in of this user id from this address may be tried now.
bool signInAllowed(Connection& db, std::string_view uid, std::string_view address);
// Counts a failed sign-in against the user id and the address.
void recordFailedSignIn(Connection& db, std::string_view uid, std::string_view address);
// Forgets counts whose window has passed (the server does at start).
bool removeStaleSignInFailures(Connection& db);

} // namespace tolva::server
