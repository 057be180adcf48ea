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
    // A page the server refuses (not found, say) is no account information: taking its text would
    // blank the values the other workers read.
    auto reply = FetchWhole(m_client, address, kMaxReplySize, &m_cancel);
    if (m_cancel)
        return;
    if (reply)
        m_store.set(parseAccountInfo(*reply));
    m_client.uiLoop().post(notify,
                           platform::Message{reply ? kAccountInfoFetched : kAccountInfoFailed, 0, 0, {}});
}

} // namespace tolva
