/*
 * Runs the account dialogs for the frame's commands and, after every sign-in, registration,
 * account change or taken login reply, gives the browser's cookies the portal client's session.
 * Signing out runs on a worker thread: every dialog first waits for it, and the destructor asks it
 * to stop through m_cancel and then joins it.
 */
#include "app/AccountDialogRunner.h"

#include "app/AccountDialog.h"
#include "app/HomePageDialog.h"
#include "app/LoginDialog.h"
#include "ids/ControlIds.h"
#include "platform/Log.h"
#include "portal/CurrentAccount.h"
#include "portal/PortalRequest.h"
#include "portal/PortalSession.h"
#include "portal/SignOut.h"

namespace tolva {

AccountDialogRunner::AccountDialogRunner(platform::DialogEnvironment environment, AccountServices services,
                                         platform::BrowserCookies* browser, std::string logoutPath)
    : m_environment(std::move(environment)), m_services(std::move(services)), m_browser(browser),
      m_logoutPath(std::move(logoutPath)) {}

AccountDialogRunner::~AccountDialogRunner() {
    // SignOutOfPortal() is given this flag, so setting it before the join lets the sign-out give
    // up early.
    m_cancel = true;
    waitForSignOut();
}

platform::DialogEnvironment AccountDialogRunner::environmentFor(platform::WindowId owner) const {
    platform::DialogEnvironment environment = m_environment;
    // kNoWindow keeps the owner the runner was built with.
    if (owner != platform::kNoWindow)
        environment.owner = owner;
    return environment;
}

AccountDialogs::SignIn AccountDialogRunner::showLogin(platform::WindowId owner) {
    // A sign-out still on its way could end the session this sign-in is about to start.
    waitForSignOut();
    const platform::DialogEnvironment environment = environmentFor(owner);
    const int result = LoginDialog(environment, m_services).run();
    if (result == platform::SkinnedDialog::kOk) {
        shareSession();
        return SignIn::SignedIn;
    }
    // The login dialog ends with the register control's id when the user asks to register; only
    // then does the registration dialog run.
    if (result != login_control::kRegister)
        return SignIn::Cancelled;
    if (AccountDialog(environment, m_services, false).run() != platform::SkinnedDialog::kOk)
        return SignIn::Cancelled;
    shareSession();
    return SignIn::Registered;
}

bool AccountDialogRunner::showAccount(platform::WindowId owner) {
    waitForSignOut();
    // The signed-in user changes the account: an e-mail address is not insisted on until the
    // portal has answered.
    m_services.account.setEmailRequired(false);
    const bool changed =
        AccountDialog(environmentFor(owner), m_services, true).run() == platform::SkinnedDialog::kOk;
    // Set again whatever the dialog's result.
    m_services.account.setEmailRequired(true);
    if (changed)
        shareSession();
    return changed;
}

void AccountDialogRunner::signOut() {
    // The local account is signed out at once; the portal is told afterwards on the thread.
    m_services.account.signOut();
    // Assigning to a std::thread that is still joinable calls std::terminate, so the previous
    // sign-out is joined first.
    waitForSignOut();
    m_cancel = false;
    // Set before the thread starts, with m_cancel cleared, so signingOut() is true from the moment
    // this returns until the thread ends.
    m_signingOut = true;
    // The thread uses this object; the destructor's join keeps it alive until the thread is done.
    m_signOut = std::thread([this] {
        Status ended = SignOutOfPortal(m_services.portal, m_logoutPath, &m_cancel);
        if (!ended.ok())
            platform::logLine("the portal session was not ended: " + ended.error());
        m_signingOut = false;
    });
}

bool AccountDialogRunner::showHomePage(platform::WindowId owner) {
    return HomePageDialog(environmentFor(owner), m_services.settings).run() == platform::SkinnedDialog::kOk;
}

void AccountDialogRunner::takeLoginReply(const PortalRequest& reply, std::string_view sentPassword) {
    AccountState state =
        AccountState::fromLoginReply(reply.Body(), reply.SecondSection(), sentPassword, sentPassword);
    // The remember choice comes from the current account, not from the reply.
    state.remember = m_services.account.get().remember;
    m_services.account.set(std::move(state));
    shareSession();
}

void AccountDialogRunner::shareSession() {
    // With no browser there are no pages to share the session with.
    if (!m_browser)
        return;
    SharePortalSession(m_services.portal, *m_browser, [](bool shared) {
        if (!shared)
            platform::logLine("the browser's pages do not share the portal session");
    });
}

void AccountDialogRunner::waitForSignOut() {
    if (m_signOut.joinable())
        m_signOut.join();
}

} // namespace tolva
