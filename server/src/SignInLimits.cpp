#include "SignInLimits.h"

#include "Database.h"
#include "Text.h"

#include <ctime>
#include <string>

namespace tolva::server {

namespace {

std::int64_t now() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

std::string userKey(std::string_view uid) {
    return "uid " + userIdKey(uid);
}

std::string addressKey(std::string_view address) {
    return "address " + std::string(address);
}

} // namespace

bool signInAllowed(Connection& db, std::string_view uid, std::string_view address) {
    Statement row = db.prepare("SELECT 1 FROM sign_in_failures WHERE key IN (?1, ?2)"
                               " AND window_start > ?3 AND count >= ?4");
    row.bind(1, userKey(uid))
        .bind(2, addressKey(address))
        .bind(3, now() - kFailureWindow.count())
        .bind(4, static_cast<std::int64_t>(kMaxFailedSignIns));
    bool limited = row.next();
    // A store that cannot answer lets nobody guess either.
    return !limited && !row.failed();
}

void recordFailedSignIn(Connection& db, std::string_view uid, std::string_view address) {
    std::int64_t at = now();
    std::int64_t windowEnded = at - kFailureWindow.count();
    for (const std::string& key : {userKey(uid), addressKey(address)}) {
        // A window that has passed starts again at one.
        Statement count =
            db.prepare("INSERT INTO sign_in_failures (key, window_start, count) VALUES (?1, ?2, 1)"
                       " ON CONFLICT (key) DO UPDATE SET"
                       " count = CASE WHEN sign_in_failures.window_start <= ?3 THEN 1 ELSE "
                       "sign_in_failures.count + 1 END,"
                       " window_start = CASE WHEN sign_in_failures.window_start <= ?3 THEN ?2"
                       " ELSE sign_in_failures.window_start END");
        count.bind(1, key).bind(2, at).bind(3, windowEnded).run();
    }
    // Each failure has already cost a slow hash; clearing out the counts of
    // other keys whose window has passed keeps the table to the last minute's.
    removeStaleSignInFailures(db);
}

bool removeStaleSignInFailures(Connection& db) {
    Statement purge = db.prepare("DELETE FROM sign_in_failures WHERE window_start <= ?1");
    return purge.bind(1, now() - kFailureWindow.count()).run();
}

} // namespace tolva::server
