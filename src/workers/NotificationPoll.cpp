/*
 * Polls the notification service on a worker thread and posts each count to the main frame. run
 * derives host, port and path from the address, builds the request body once, then repeats
 * pollOnce, which returns the interval to wait. start and stop share the stop event and the cancel
 * flag with the worker.
 */
#include "workers/NotificationPoll.h"

#include "ids/Messages.h"
#include "portal/OpenInternet.h"
#include "portal/PortalClient.h"

#include <charconv>
#include <cstdio>

namespace tolva {
namespace {

// Only the digits 0 to 9 pass, so a sign or space gives nothing, and an empty text gives 0;
// callers pass at most three characters, keeping the value below 1000.
std::optional<int> digits(std::string_view text) {
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::string counted(std::string_view text) {
    // Cut to 99 bytes so the length is two digits: "abc" becomes "03abc".
    text = text.substr(0, 99);
    char length[4];
    std::snprintf(length, sizeof length, "%02d", static_cast<int>(text.size()));
    return length + std::string(text);
}

} // namespace

// The count comes from the three characters after "01" and the interval from the last three, so a
// longer reply's middle is ignored: "01007060" gives count 7 and 60 seconds, raised to
// kMinimumInterval (300).
std::optional<NotificationReply> parseNotificationReply(std::string_view reply) {
    // "01" + count (3) + interval (3); a reply too short for both is not one.
    if (reply.size() < 8 || !reply.starts_with("01"))
        return std::nullopt;
    auto count = digits(reply.substr(2, 3));
    auto interval = digits(reply.substr(reply.size() - 3));
    if (!count || !interval)
        return std::nullopt;
    return NotificationReply{*count,
                             std::max(NotificationPoll::kMinimumInterval, std::chrono::seconds(*interval))};
}

std::string notificationRequestBody(std::string_view userId, std::string_view communityName) {
    return "01q3v8n1m5z0c7x2b9l4k6j1h8g3f5d0s7" + counted(userId) + counted(communityName);
}

NotificationTarget splitNotificationAddress(std::string_view address) {
    if (address.starts_with("http://"))
        address.remove_prefix(7);
    size_t slash = address.find('/');
    NotificationTarget target;
    std::string_view host = address.substr(0, slash);
    target.path = slash == std::string_view::npos ? "/" : std::string(address.substr(slash));
    // A host that names its port is reached there: a portal need not listen on 80.
    size_t colon = host.rfind(':');
    int port = 0;
    // Only a suffix that is wholly a number from 1 to 65535 is a port: "host:8080/poll" gives
    // "host", 8080 and "/poll", while "host:x" keeps the colon in the host and port 80.
    if (colon != std::string_view::npos &&
        std::from_chars(host.data() + colon + 1, host.data() + host.size(), port).ptr ==
            host.data() + host.size() &&
        port > 0 && port < 65536) {
        target.port = port;
        host = host.substr(0, colon);
    }
    target.host = std::string(host);
    return target;
}

NotificationPoll::~NotificationPoll() {
    stop();
}

void NotificationPoll::start() {
    if (m_worker.joinable())
        return;
    m_cancel = false;
    // Reset before the thread starts, so a worker started again after stop does not see the
    // earlier stop at once.
    m_setup.stop.reset();
    m_worker = std::thread([this] { run(); });
}

void NotificationPoll::stop() {
    // Both signals go out before the join: the flag cuts short a request in flight and the event
    // wakes the wait between polls.
    m_cancel = true;
    m_setup.stop.set();
    if (m_worker.joinable())
        m_worker.join();
}

// Worker thread.
std::optional<std::chrono::seconds> NotificationPoll::pollOnce(const NotificationTarget& target,
                                                               const std::string& body) {
    // Each poll opens its own root, connection and request; none is kept for the next.
    auto root = OpenInternet(m_setup.client);
    if (!root)
        return std::nullopt;
    auto connection = root->connect(target.host, target.port);
    if (!connection.ok())
        return std::nullopt;
    auto request = (*connection)->openRequest("POST", target.path, &m_cancel);
    if (!request.ok())
        return std::nullopt;
    platform::HttpRequest& exchange = **request;
    // The answer is the count of this moment: no cache may keep it.
    if (!exchange.send("Cache-Control: no-cache\r\nPragma: no-cache\r\n", body) || exchange.status() != 200)
        return std::nullopt;
    char block[kReplyBlock];
    std::ptrdiff_t got = exchange.read(block, sizeof block);
    if (got <= 0)
        return std::nullopt;
    auto reply = parseNotificationReply(std::string_view(block, static_cast<size_t>(got)));
    if (!reply)
        return std::nullopt;
    m_setup.loop.post(m_setup.frame,
                      platform::Message{kNotificationCount, static_cast<uint64_t>(reply->count), 0, nullptr});
    return reply->interval;
}

// Worker thread.
void NotificationPoll::run() {
    const NotificationTarget target = splitNotificationAddress(m_setup.address);
    if (target.host.empty())
        return;
    const std::string community = m_setup.communityName ? m_setup.communityName() : std::string();
    // Checked after communityName returns, so a stop set meanwhile ends the worker before the
    // first request.
    if (m_setup.stop.isSet())
        return;
    const std::string body = notificationRequestBody(m_setup.userId, community);
    for (;;) {
        auto interval = pollOnce(target, body);
        // The loop ends on the first failed poll or when waitFor returns true; otherwise it waits
        // the interval the reply asked for.
        if (!interval || m_setup.stop.waitFor(*interval))
            return;
    }
}

} // namespace tolva
