#pragma once

#include "app/AccountServices.h"
#include "platform/BrowserCookies.h"
#include "platform/SkinnedDialog.h"
#include "portal/AccountDialogs.h"

#include <atomic>
#include <string>
#include <thread>

namespace tolva {

// The account dialogs as the frame's commands run them: sign-in (and registration when the
// user asks for it there), editing the account, signing out and the home page. After every
// sign-in the browser engine gets the portal client's session, so the portal's pages in the
// panels are signed in as the same user.
class AccountDialogRunner : public AccountDialogs {
public:
    // `browser` may be null (no pages to share the session with); `logoutPath` is the portal's
    // sign-out page ("/z1000/logout.htm").
    AccountDialogRunner(platform::DialogEnvironment environment, AccountServices services,
                        platform::BrowserCookies* browser, std::string logoutPath);
    // Waits for a sign-out still under way (it gives up soon when asked to).
    ~AccountDialogRunner() override;
    AccountDialogRunner(const AccountDialogRunner&) = delete;
    AccountDialogRunner& operator=(const AccountDialogRunner&) = delete;

    SignIn showLogin(platform::WindowId owner) override;
    bool showAccount(platform::WindowId owner) override;
    void signOut() override;
    bool showHomePage(platform::WindowId owner) override;
    void takeLoginReply(const PortalRequest& reply, std::string_view sentPassword) override;

    // Whether a sign-out is still talking to the portal.
    bool signingOut() const { return m_signingOut.load(); }

private:
    platform::DialogEnvironment environmentFor(platform::WindowId owner) const;
    void shareSession();
    void waitForSignOut();

    platform::DialogEnvironment m_environment;
    AccountServices m_services;
    platform::BrowserCookies* m_browser;
    std::string m_logoutPath;
    std::thread m_signOut;
    std::atomic<bool> m_signingOut{false};
    std::atomic<bool> m_cancel{false};
};

} // namespace tolva
