#pragma once

#include "platform/LanguageStrings.h"
#include "platform/MessageBox.h"
#include "platform/UiLoop.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tolva {

// The window side of portal requests, embedded in each window that sends them: it shows a
// failed request's error and posts the reply message to its window. The request's thread only
// hands the outcome over; everything that touches the window happens on the user-interface
// thread, and only while the window still exists.
class ReplySink : private platform::MessageReceiver {
public:
    // UI thread.
    ReplySink(platform::UiLoop& loop, platform::MessageBox& messageBox,
              const platform::LanguageStrings& strings);
    ~ReplySink() override;
    ReplySink(const ReplySink&) = delete;
    ReplySink& operator=(const ReplySink&) = delete;

    // UI thread: the window that receives the replies, and the value its next reply carries
    // as wParam (back to 0 after each reply).
    void setWindow(platform::WindowId window) { m_window = window; }
    platform::WindowId window() const { return m_window; }
    void setTag(uint64_t tag) { m_tag = tag; }
    // UI thread: rewrites the error text of a failed request before it is shown; an empty
    // result shows no box (the reply message still follows).
    void setErrorText(std::function<std::string(std::string)> rewrite) { m_rewrite = std::move(rewrite); }

    // Any thread: a request has ended. When it failed with a text, the text is shown in an error
    // box ("Invalid Id" and "Server error" replies as the language's own message); then, for a
    // message above 0, that message is posted to the window.
    void Deliver(platform::MessageId message, bool failed, std::string errorText);
    // UI thread: posts the message (when above 0) with the tag to the window, if it still exists.
    void Post(platform::MessageId message);

private:
    struct Outcome {
        platform::MessageId message;
        bool failed;
        std::string errorText;
    };
    // The UI-thread half of Deliver.
    void onMessage(platform::Message& message) override;

    platform::UiLoop& m_loop;
    platform::MessageBox& m_messageBox;
    const platform::LanguageStrings& m_strings;
    platform::WindowId m_self;
    platform::WindowId m_window = platform::kNoWindow;
    uint64_t m_tag = 0;
    std::function<std::string(std::string)> m_rewrite;
    // Cleared when the sink is destroyed, which may happen while its error box is open.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tolva
