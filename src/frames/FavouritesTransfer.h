#pragma once

#include "platform/LanguageStrings.h"
#include "platform/ManualResetEvent.h"
#include "platform/MessageBox.h"
#include "platform/RequestProgressNotice.h"
#include "platform/Result.h"
#include "platform/Shell.h"
#include "platform/UiLoop.h"
#include "platform/Window.h"
#include "portal/BookmarkFile.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace tolva {

class CurrentAccount;
class PortalClient;

// Moves favourites between the portal and bookmark files (the Netscape format Firefox and
// Chromium read and write) or the user's folder of Internet Shortcuts:
//
//   export: the whole own tree, read category by category -> a file the user picks
//   import: a file the user picks, or the shortcut folder  -> a category of the portal,
//           in one request (all or nothing on the server)
//
// The reading and sending run on a worker; the window stays usable behind a progress notice
// with a Cancel button, and the outcome is said in a box. One transfer runs at a time.
// UI thread only, except where a function says otherwise.
class FavouritesTransfer : private platform::MessageReceiver {
public:
    struct Services {
        platform::Shell& shell;
        platform::UiLoop& loop;
        platform::MessageBox& messageBox;
        const platform::LanguageStrings& language;
        PortalClient& portal;
        CurrentAccount& account;
        std::string servletPath;
        // The window the choosers and boxes stand over.
        std::function<platform::Window*()> ownerWindow;
        std::function<platform::WindowId()> owner;
        // Entries went into the portal's category (0: the top level).
        std::function<void(int category)> imported;
    };

    explicit FavouritesTransfer(Services services);
    ~FavouritesTransfer() override;
    FavouritesTransfer(const FavouritesTransfer&) = delete;
    FavouritesTransfer& operator=(const FavouritesTransfer&) = delete;

    // Asks for a file and saves the whole own tree to it.
    void exportToFile();
    // Asks for a bookmark file and adds it to the portal's category (0: the top level).
    void importFile(int category);
    // Adds the user's shortcut folder to the top level; when that folder holds no shortcut,
    // asks for a bookmark file instead.
    void importLocalFavourites();
    // A portal page's Importexportfavorites: import = the local favourites into the portal,
    // export = the portal's favourites to a file. Runs after the page's call has returned.
    void fromPage(bool import);

    bool busy() const { return m_worker.joinable(); }

    // The file the export offers: its name in the user's documents.
    static std::string suggestedFileName(const platform::LanguageStrings& language);

private:
    struct Outcome;
    void onMessage(platform::Message& message) override;
    void notice(int textId);
    bool mayStart();
    // Runs `job` on the worker and shows the notice until it ends or is cancelled.
    void start(int noticeText, std::function<Outcome(const std::atomic<bool>&)> job);
    void finished(Outcome& outcome);
    void importEntries(int category, std::function<Result<BookmarkFile>()> read);

    Services m_services;
    platform::WindowId m_self;
    std::thread m_worker;
    std::atomic<bool> m_cancel{false};
    std::shared_ptr<platform::RequestProgressNotice> m_notice;
    // Set while the notice is shown: an outcome that arrives then waits until it closes.
    bool m_inNotice = false;
    std::unique_ptr<Outcome> m_waitingOutcome;
};

} // namespace tolva
