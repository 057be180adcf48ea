/*
 * Reads a notification poll body field by field, consuming a view as it goes. The reply carries
 * the user's notice count only when the request's cookies hold a session for that same uid. Any
 * other poll, or an unknown user, gets a count of zero.
 */
#include "Notifications.h"

#include "Accounts.h"
#include "Sessions.h"
#include "Text.h"

#include <algorithm>
#include <cstdio>

namespace tolva::server {

namespace {

// Reads a two-digit length and that many characters.
std::optional<std::string> countedText(std::string_view& rest) {
    if (rest.size() < 2)
        return std::nullopt;
    // "05alice" gives length 5 and text "alice", and the view moves on by 7.
    auto length = parseInteger(rest.substr(0, 2));
    if (!length || *length < 0 || rest.size() < 2 + static_cast<std::size_t>(*length))
        return std::nullopt;
    std::string text(rest.substr(2, static_cast<std::size_t>(*length)));
    rest.remove_prefix(2 + static_cast<std::size_t>(*length));
    return text;
}

} // namespace

std::optional<NotificationPoll> parseNotificationPoll(std::string_view body) {
    // substr clamps, so a body too short for the prefix or key fails the comparison rather than
    // throwing.
    if (body.substr(0, 2) != "01" || body.substr(2, kNotificationKey.size()) != kNotificationKey)
        return std::nullopt;
    std::string_view rest = body.substr(2 + kNotificationKey.size());
    auto uid = countedText(rest);
    auto community = uid ? countedText(rest) : std::nullopt;
    // Bytes left over after the community name reject the whole poll.
    if (!uid || !community || !rest.empty())
        return std::nullopt;
    return NotificationPoll{*uid, *community};
}

std::string notificationReply(Connection& db, const NotificationPoll& poll, std::string_view cookieHeader) {
    std::int64_t count = 0;
    if (auto user = isSignedInAs(db, cookieHeader, poll.uid) ? findUser(db, poll.uid) : std::nullopt)
        count = std::clamp<std::int64_t>(user->notices, 0, 999);
    char reply[16];
    // A count of 7 gives "01007300".
    std::snprintf(reply, sizeof reply, "01%03d%03d", static_cast<int>(count), kNotificationInterval);
    return reply;
}

} // namespace tolva::server
