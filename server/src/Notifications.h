#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolva::server {

class Connection;

// The notification poll. The program POSTs
//   "01" + 32-character key + %02d length + user id + %02d length + community name
// and gets back "01" + three-digit count + three-digit interval in seconds.
// The count is what happened to the user since they last opened their buddy
// lists: links buddies sent them and users who named them as buddy.
struct NotificationPoll {
    std::string uid;
    std::string community;
};

inline constexpr std::string_view kNotificationKey = "q3v8n1m5z0c7x2b9l4k6j1h8g3f5d0s7";
inline constexpr int kNotificationInterval = 300;

std::optional<NotificationPoll> parseNotificationPoll(std::string_view body);
// The count is the account's own: a poll without that account's session
// (cookieHeader) hears of nothing.
std::string notificationReply(Connection& db, const NotificationPoll& poll, std::string_view cookieHeader);

} // namespace tolva::server
