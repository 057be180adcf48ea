#pragma once

#include "platform/Menu.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolva {

class PortalRequest;
class SkinLayout;

// What came of a dialog the frame ran.
enum class DialogResult {
    Done,        // the user confirmed (signed in, saved)
    Cancelled,   // the user cancelled
    Register,    // the sign-in dialog: the user chose to register instead
    Unavailable, // the dialog is not part of this build yet (a notice said so)
};

// The dialogs, panes and helpers the main frame's commands open, which other
// parts of the program provide: sign-in and account, the home page options,
// the online favourites, history, the skin and language choosers and
// downloads, messengers, web mail and the toolbar customisation. Each
// function's default shows the "not available yet" notice (notAvailable) and
// reports Unavailable or false, so a command is never a silent no-op; the
// program hands the frame a subclass that overrides what it has.
// UI thread only.
class FrameDialogs {
public:
    virtual ~FrameDialogs() = default;

    // Tells the user that the command's feature is not available yet.
    virtual void notAvailable() = 0;

    // --- Account -----------------------------------------------------------------
    virtual bool loggedIn() const { return false; }
    // Whether a login is stored for automatic sign-in.
    virtual bool hasStoredLogin() const { return false; }
    virtual DialogResult login() { return unavailable(); }
    // The account's user id as portal requests send it (empty when signed out).
    virtual std::string accountUserId() const { return {}; }
    virtual DialogResult account() { return unavailable(); }
    // Forgets the signed-in account.
    virtual void signOut() { notAvailable(); }
    // The frame's own sign-in (a login link on a page) succeeded: its reply
    // becomes the program's account.
    virtual void takeLoginReply(const PortalRequest& /*reply*/, std::string_view /*sentPassword*/) {}
    // The home page options (dialog 330).
    virtual DialogResult homePage() { return unavailable(); }
    // The browser's preferences ("internet options"): home page, proxy, popup
    // blocker, clearing the page cache and the cookies.
    virtual DialogResult preferences() { return unavailable(); }

    // --- Panes and windows ----------------------------------------------------------
    // Opens the online favourites pane; false when it cannot be shown.
    virtual bool openFavourites() { return unavailable() == DialogResult::Done; }
    virtual void closeFavourites() {}
    virtual bool favouritesOpen() const { return false; }
    virtual void refreshFavourites() { notAvailable(); }
    // Adds a page to the online favourites.
    virtual void addFavourite(const std::string& /*url*/, const std::string& /*title*/) { notAvailable(); }
    // The favourites menu (3584 + n) built from the links the pane's tree holds, and the
    // address of one of its items.
    virtual std::vector<platform::MenuEntry> favouritesMenu() const { return {}; }
    virtual std::optional<std::string> favouritesMenuAddress(uint32_t /*id*/) const { return std::nullopt; }
    virtual void history() { notAvailable(); }
    // A top-level page finished loading in the content panel, or its title came
    // afterwards (for the history).
    virtual void pageFinished(const std::string& /*url*/, const std::string& /*title*/) {}
    virtual void webMail(bool /*startMinimised*/) { notAvailable(); }
    // Opens `url` in a new popup window.
    virtual void openWindow(const std::string& /*url*/) { notAvailable(); }
    virtual void customiseToolbar() { notAvailable(); }
    // The toolbar customisation dialog over the frame's layout: `toolbarBar`
    // is the chosen toolbar, `otherBar` the skin's other one (-1: none). Done
    // when the user pressed OK and the toolbars were rearranged.
    virtual DialogResult customiseToolbar(SkinLayout& /*layout*/, int /*toolbarBar*/, int /*otherBar*/) {
        return unavailable();
    }
    // The messenger launchers (menu items 450..453, the "msg" button: 0).
    virtual void messenger(int /*item*/) { notAvailable(); }
    // The main window closes (primary start only): the companion programs may be closed too.
    virtual void closeCompanions() {}
    // Makes the program the default browser.
    virtual void makeDefaultBrowser() { notAvailable(); }
    virtual bool isDefaultBrowser() const { return false; }

    // --- Packages ---------------------------------------------------------------------
    // What came of a skin or language chooser: the chosen package's file name
    // (Done), or the wish to get more from the portal's gallery (getMore).
    struct PackageChoice {
        DialogResult result = DialogResult::Cancelled;
        std::string file;
        bool getMore = false;
    };
    virtual bool skinDownloadsAvailable() const { return false; }
    virtual PackageChoice skinChooser() { return {unavailable(), {}, false}; }
    virtual PackageChoice languageChooser() { return {unavailable(), {}, false}; }
    // Downloads a skin (language) package; Done once it is in place.
    virtual DialogResult downloadSkin(const std::string& /*file*/) { return unavailable(); }
    virtual DialogResult downloadLanguage(const std::string& /*file*/) { return unavailable(); }

protected:
    DialogResult unavailable() {
        notAvailable();
        return DialogResult::Unavailable;
    }
};

} // namespace tolva
