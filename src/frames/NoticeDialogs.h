#pragma once

#include "frames/FrameDialogs.h"
#include "platform/LanguageStrings.h"
#include "platform/MessageBox.h"
#include "platform/UiLoop.h"

#include <functional>

namespace tolva {

class AccountDialogs;
class CurrentAccount;
class FavouritesPane;

// The frame's dialogs before the program hands it real ones: every command
// whose feature is missing says so in a message box over the frame.
class NoticeDialogs : public FrameDialogs {
public:
    // `owner` names the window the notices stand over when they open (the
    // frame may not have one yet when this is made).
    NoticeDialogs(platform::MessageBox& box, const platform::LanguageStrings& language,
                  std::function<platform::WindowId()> owner)
        : m_box(box), m_language(language), m_owner(std::move(owner)) {}
    void notAvailable() override;

protected:
    platform::WindowId owner() const { return m_owner ? m_owner() : platform::kNoWindow; }

private:
    platform::MessageBox& m_box;
    const platform::LanguageStrings& m_language;
    std::function<platform::WindowId()> m_owner;
};

// The frame's dialogs with the portal account's: signing in (and registering
// from there), the account, signing out and the home page go to the account
// dialogs; the rest still says it is not available.
class AccountFrameDialogs : public NoticeDialogs {
public:
    AccountFrameDialogs(platform::MessageBox& box, const platform::LanguageStrings& language,
                        std::function<platform::WindowId()> owner, AccountDialogs& account,
                        const CurrentAccount& current)
        : NoticeDialogs(box, language, std::move(owner)), m_account(account), m_current(current) {}

    bool loggedIn() const override;
    DialogResult login() override;
    DialogResult account() override;
    void signOut() override;
    DialogResult homePage() override;
    void takeLoginReply(const PortalRequest& reply, std::string_view sentPassword) override;

    // The online favourites pane, once the frame it lives in exists.
    void setFavourites(FavouritesPane* pane) { m_favourites = pane; }
    bool openFavourites() override;
    void closeFavourites() override;
    bool favouritesOpen() const override;
    void refreshFavourites() override;
    void addFavourite(const std::string& url, const std::string& title) override;

private:
    AccountDialogs& m_account;
    const CurrentAccount& m_current;
    FavouritesPane* m_favourites = nullptr;
};

} // namespace tolva
