#include "workers/AsyncFetch.h"

#include "portal/FetchWhole.h"
#include "portal/PortalClient.h"

namespace tolva {

namespace {

// Worker thread.
void runFetch(PortalClient& client, std::shared_ptr<AsyncFetchRequest> request) {
    auto reply = FetchWhole(client, request->address, AsyncFetch::kMaxReplySize, &request->cancel);
    if (reply && !request->cancel) {
        request->reply = std::move(*reply);
        client.uiLoop().post(request->window,
                             platform::Message{request->message, 0, 0, platform::makePayload(request)});
    }
    request->finished = true;
}

} // namespace

AsyncFetch::~AsyncFetch() {
    for (auto& worker : m_workers)
        worker.request->cancel = true;
    for (auto& worker : m_workers)
        worker.thread.join();
}

std::shared_ptr<AsyncFetchRequest> AsyncFetch::start(platform::WindowId window, platform::MessageId message,
                                                     std::string address, std::string extra,
                                                     bool wholeAddress) {
    reapFinished();
    auto request = std::make_shared<AsyncFetchRequest>();
    request->window = window;
    request->message = message;
    request->address = wholeAddress ? std::move(address) : m_siteAddress + address;
    request->extra = std::move(extra);
    request->sequence = ++m_sequence;
    m_workers.push_back({std::thread(runFetch, std::ref(m_client), request), request});
    return request;
}

void AsyncFetch::reapFinished() {
    std::erase_if(m_workers, [](Worker& worker) {
        if (!worker.request->finished)
            return false;
        worker.thread.join();
        return true;
    });
}

} // namespace tolva
