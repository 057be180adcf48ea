#pragma once

#include "platform/ManualResetEvent.h"
#include "platform/UiLoop.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace tolva {

class PortalClient;

// What the portal's notification service answers: "01", a three-digit count,
// and (as the last three characters) the seconds until the next poll.
struct NotificationReply {
    int count = 0;
    std::chrono::seconds interval{0};
    bool operator==(const NotificationReply&) const = default;
};

// Nothing for a reply that is not one; the interval is never below kMinimumInterval, so a
// server cannot make every installation poll it in a tight loop.
std::optional<NotificationReply> parseNotificationReply(std::string_view reply);

// The request body: "01", the key, then the user id and the community name,
// each preceded by its length as two decimal digits (texts of 100 bytes or
// more are cut to 99, so the length always fits).
std::string notificationRequestBody(std::string_view userId, std::string_view communityName);

// Where the poll goes, from settings field 23: "http://host[:port]/path" or "host[:port]/path".
struct NotificationTarget {
    std::string host;
    int port = 80;
    std::string path;
    bool operator==(const NotificationTarget&) const = default;
};
NotificationTarget splitNotificationAddress(std::string_view address);

struct NotificationSetup {
    PortalClient& client;
    platform::UiLoop& loop;
    platform::WindowId frame;
    platform::ManualResetEvent& stop;
    std::string address; // settings field 23
    std::string userId;
    // Asked on the worker thread before the first request: the account information may still be
    // on its way when the poll starts.
    std::function<std::string()> communityName;
};

// Asks the distribution's notification service for the user's count at the
// interval the service chooses and posts each count to the main frame
// (kNotificationCount). The first failed request, status other than 200 or
// reply that is not one ends it for the run.
class NotificationPoll {
public:
    static constexpr std::chrono::seconds kMinimumInterval{300};
    // The reply is eight characters; anything past this is not read.
    static constexpr std::size_t kReplyBlock = 200;

    explicit NotificationPoll(NotificationSetup setup) : m_setup(std::move(setup)) {}
    ~NotificationPoll();
    NotificationPoll(const NotificationPoll&) = delete;
    NotificationPoll& operator=(const NotificationPoll&) = delete;

    void start();
    // Sets the stop event and waits for the worker (a request in flight is cut short).
    void stop();

private:
    // Worker thread. The interval the last reply asked for, or nothing when the poll ends.
    std::optional<std::chrono::seconds> pollOnce(const NotificationTarget& target, const std::string& body);
    void run();

    NotificationSetup m_setup;
    std::atomic<bool> m_cancel{false};
    std::thread m_worker;
};

} // namespace tolva
