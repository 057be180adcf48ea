#pragma once

#include "platform/Internet.h"
#include "platform/RequestProgressNotice.h"
#include "platform/UiLoop.h"
#include "portal/PortalReply.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace tolva {

class PortalClient;
class ReplySink;

// One window's channel to the portal: it runs one request at a time on a worker thread of its
// own and hands the outcome to the window's ReplySink, which posts the reply message.
//
//   Start (UI thread) --> Run (worker): connect, send, read the reply in chunks, check the
//                                       envelope --> sink.Deliver --> reply message
//
// Destroying it (or detaching the sink) cancels a running request; a cancelled request never
// reaches its window.
class PortalRequest {
public:
    // Replies are read in chunks of this size...
    static constexpr std::size_t kChunkSize = 1000;
    // ...and a reply longer than this fails: a broken or hostile server cannot exhaust memory.
    static constexpr std::size_t kMaxReplySize = 16 * 1024 * 1024;
    // How long Start waits for a request before it shows the progress notice.
    static constexpr std::chrono::milliseconds kProgressDelay{3000};

    // UI thread. Opens the root session.
    explicit PortalRequest(PortalClient& client);
    // UI thread. Cancels a running request and waits for its worker to end.
    ~PortalRequest();
    PortalRequest(const PortalRequest&) = delete;
    PortalRequest& operator=(const PortalRequest&) = delete;

    // UI thread: the sink that receives the outcome; null detaches it and cancels a running
    // request.
    void SetSink(ReplySink* sink);

    // UI thread: sends formData to path (the portal's servlet path, or any address) on a worker
    // thread and returns; the outcome arrives as replyMessage at the sink's window. With
    // showProgress, waits up to 3 seconds for the request and then shows the progress notice
    // until it ends, or until the user cancels it. Not to be called while Busy().
    void Start(std::string path, std::string verb, std::string formData, platform::MessageId replyMessage,
               bool showProgress);

    // Whether a request is running.
    bool Busy() const { return m_busy.load(); }

    // The outcome, to be read once the reply message has arrived.
    bool Failed() const { return m_failed; }
    const std::string& ErrorText() const { return m_errorText; }
    // The body of an "OK" reply, and the part of it after the first section.
    std::string_view Body() const { return std::string_view(m_reply).substr(m_parts.bodyOffset); }
    std::string_view SecondSection() const { return std::string_view(m_reply).substr(m_parts.sectionEnd); }
    std::string_view FirstSection() const {
        return std::string_view(m_reply).substr(m_parts.bodyOffset, m_parts.sectionEnd - m_parts.bodyOffset);
    }
    // The whole reply as received.
    std::string_view Reply() const { return m_reply; }

private:
    // Worker thread.
    void Run();
    void readReply(platform::HttpRequest& request);
    void finish(platform::MessageId message);

    PortalClient& m_client;
    std::unique_ptr<platform::InternetSession> m_root;
    std::thread m_worker;

    // Set by Start before the worker starts; read by the worker.
    std::string m_path;
    std::string m_verb;
    std::string m_formData;
    platform::MessageId m_replyMessage = 0;

    // Written by the worker, read once the reply message arrives.
    std::string m_reply;
    PortalReply m_parts;
    std::string m_errorText;
    bool m_failed = false;

    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_cancel{false};

    // Guards the sink while the worker hands the outcome over.
    std::mutex m_sinkMutex;
    ReplySink* m_sink = nullptr;
    // Guards the progress notice while it is shown.
    std::mutex m_noticeMutex;
    std::shared_ptr<platform::RequestProgressNotice> m_notice;
};

} // namespace tolva
