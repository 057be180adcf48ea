#pragma once

#include "platform/CredentialsDialog.h"

#include <memory>
#include <mutex>
#include <thread>

namespace tolva::platform {

// The credentials dialog: the language's template in the skinned look once the language is
// known (useTemplate), a plain GTK dialog with a user name and a password field before. Requests
// ask from their worker threads; the dialog itself always runs on the user-interface thread,
// the one that constructed this object.
class GtkCredentialsDialog : public CredentialsDialog {
public:
    GtkCredentialsDialog() : m_uiThread(std::this_thread::get_id()) {}

    std::optional<Credentials> ask(CredentialKind kind, std::string_view user,
                                   const std::atomic<bool>* cancel) override;

    // UI thread: later questions use this template.
    void useTemplate(CredentialsTemplate layout);

private:
    std::thread::id m_uiThread;
    // Set on the UI thread, read by the threads that ask.
    std::mutex m_templateMutex;
    std::shared_ptr<const CredentialsTemplate> m_template;
};

} // namespace tolva::platform
