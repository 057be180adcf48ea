#pragma once

#include "app/AccountServices.h"
#include "platform/SkinnedDialog.h"
#include "portal/PortalRequest.h"
#include "portal/ReplySink.h"

#include <string>

namespace tolva {

// Registers a new portal account, or changes the signed-in one: in existing-account mode the
// first press signs in with user id and password, and after a good reply the repeated
// password, hint and e-mail open and the second press sends the changes.
//
// run(): 1 registered or updated; 2 cancelled.
class AccountDialog : public platform::SkinnedDialog {
public:
    AccountDialog(const platform::DialogEnvironment& environment, AccountServices services,
                  bool existingAccount);
    ~AccountDialog() override;

    // The kinds of request the dialog sends.
    enum class Kind { None, Register, SignIn, Update };

protected:
    void onInit() override;
    void onCommand(int commandId) override;
    void onPosted(platform::Message& message) override;
    void onHelp(int controlId) override;

private:
    void submit();
    void reply();

    AccountServices m_services;
    bool m_existing;
    bool m_updatePhase = false;
    Kind m_kind = Kind::None;
    std::string m_userId;
    std::string m_password;
    std::string m_hint;
    std::string m_email;
    ReplySink m_sink;
    PortalRequest m_request;
};

} // namespace tolva
