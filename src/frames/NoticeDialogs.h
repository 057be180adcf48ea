#pragma once

#include "frames/FrameDialogs.h"
#include "platform/LanguageStrings.h"
#include "platform/MessageBox.h"
#include "platform/UiLoop.h"

#include <functional>

namespace tolva {

class AccountDialogs;
class CurrentAccount;
class MessengerLaunch;
class HistoryRecorder;
class HistoryWindow;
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
    std::string accountUserId() const override;
    DialogResult login() override;
    DialogResult account() override;
    void signOut() override;
    DialogResult homePage() override;
    void takeLoginReply(const PortalRequest& reply, std::string_view sentPassword) override;
    DialogResult preferences() override;
    // Runs the preferences dialog over the window given; true when the user stored them.
    void setPreferences(std::function<bool(platform::WindowId owner)> run) { m_preferences = std::move(run); }

    // The messenger launchers and the companion programs' questions at close.
    void setMessengers(MessengerLaunch* messengers) { m_messengers = messengers; }
    void messenger(int item) override;
    void closeCompanions() override;

    // The history: the window the "histo" command opens and what records the pages.
    void useHistory(HistoryWindow* window, HistoryRecorder* recorder) {
        m_history = window;
        m_recorder = recorder;
    }
    void history() override;
    void pageFinished(const std::string& url, const std::string& title) override;

    // Making the program the default browser, and whether it is one.
    void useDefaultBrowser(std::function<void()> make, std::function<bool()> test) {
        m_makeDefault = std::move(make);
        m_isDefault = std::move(test);
    }
    void makeDefaultBrowser() override;
    bool isDefaultBrowser() const override { return m_isDefault && m_isDefault(); }

    // The toolbar customisation dialog.
    using ToolbarDialogRunner = std::function<DialogResult(SkinLayout&, int toolbarBar, int otherBar)>;
    void useToolbarDialog(ToolbarDialogRunner run) { m_toolbarDialog = std::move(run); }
    DialogResult customiseToolbar(SkinLayout& layout, int toolbarBar, int otherBar) override;

    // The online favourites pane, once the frame it lives in exists.
    void setFavourites(FavouritesPane* pane) { m_favourites = pane; }
    bool openFavourites() override;
    void closeFavourites() override;
    bool favouritesOpen() const override;
    void refreshFavourites() override;
    void addFavourite(const std::string& url, const std::string& title) override;
    std::vector<platform::MenuEntry> favouritesMenu() const override;
    std::optional<std::string> favouritesMenuAddress(uint32_t id) const override;

private:
    AccountDialogs& m_account;
    const CurrentAccount& m_current;
    std::function<bool(platform::WindowId owner)> m_preferences;
    MessengerLaunch* m_messengers = nullptr;
    HistoryWindow* m_history = nullptr;
    HistoryRecorder* m_recorder = nullptr;
    std::function<void()> m_makeDefault;
    std::function<bool()> m_isDefault;
    ToolbarDialogRunner m_toolbarDialog;
    FavouritesPane* m_favourites = nullptr;
};

} // namespace tolva
