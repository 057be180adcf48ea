/*
 * Runs bookmark export and import on a worker thread, one job at a time, started from the UI
 * thread. exportToFile, importFile and importLocalFavourites check mayStart, ask for a file and
 * hand a job to start(). start() launches the worker and, if the job outlasts kNoticeDelay, runs a
 * progress notice whose Cancel sets m_cancel for the job to read. The worker posts its Outcome
 * back to this receiver. onMessage parks the outcome while the notice's run is still on the stack,
 * and finished() joins the worker and reports the result in a box. fromPage routes the same entry
 * points through the loop.
 */
#include "frames/FavouritesTransfer.h"

#include "ids/LanguageResources.h"
#include "ids/Messages.h"
#include "portal/BookmarkTransfer.h"
#include "portal/CurrentAccount.h"
#include "portal/LocalFavourites.h"
#include "portal/PortalClient.h"
#include "web/BrowserTexts.h"

#include <chrono>

namespace tolva {

namespace {

using platform::MessageBoxButtons;
using platform::MessageBoxIcon;

// Work that ends sooner than this shows no notice at all, so that it does not flash up.
constexpr std::chrono::milliseconds kNoticeDelay{700};

} // namespace

// The worker's result, carried in a posted message. import decides what finished() reads: links
// and file for an export, and added, skipped and category for an import.
struct FavouritesTransfer::Outcome {
    bool import = false;
    std::string error; // empty: it worked
    std::filesystem::path file;
    std::size_t links = 0;
    int added = 0;
    std::size_t skipped = 0;
    int category = 0;
};

// m_self registers this object as a message receiver; both the worker and fromPage post to it.
FavouritesTransfer::FavouritesTransfer(Services services)
    : m_services(std::move(services)), m_self(m_services.loop.attach(*this)) {}

// Detached first. The cancel flag is set and the notice closed before the join, so the job can end
// early instead of running a whole transfer.
FavouritesTransfer::~FavouritesTransfer() {
    m_services.loop.detach(m_self);
    m_cancel = true;
    if (m_notice)
        m_notice->close();
    if (m_worker.joinable())
        m_worker.join();
}

// An empty language string falls back to favourites.html.
std::string FavouritesTransfer::suggestedFileName(const platform::LanguageStrings& language) {
    std::string name = language.string(language_string::kBookmarkFileName);
    return name.empty() ? std::string("favourites.html") : name;
}

void FavouritesTransfer::notice(int textId) {
    m_services.messageBox.show(m_services.owner(), m_services.language.string(textId),
                               m_services.language.string(language_string::kNoticeCaption),
                               MessageBoxButtons::Ok, MessageBoxIcon::Information);
}

// busy() is true from start() until finished() joins the worker, so a second transfer in that span
// is refused with a notice.
bool FavouritesTransfer::mayStart() {
    if (busy()) {
        notice(language_string::kTransferRunning);
        return false;
    }
    if (!m_services.account.get().signedIn) {
        notice(language_string::kSignInForBookmarks);
        return false;
    }
    return true;
}

void FavouritesTransfer::exportToFile() {
    if (!mayStart())
        return;
    // Without an owner window nothing is asked and nothing starts.
    platform::Window* owner = m_services.ownerWindow();
    if (!owner)
        return;
    const platform::FileChoice choice{true, m_services.language.string(language_string::kExportTitle),
                                      m_services.language.string(language_string::kBookmarkFileFilter),
                                      suggestedFileName(m_services.language)};
    std::optional<std::filesystem::path> file = m_services.shell.chooseFile(*owner, choice);
    if (!file)
        return;
    PortalClient& portal = m_services.portal;
    // The servlet path, user id and chosen path are captured by value for the worker; only the
    // portal client is taken by reference.
    start(language_string::kExportingFavourites,
          [&portal, servlet = m_services.servletPath, uid = m_services.account.get().userId,
           path = *file](const std::atomic<bool>& cancel) {
              Outcome outcome;
              outcome.file = path;
              // The cancel flag is passed so the fetch can see a Cancel pressed during it.
              Result<std::vector<Bookmark>> tree = fetchFavouritesTree(portal, servlet, uid, &cancel);
              if (!tree) {
                  outcome.error = tree.error();
                  return outcome;
              }
              // The count is only reported on success; a failed save shows the error text instead.
              outcome.links = linkCount(*tree);
              if (Status saved = saveBookmarkFile(path, *tree); !saved)
                  outcome.error = saved.error();
              return outcome;
          });
}

void FavouritesTransfer::importFile(int category) {
    if (!mayStart())
        return;
    platform::Window* owner = m_services.ownerWindow();
    if (!owner)
        return;
    const platform::FileChoice choice{false,
                                      m_services.language.string(language_string::kImportTitle),
                                      m_services.language.string(language_string::kBookmarkFileFilter),
                                      {}};
    std::optional<std::filesystem::path> file = m_services.shell.chooseFile(*owner, choice);
    if (!file)
        return;
    // The file is read inside the job, so parsing happens on the worker and not on the UI thread.
    importEntries(category, [path = *file] { return loadBookmarkFile(path); });
}

void FavouritesTransfer::importLocalFavourites() {
    if (!mayStart())
        return;
    // The folder is read here on the UI thread only as a test of whether it holds anything; the
    // job reads it again on the worker.
    const std::filesystem::path folder = m_services.shell.favouritesFolder();
    // Without shortcuts of the user's own, a bookmark file (another browser's export) is the
    // local favourites to bring in.
    if (Result<BookmarkFile> local = readFavouritesFolder(folder); !local)
        return importFile(0);
    importEntries(0, [folder] { return readFavouritesFolder(folder); });
}

void FavouritesTransfer::fromPage(bool import) {
    // Posting lets the page's call return before a chooser or notice opens; wparam carries the
    // direction for onMessage.
    m_services.loop.post(m_self, {kBookmarksFromPage, import ? 1u : 0u, 0, nullptr});
}

void FavouritesTransfer::importEntries(int category, std::function<Result<BookmarkFile>()> read) {
    PortalClient& portal = m_services.portal;
    start(language_string::kImportingBookmarks,
          [&portal, category, read = std::move(read),
           uid = m_services.account.get().userId](const std::atomic<bool>& cancel) {
              Outcome outcome;
              outcome.import = true;
              outcome.category = category;
              // read() runs on the worker: either the chosen file or the shortcut folder.
              Result<BookmarkFile> file = read();
              if (!file) {
                  outcome.error = file.error();
                  return outcome;
              }
              // Kept even if the upload then fails, but finished() reports skipped entries only on
              // success.
              outcome.skipped = file->skipped;
              // Category 0 puts the entries at the top level.
              Result<int> added = uploadBookmarks(portal, uid, category, file->entries, &cancel);
              if (!added)
                  outcome.error = added.error();
              else
                  outcome.added = *added;
              return outcome;
          });
}

void FavouritesTransfer::start(int noticeText, std::function<Outcome(const std::atomic<bool>&)> job) {
    // Reset for each job, since an earlier Cancel leaves it set.
    m_cancel = false;
    m_notice = m_services.portal.progressNotices().make();
    // Shared with the worker, so the event stays valid for the worker after start() returns.
    auto done = std::make_shared<platform::ManualResetEvent>();
    // Worker thread: the notice is closed before the outcome is posted, so the box that says
    // it never stands under a notice still shown.
    m_worker = std::thread([this, job = std::move(job), notice = m_notice, done] {
        // The job reads m_cancel through a reference to this object's atomic, so a later Cancel is
        // visible to it.
        Outcome outcome = job(m_cancel);
        // Set before the notice closes, so a quick job is seen by waitFor and no notice is run.
        done->set();
        if (notice)
            notice->close();
        m_services.loop.post(m_self,
                             {kBookmarkTransferDone, 0, 0, platform::makePayload(std::move(outcome))});
    });
    // For example, a job that ends in 300 ms sets done within the 700 ms wait, so start() returns
    // and the outcome comes later as a message with no notice shown. Without a notice object there
    // is nothing to run either.
    if (done->waitFor(kNoticeDelay) || !m_notice)
        return;
    // While run() is on the stack, the outcome message can arrive inside the notice; this flag
    // makes onMessage park it.
    m_inNotice = true;
    const bool cancelled = m_notice->run(m_services.owner(), m_services.language.string(noticeText),
                                         m_services.language.string(language_string::kNoticeCaption));
    m_inNotice = false;
    // Cancel only sets the flag; the worker keeps going until the job returns and posts its
    // outcome.
    if (cancelled)
        m_cancel = true;
    // An outcome parked during the notice is shown now; otherwise its message arrives later and
    // onMessage shows it.
    if (std::unique_ptr<Outcome> waiting = std::move(m_waitingOutcome))
        finished(*waiting);
}

void FavouritesTransfer::onMessage(platform::Message& message) {
    if (message.id == kBookmarksFromPage) {
        // wparam is 1 for import and 0 for export, as fromPage posted it.
        if (message.wparam != 0)
            importLocalFavourites();
        else
            exportToFile();
        return;
    }
    if (message.id != kBookmarkTransferDone)
        return;
    // A message without an Outcome payload is ignored.
    Outcome* outcome = message.payloadAs<Outcome>();
    if (!outcome)
        return;
    if (m_inNotice) {
        m_waitingOutcome = std::make_unique<Outcome>(std::move(*outcome));
        return;
    }
    finished(*outcome);
}

void FavouritesTransfer::finished(Outcome& outcome) {
    // The worker has already posted, so it is ending. Joining it makes busy() false for the next
    // transfer.
    if (m_worker.joinable())
        m_worker.join();
    // The notice was closed by the worker; dropping it here lets the next start() make a fresh
    // one.
    m_notice.reset();
    const platform::LanguageStrings& language = m_services.language;
    std::string text;
    MessageBoxIcon icon = MessageBoxIcon::Information;
    if (!outcome.error.empty()) {
        // A cancelled transfer needs no box: the user knows. An import cancelled once its file
        // was sent may still have been taken whole, so the tree is read again to show what the
        // portal holds.
        if (m_cancel) {
            // Even on a cancelled import, the callback reads the category again.
            if (outcome.import && m_services.imported)
                m_services.imported(outcome.category);
            return;
        }
        // The failure text for the direction is filled with the error from the portal or the file.
        text = fillText(language.string(outcome.import ? language_string::kBookmarksNotImported
                                                       : language_string::kFavouritesNotExported),
                        outcome.error);
        icon = MessageBoxIcon::Error;
    } else if (outcome.import) {
        text = fillText(language.string(language_string::kBookmarksImported), std::to_string(outcome.added));
        // A second line about skipped entries is added only when there were any.
        if (outcome.skipped > 0)
            text += "\n" + fillText(language.string(language_string::kBookmarksSkipped),
                                    std::to_string(outcome.skipped));
    } else {
        // The export text is filled with the link count and the file's path.
        text = fillText(language.string(language_string::kFavouritesExported), std::to_string(outcome.links),
                        outcome.file.string());
    }
    // The tree is read again before the box shows, so that it is there when the box closes.
    if (outcome.import && outcome.error.empty() && m_services.imported)
        m_services.imported(outcome.category);
    // The icon is Error only for a failure that was not cancelled.
    m_services.messageBox.show(m_services.owner(), text, language.string(language_string::kNoticeCaption),
                               MessageBoxButtons::Ok, icon);
}

} // namespace tolva
