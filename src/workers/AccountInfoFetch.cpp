/*
 * Runs the account information fetch on the caller's thread through fetchAccountInfo, or on a
 * worker that AccountInfoFetch owns and that posts the outcome to a window. One cancel flag lets
 * start and the destructor stop a running worker and join it before another worker starts or the
 * object goes away.
 */
#include "workers/AccountInfoFetch.h"

#include "ids/Messages.h"
#include "portal/FetchWhole.h"
#include "portal/PortalClient.h"

namespace tolva {

AccountInfoFetch::~AccountInfoFetch() {
    cancelRunning();
}

void AccountInfoFetch::start(platform::WindowId notify, std::string address) {
    cancelRunning();
    m_cancel = false;
    m_worker = std::thread([this, notify, address = std::move(address)] { run(notify, address); });
}

void AccountInfoFetch::cancelRunning() {
    m_cancel = true;
    if (m_worker.joinable())
        m_worker.join();
}

void AccountInfoFetch::run(platform::WindowId notify, std::string address) {
    const bool stored = fetchAccountInfo(m_client, m_store, address, &m_cancel);
    // When cancelled, nothing is posted, whether or not values were stored.
    if (m_cancel)
        return;
    m_client.uiLoop().post(notify,
                           platform::Message{stored ? kAccountInfoFetched : kAccountInfoFailed, 0, 0, {}});
}

bool fetchAccountInfo(PortalClient& client, AccountInformation& store, const std::string& address,
                      const std::atomic<bool>* cancel) {
    // A page the server refuses (not found, say) is no account information: taking its text would
    // blank the values the other workers read.
    auto reply = FetchWhole(client, address, AccountInfoFetch::kMaxReplySize, cancel);
    if (!reply || (cancel && *cancel))
        return false;
    store.set(parseAccountInfo(*reply));
    return true;
}

} // namespace tolva
