/*
 * Moves a request's outcome from the worker to the UI thread: Deliver posts it to the sink's own
 * receiver, and onMessage, run by the UI loop, shows any error box and then posts the reply
 * message with the tag to the window.
 */
#include "portal/ReplySink.h"

#include "ids/LanguageResources.h"

namespace tolva {

ReplySink::ReplySink(platform::UiLoop& loop, platform::MessageBox& messageBox,
                     const platform::LanguageStrings& strings)
    : m_loop(loop), m_messageBox(messageBox), m_strings(strings), m_self(loop.attach(*this)) {}

// Clears the shared alive flag before detaching, so an onMessage still inside its error box sees
// that the sink is gone.
ReplySink::~ReplySink() {
    *m_alive = false;
    m_loop.detach(m_self);
}

void ReplySink::Deliver(platform::MessageId message, bool failed, std::string errorText) {
    platform::Message outcome;
    outcome.payload = platform::makePayload(Outcome{message, failed, std::move(errorText)});
    m_loop.post(m_self, std::move(outcome));
}

void ReplySink::onMessage(platform::Message& message) {
    Outcome* outcome = message.payloadAs<Outcome>();
    // Once the window is gone the outcome is dropped: no box, no reply, and the tag stays.
    if (!outcome || !m_loop.exists(m_window))
        return;
    if (outcome->failed && m_rewrite)
        outcome->errorText = m_rewrite(std::move(outcome->errorText));
    if (outcome->failed && !outcome->errorText.empty()) {
        std::string text = std::move(outcome->errorText);
        if (text == "Invalid Id" || text.starts_with("Server error"))
            text = m_strings.string(language_string::kInvalidAccount);
        // Kept in locals, since the box's own loop may destroy the sink.
        std::shared_ptr<bool> alive = m_alive;
        platform::MessageId reply = outcome->message;
        m_messageBox.show(m_window, text, m_strings.string(language_string::kPortalErrorCaption),
                          platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Information);
        // The box ran a loop of its own, in which the window (and this sink with it) may have
        // been closed.
        if (*alive && m_loop.exists(m_window))
            Post(reply);
        return;
    }
    Post(outcome->message);
}

void ReplySink::Post(platform::MessageId message) {
    if (message > 0) {
        platform::Message reply;
        reply.id = message;
        reply.wparam = m_tag;
        m_loop.post(m_window, std::move(reply));
    }
    // The tag is cleared even when no message is posted.
    m_tag = 0;
}

} // namespace tolva
