/*
 * Starts one background page fetch per request and posts the filled request back to the window
 * that asked. start builds the shared request and hands it to the worker pool. runFetch posts the
 * request only when the fetch succeeded and was not cancelled.
 */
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
}

} // namespace

std::shared_ptr<AsyncFetchRequest> AsyncFetch::start(platform::WindowId window, platform::MessageId message,
                                                     std::string address, std::string extra,
                                                     bool wholeAddress) {
    auto request = std::make_shared<AsyncFetchRequest>();
    request->window = window;
    request->message = message;
    request->address = wholeAddress ? std::move(address) : m_siteAddress + address;
    request->extra = std::move(extra);
    // Pre-increment gives the run's first request the number 1.
    request->sequence = ++m_sequence;
    m_workers.start(request,
                    [&client = m_client](std::shared_ptr<AsyncFetchRequest> job) { runFetch(client, job); });
    return request;
}

} // namespace tolva
