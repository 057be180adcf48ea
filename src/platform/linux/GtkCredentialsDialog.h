#pragma once

#include "platform/CredentialsDialog.h"

#include <thread>

namespace tolva::platform {

// The credentials dialog as a plain GTK dialog with a user name and a password field. Requests
// ask from their worker threads; the dialog itself always runs on the user-interface thread,
// the one that constructed this object.
class GtkCredentialsDialog : public CredentialsDialog {
public:
    GtkCredentialsDialog() : m_uiThread(std::this_thread::get_id()) {}

    std::optional<Credentials> ask(CredentialKind kind, std::string_view user,
                                   const std::atomic<bool>* cancel) override;

private:
    std::thread::id m_uiThread;
};

} // namespace tolva::platform
