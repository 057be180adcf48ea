#pragma once

#include "app/AccountServices.h"
#include "platform/SkinnedDialog.h"
#include "portal/PortalRequest.h"
#include "portal/ReplySink.h"
#include "settings/ProfileRecord.h"

#include <string>

namespace tolva {

// Signs in to the portal with a user id and password, which the current profile may remember
// ("remember me"). With both fields empty and a remembered sign-in, that one is used.
//
// run(): 1 signed in (the account holds the reply); 2 cancelled; login_control::kRegister when
// the user asked to register instead (the caller then runs the account dialog).
class LoginDialog : public platform::SkinnedDialog {
public:
    LoginDialog(const platform::DialogEnvironment& environment, AccountServices services);
    ~LoginDialog() override;

protected:
    void onInit() override;
    void onCommand(int commandId) override;
    void onPosted(platform::Message& message) override;

private:
    void login();
    void loginReply();
    void setBusy(bool busy);

    AccountServices m_services;
    ProfileRecord m_stored; // the current profile's record as the dialog opened
    int m_slot = -1;        // the current profile
    ReplySink m_sink;
    PortalRequest m_request;
    std::string m_comparePassword;
    std::string m_sentPassword;
    bool m_remember = false;
};

} // namespace tolva
