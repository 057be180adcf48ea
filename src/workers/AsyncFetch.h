#pragma once

#include "platform/UiLoop.h"
#include "portal/FetchWorkers.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace tolva {

class PortalClient;

// One page fetched for a window without blocking it. The window gets it back as the payload of
// the message it chose (a std::shared_ptr<AsyncFetchRequest>, first parameter 0) and owns it from
// then on; shared, so that the window may set the cancel flag while the worker still holds it.
struct AsyncFetchRequest {
    platform::WindowId window = platform::kNoWindow;
    platform::MessageId message = 0;
    std::string address; // as fetched: whole
    std::string extra;   // the window's own text, handed back with the page
    std::string reply;   // the page's text, once the message has arrived
    uint64_t sequence = 0;
    std::atomic<bool> cancel{false};
    std::atomic<bool> finished{false};
};

// Runs each fetch on a worker of its own. A fetch that fails, is refused by the server or is
// cancelled posts nothing: the waiting window keeps its state rather than show half a page.
class AsyncFetch {
public:
    // The largest page taken; a longer one counts as failed.
    static constexpr std::size_t kMaxReplySize = 16 * 1024 * 1024;

    // siteAddress: the portal's site address, which paths are fetched under.
    AsyncFetch(PortalClient& client, std::string siteAddress)
        : m_client(client), m_siteAddress(std::move(siteAddress)) {}
    AsyncFetch(const AsyncFetch&) = delete;
    AsyncFetch& operator=(const AsyncFetch&) = delete;

    // UI thread: fetches the address (the site address + path unless wholeAddress) for the
    // window. Every request gets the next sequence number of the run.
    std::shared_ptr<AsyncFetchRequest> start(platform::WindowId window, platform::MessageId message,
                                             std::string address, std::string extra, bool wholeAddress);

private:
    PortalClient& m_client;
    std::string m_siteAddress;
    uint64_t m_sequence = 0;
    // Destroyed first: cancels every running fetch and waits for the workers.
    FetchWorkers<AsyncFetchRequest, &AsyncFetchRequest::cancel> m_workers;
};

} // namespace tolva
