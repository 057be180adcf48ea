#pragma once

#include "platform/ManualResetEvent.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace tolva {

class PortalClient;

// The ping interval the account information names in minutes; 25 when it names none above 0.
std::chrono::minutes keepAliveInterval(std::string_view pingMinutes);

// Requests the reporting server's "update" address (settings field 17 + "update") at a fixed
// interval, so the portal knows the installation is still running; the reply is not read.
class KeepAlivePing {
public:
    static constexpr std::chrono::minutes kDefaultInterval{25};
    // The reply is "OK"; anything longer is read no further.
    static constexpr std::size_t kMaxReplySize = 4096;

    // `interval` is asked on the worker thread when it starts: the account information that names
    // it may still be on its way.
    KeepAlivePing(PortalClient& client, platform::ManualResetEvent& stop, std::string address,
                  std::function<std::chrono::milliseconds()> interval)
        : m_client(client), m_stop(stop), m_address(std::move(address)), m_interval(std::move(interval)) {}
    ~KeepAlivePing();
    KeepAlivePing(const KeepAlivePing&) = delete;
    KeepAlivePing& operator=(const KeepAlivePing&) = delete;

    void start();
    void stop();

private:
    // Worker thread.
    void run();

    PortalClient& m_client;
    platform::ManualResetEvent& m_stop;
    std::string m_address;
    std::function<std::chrono::milliseconds()> m_interval;
    std::atomic<bool> m_cancel{false};
    std::thread m_worker;
};

} // namespace tolva
