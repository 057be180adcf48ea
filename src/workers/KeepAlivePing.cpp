/*
 * Requests one portal address on a worker thread at a fixed interval and ignores the replies;
 * start() launches the thread once, and stop() sets the cancel flag and the stop event, then
 * joins.
 */
#include "workers/KeepAlivePing.h"

#include "portal/FetchWhole.h"

#include <charconv>

namespace tolva {

std::chrono::minutes keepAliveInterval(std::string_view pingMinutes) {
    int minutes = 0;
    // minutes stays 0 when no digits lead the text or the number overflows an int; "-5" parses but
    // fails the > 0 test, so all of these fall back to the default.
    std::from_chars(pingMinutes.data(), pingMinutes.data() + pingMinutes.size(), minutes);
    return minutes > 0 ? std::chrono::minutes(minutes) : KeepAlivePing::kDefaultInterval;
}

KeepAlivePing::~KeepAlivePing() {
    stop();
}

void KeepAlivePing::start() {
    if (m_worker.joinable())
        return;
    m_cancel = false;
    m_stop.reset();
    m_worker = std::thread([this] { run(); });
}

void KeepAlivePing::stop() {
    m_cancel = true;
    m_stop.set();
    if (m_worker.joinable())
        m_worker.join();
}

// Worker thread.
void KeepAlivePing::run() {
    const std::chrono::milliseconds interval = m_interval ? m_interval() : kDefaultInterval;
    while (!m_stop.waitFor(interval)) {
        // Whether the portal heard it makes no difference to the program.
        (void)FetchWhole(m_client, m_address, kMaxReplySize, &m_cancel);
    }
}

} // namespace tolva
