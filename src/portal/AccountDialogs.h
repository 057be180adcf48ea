#pragma once

#include "platform/UiLoop.h"

#include <string_view>

namespace tolva {

class PortalRequest;

// What the main frame's commands ask of the account dialogs. UI thread.
class AccountDialogs {
public:
    enum class SignIn { SignedIn, Registered, Cancelled };

    virtual ~AccountDialogs() = default;
    // The sign-in dialog; when the user chooses to register there, the account dialog for a new
    // account follows. On success the browser's pages share the portal session.
    virtual SignIn showLogin(platform::WindowId owner) = 0;
    // The account dialog for the signed-in account: sign in again, then change password, hint
    // and e-mail. True when the account was changed.
    virtual bool showAccount(platform::WindowId owner) = 0;
    // Forgets the sign-in at once and ends the portal session in the background.
    virtual void signOut() = 0;
    // The user's own home page. True when it was stored.
    virtual bool showHomePage(platform::WindowId owner) = 0;
    // The frame's own sign-in (the favourites pane's automatic login) succeeded: its reply
    // becomes the account, and the browser's pages share the portal session.
    virtual void takeLoginReply(const PortalRequest& reply, std::string_view sentPassword) = 0;
};

} // namespace tolva
