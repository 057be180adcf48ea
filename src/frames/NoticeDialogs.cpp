/*
 * Gives the frame one dialog interface. Each request is routed to an optional collaborator:
 * account dialogs, preferences, the messenger launcher, history, favourites, or the toolbar
 * dialog. When a collaborator is absent, the request falls back to the NoticeDialogs behaviour,
 * which is usually a "not available" notice or the base-class method. notAvailable shows an
 * information box with an Ok button, using built-in English text when the language package has no
 * such string.
 */
#include "frames/NoticeDialogs.h"

#include "frames/FavouritesPane.h"
#include "frames/HistoryRecorder.h"
#include "frames/HistoryWindow.h"
#include "frames/MessengerLaunch.h"
#include "ids/LanguageResources.h"
#include "portal/AccountDialogs.h"
#include "portal/CurrentAccount.h"

namespace tolva {

void NoticeDialogs::notAvailable() {
    std::string text = m_language.string(language_string::kNotAvailableYet);
    if (text.empty())
        text = "This feature is not available yet.";
    m_box.show(owner(), text, m_language.string(language_string::kNoticeCaption),
               platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Information);
}

bool AccountFrameDialogs::loggedIn() const {
    return m_current.signedIn();
}

std::string AccountFrameDialogs::accountUserId() const {
    return m_current.get().userId;
}

// Only a cancelled sign-in counts as Cancelled; every other outcome reports Done.
DialogResult AccountFrameDialogs::login() {
    // A registration chosen in the sign-in dialog has already run the account
    // dialog: either way the user is now signed in.
    return m_account.showLogin(owner()) == AccountDialogs::SignIn::Cancelled ? DialogResult::Cancelled
                                                                             : DialogResult::Done;
}

DialogResult AccountFrameDialogs::account() {
    return m_account.showAccount(owner()) ? DialogResult::Done : DialogResult::Cancelled;
}

void AccountFrameDialogs::signOut() {
    m_account.signOut();
}

void AccountFrameDialogs::takeLoginReply(const PortalRequest& reply, std::string_view sentPassword) {
    m_account.takeLoginReply(reply, sentPassword);
}

DialogResult AccountFrameDialogs::preferences() {
    // With no preferences callback, the result is whatever unavailable() reports.
    if (!m_preferences)
        return unavailable();
    return m_preferences(owner()) ? DialogResult::Done : DialogResult::Cancelled;
}

DialogResult AccountFrameDialogs::homePage() {
    return m_account.showHomePage(owner()) ? DialogResult::Done : DialogResult::Cancelled;
}

void AccountFrameDialogs::messenger(int item) {
    // Both branches are void calls. The item number is passed on unchanged as the command.
    m_messengers ? m_messengers->launch(static_cast<uint32_t>(item)) : NoticeDialogs::messenger(item);
}

void AccountFrameDialogs::closeCompanions() {
    if (m_messengers)
        m_messengers->closeCompanions();
}

void AccountFrameDialogs::history() {
    // The notice appears both when there is no history window and when show returns false.
    if (!m_history || !m_history->show(owner()))
        notAvailable();
}

void AccountFrameDialogs::makeDefaultBrowser() {
    if (m_makeDefault)
        m_makeDefault();
    else
        notAvailable();
}

DialogResult AccountFrameDialogs::customiseToolbar(SkinLayout& layout, int toolbarBar, int otherBar) {
    // With no toolbar dialog, the result is whatever unavailable() reports.
    return m_toolbarDialog ? m_toolbarDialog(layout, toolbarBar, otherBar) : unavailable();
}

void AccountFrameDialogs::pageFinished(const std::string& url, const std::string& title) {
    // Without a recorder, finished pages are not recorded.
    if (m_recorder)
        m_recorder->pageFinished(url, title);
}

bool AccountFrameDialogs::openFavourites() {
    return m_favourites ? m_favourites->open() : NoticeDialogs::openFavourites();
}

void AccountFrameDialogs::closeFavourites() {
    if (m_favourites)
        m_favourites->close();
}

bool AccountFrameDialogs::favouritesOpen() const {
    // Reports false when there is no favourites pane.
    return m_favourites && m_favourites->isOpen();
}

void AccountFrameDialogs::refreshFavourites() {
    m_favourites ? m_favourites->refresh() : NoticeDialogs::refreshFavourites();
}

void AccountFrameDialogs::addFavourite(const std::string& url, const std::string& title) {
    m_favourites ? m_favourites->add(url, title) : NoticeDialogs::addFavourite(url, title);
}

std::vector<platform::MenuEntry> AccountFrameDialogs::favouritesMenu() const {
    // Without a pane, the menu is empty and no address resolves.
    return m_favourites ? m_favourites->favouritesMenu() : std::vector<platform::MenuEntry>{};
}

std::optional<std::string> AccountFrameDialogs::favouritesMenuAddress(uint32_t id) const {
    return m_favourites ? m_favourites->favouritesMenuAddress(id) : std::nullopt;
}

} // namespace tolva
