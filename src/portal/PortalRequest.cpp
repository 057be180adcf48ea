/*
 * Runs one portal request at a time on a worker thread: Start stores it and launches Run, which
 * connects, sends, reads the reply and ends in finish. finish clears the busy flag, closes any
 * progress notice, hands the outcome to the sink unless cancelled, and then sets the client's
 * completion event that Start may be waiting on. Sink and notice each have a mutex because the UI
 * thread may detach or drop them while the worker delivers.
 */
#include "portal/PortalRequest.h"

#include "ids/LanguageResources.h"
#include "portal/EnsureConnected.h"
#include "portal/HttpExchange.h"
#include "portal/OpenInternet.h"
#include "portal/PortalClient.h"
#include "portal/ReplySink.h"
#include "portal/Send.h"

#include <array>
#include <chrono>
#include <thread>

namespace tolva {

PortalRequest::PortalRequest(PortalClient& client) : m_client(client), m_root(OpenInternet(client)) {}

PortalRequest::~PortalRequest() {
    // Cancelling first makes the send and read loops stop early, and clearing the sink under its
    // mutex keeps finish from delivering to a window that is going away; only then is the worker
    // joined.
    m_cancel = true;
    {
        std::lock_guard lock(m_sinkMutex);
        m_sink = nullptr;
    }
    if (m_worker.joinable())
        m_worker.join();
}

void PortalRequest::SetSink(ReplySink* sink) {
    std::lock_guard lock(m_sinkMutex);
    m_sink = sink;
    // A detached sink also cancels, so the worker stops reading and finish delivers nothing.
    if (!sink)
        m_cancel = true;
}

void PortalRequest::Start(std::string path, std::string verb, std::string formData,
                          platform::MessageId replyMessage, bool showProgress) {
    // The previous worker has delivered its reply already; at most it is still on its way out.
    if (m_worker.joinable())
        m_worker.join();

    m_path = std::move(path);
    m_verb = std::move(verb);
    m_formData = std::move(formData);
    m_replyMessage = replyMessage;
    m_busy = true;
    m_cancel = false;

    platform::ManualResetEvent& completed = m_client.requestCompleted();
    // Reset before the worker starts, so the wait below cannot return on the previous request's
    // signal.
    completed.reset();
    m_worker = std::thread([this] { Run(); });
    if (!showProgress)
        return;

    // A request that ends within the 3 seconds sets the event and has already cleared m_busy, so
    // no notice is made.
    completed.waitFor(kProgressDelay);
    std::shared_ptr<platform::RequestProgressNotice> notice;
    {
        std::lock_guard lock(m_noticeMutex);
        // finish clears m_busy and closes m_notice under this same mutex, so either it finds the
        // notice and closes it or this sees the request ended and makes none.
        if (m_busy)
            notice = m_notice = m_client.progressNotices().make();
    }
    if (!notice)
        return;
    platform::WindowId owner = platform::kNoWindow;
    {
        std::lock_guard lock(m_sinkMutex);
        if (m_sink)
            owner = m_sink->window();
    }
    const platform::LanguageStrings& strings = m_client.strings();
    // run returns once the notice is closed; its result counts as the user's cancel.
    bool cancelled = notice->run(owner, strings.string(language_string::kRequestInProgress),
                                 strings.string(language_string::kNoticeCaption));
    {
        std::lock_guard lock(m_noticeMutex);
        m_notice.reset();
    }
    if (cancelled)
        m_cancel = true;
}

// Worker thread.
void PortalRequest::Run() {
    m_failed = false;
    m_errorText.clear();
    m_reply.clear();
    m_parts = {};

    // With message 0 the sink still shows this error, but no reply message reaches the window.
    if (!m_root) {
        m_errorText = "Connection is not available";
        m_failed = true;
        finish(0);
        return;
    }

    std::string errorText;
    if (!EnsureConnected(m_client, errorText, false)) {
        m_failed = true;
        m_errorText = errorText;
    } else {
        PortalHost portal = m_client.host();
        // The object is the path with the form data after "?"; the portal's host fills in only
        // when the address names none, while the port is always the portal's.
        HttpExchange exchange = HttpExchange::forAddress(m_root.get(), m_path + "?" + m_formData);
        if (exchange.host.empty())
            exchange.host = portal.host;
        exchange.port = portal.port;
        if (!Send(exchange, m_client, &m_cancel)) {
            m_failed = true;
            m_errorText = exchange.errorText;
        } else {
            readReply(*exchange.request);
        }
        exchange.Close();
    }
    // A cancel overrides any outcome: failed with no text, and finish then delivers nothing.
    if (m_cancel) {
        m_failed = true;
        m_errorText.clear();
    }
    finish(m_replyMessage);
}

// Worker thread.
void PortalRequest::readReply(platform::HttpRequest& request) {
    enum class End { Complete, NotOk, TooLarge, Broken } end = End::Complete;
    std::string brokenBecause;
    std::array<char, kChunkSize> chunk;
    while (!m_cancel) {
        std::ptrdiff_t got = request.read(chunk.data(), chunk.size());
        if (got < 0) {
            end = End::Broken;
            brokenBecause = request.lastFailure().text;
            break;
        }
        if (got == 0)
            break;
        // Checked before appending, so the reply never grows past kMaxReplySize, 16 MB.
        if (m_reply.size() + static_cast<std::size_t>(got) > kMaxReplySize) {
            end = End::TooLarge;
            break;
        }
        m_reply.append(chunk.data(), static_cast<std::size_t>(got));
        // A reply that is not "OK" is not worth reading further.
        if (!PortalReply::mayBeOk(m_reply)) {
            end = End::NotOk;
            break;
        }
    }
    // A reply that ended before showing "OK", an empty one among them, is a failure too.
    if (end == End::Complete && !PortalReply::isOk(m_reply))
        end = End::NotOk;

    switch (end) {
    case End::Complete:
        // Only a complete "OK" reply leaves m_failed false; every other end falls through to set
        // it.
        m_parts = PortalReply::locate(m_reply);
        return;
    case End::NotOk:
        m_errorText = PortalReply::failureText(m_reply, m_client.strings());
        break;
    case End::TooLarge:
        m_errorText = "The portal's reply is larger than " + std::to_string(kMaxReplySize / (1024 * 1024)) +
                      " MB and was not read.";
        break;
    case End::Broken:
        // A reply cut short is not taken for a complete one.
        m_errorText = "The connection broke while the reply was read (" + brokenBecause + ").";
        break;
    }
    m_failed = true;
}

// Worker thread. The request stops being busy before its reply is posted: a window
// that handles the reply (and enables its buttons again) may start the next request at
// once, and a Busy() still true then would drop that click without a word.
void PortalRequest::finish(platform::MessageId message) {
    {
        std::lock_guard lock(m_noticeMutex);
        m_busy = false;
        if (m_notice)
            m_notice->close();
    }
    {
        std::lock_guard lock(m_sinkMutex);
        if (!m_cancel && m_sink)
            m_sink->Deliver(message, m_failed, m_errorText);
    }
    // Set last, once the outcome has been handed over, to wake Start if it is still waiting.
    m_client.requestCompleted().set();
}

} // namespace tolva
