#pragma once

#include "platform/Internet.h"
#include "platform/TemplateDialog.h"

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

namespace tolva::platform {

struct Credentials {
    std::string user;
    std::string password;
};

// The language's credentials dialog: its template and look, and which of its controls holds
// the user name and the password.
struct CredentialsTemplate {
    DialogTemplate layout;
    DialogLook look;
    int userControl = 0;
    int passwordControl = 0;
};

// Asks the user for a user name and password after a server or proxy refused a request.
class CredentialsDialog {
public:
    virtual ~CredentialsDialog() = default;
    // Any thread: shows the dialog (on the user-interface thread) prefilled with user and blocks
    // until the user answers. Nothing when the user cancels, or when *cancel becomes true first.
    virtual std::optional<Credentials> ask(CredentialKind kind, std::string_view user,
                                           const std::atomic<bool>* cancel) = 0;
};

} // namespace tolva::platform
