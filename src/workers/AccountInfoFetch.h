#pragma once

#include "platform/UiLoop.h"
#include "workers/AccountInfo.h"

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>

namespace tolva {

class PortalClient;

// Fetches the account information from `address` on the calling thread (a worker) and stores it;
// false, with the previous values kept, when no usable reply came or *cancel was set.
bool fetchAccountInfo(PortalClient& client, AccountInformation& store, const std::string& address,
                      const std::atomic<bool>* cancel = nullptr);

// Fetches the account information on a worker thread and tells a window how it went: it posts
// kAccountInfoFetched once the new values are stored, kAccountInfoFailed when no usable reply came
// (the previous values then stay). Both carry 0 in both parameters.
class AccountInfoFetch {
public:
    // The reply is a few short lines; anything far longer is not the account information.
    static constexpr std::size_t kMaxReplySize = 64 * 1024;

    AccountInfoFetch(PortalClient& client, AccountInformation& store) : m_client(client), m_store(store) {}
    // Cancels a running fetch, which then reports nothing, and waits for its worker.
    ~AccountInfoFetch();
    AccountInfoFetch(const AccountInfoFetch&) = delete;
    AccountInfoFetch& operator=(const AccountInfoFetch&) = delete;

    // UI thread: fetches the address (see accountInfoAddress) and reports to the window. A fetch
    // still running is cancelled first.
    void start(platform::WindowId notify, std::string address);

private:
    void cancelRunning();
    // Worker thread.
    void run(platform::WindowId notify, std::string address);

    PortalClient& m_client;
    AccountInformation& m_store;
    std::atomic<bool> m_cancel{false};
    std::thread m_worker;
};

} // namespace tolva
