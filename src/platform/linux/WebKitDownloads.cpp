/*
 * Follows each download the web context starts, from its first signal to its final file, and tells
 * the observer how it stands. The static handlers in Signals drive it in order: download-started
 * files a Transfer under a new id, decide-destination picks the folder and name and points the
 * engine at the ".part" file, received-data updates progress, and failed or finished settles the
 * state. Reports go through report, which limits unforced progress to one per 200 ms per download,
 * while a timer re-reports running downloads. The destructor cancels what still runs and removes
 * its partial file.
 */
#include "platform/linux/WebKitDownloads.h"

#include "platform/DownloadName.h"
#include "platform/linux/CairoHandles.h"

#include <webkit2/webkit2.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace tolva::platform {

namespace {

// Progress reaches the window at most this often per download; status changes at once.
constexpr std::chrono::milliseconds kReportInterval{200};

// symlink_status does not follow links, so a dangling link still counts as taken, and a path that
// cannot be checked (type none) counts as taken too.
bool exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

std::string joinPath(const std::string& folder, const std::string& name) {
    return (std::filesystem::path(folder) / name).string();
}

} // namespace

// lastReport starts at the clock's epoch, so the first unforced report of a download always goes
// out.
struct WebKitDownloads::Transfer {
    GObjectPtr<WebKitDownload> download;
    DownloadState state;
    std::chrono::steady_clock::time_point lastReport{};
    // Set by the failed handler, so the finished signal that follows a failure leaves the state
    // alone.
    bool failed = false;
    // The user chose an existing file and agreed to replace it.
    bool replace = false;
};

struct WebKitDownloads::Signals {
    static WebKitDownloads* self(gpointer data) { return static_cast<WebKitDownloads*>(data); }

    // A linear search by engine object; null for a download that never passed through
    // downloadStarted.
    static Transfer* transferOf(WebKitDownloads* d, WebKitDownload* download) {
        for (auto& [id, transfer] : d->m_transfers) {
            if (transfer->download.get() == download)
                return transfer.get();
        }
        return nullptr;
    }

    // Ids count up from 1 and are never reused. The extra reference keeps the download alive when
    // its view goes. Every handler gets this object as data, which lets the destructor disconnect
    // them by data.
    static void downloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer data) {
        WebKitDownloads* d = self(data);
        auto transfer = std::make_unique<Transfer>();
        transfer->download.reset(WEBKIT_DOWNLOAD(g_object_ref(download)));
        transfer->state.id = d->m_nextId++;
        if (WebKitURIRequest* request = webkit_download_get_request(download))
            transfer->state.url = webkit_uri_request_get_uri(request);
        // The engine must never replace a file: the names chosen here are free.
        webkit_download_set_allow_overwrite(download, FALSE);
        g_signal_connect(download, "decide-destination", G_CALLBACK(decideDestination), d);
        g_signal_connect(download, "received-data", G_CALLBACK(receivedData), d);
        g_signal_connect(download, "failed", G_CALLBACK(failed), d);
        g_signal_connect(download, "finished", G_CALLBACK(finished), d);
        d->m_transfers.emplace(transfer->state.id, std::move(transfer));
    }

    // TRUE tells the engine the destination is settled. On a refusal the cancel leads to failed,
    // which returns before reporting because the folder is still empty.
    static gboolean decideDestination(WebKitDownload* download, gchar* suggested, gpointer data) {
        WebKitDownloads* d = self(data);
        Transfer* transfer = transferOf(d, download);
        if (!transfer)
            return FALSE;
        if (!d->chooseDestination(*transfer, suggested ? suggested : "")) {
            webkit_download_cancel(download);
            return TRUE;
        }
        std::string part = joinPath(transfer->state.folder, partialName(transfer->state.name));
        GCharPtr uri(g_filename_to_uri(part.c_str(), nullptr, nullptr));
        if (uri)
            webkit_download_set_destination(download, uri.get());
        // Forced, so the window shows the download as soon as it has a place on disk.
        d->report(*transfer, true);
        return TRUE;
    }

    static void receivedData(WebKitDownload* download, guint64, gpointer data) {
        WebKitDownloads* d = self(data);
        Transfer* transfer = transferOf(d, download);
        if (!transfer)
            return;
        // A content length of 0 means the size is unknown; finished then takes the received count
        // as the total.
        transfer->state.received = webkit_download_get_received_data_length(download);
        if (WebKitURIResponse* response = webkit_download_get_response(download))
            transfer->state.total = webkit_uri_response_get_content_length(response);
        d->report(*transfer, false);
    }

    static void failed(WebKitDownload* download, GError* error, gpointer data) {
        WebKitDownloads* d = self(data);
        Transfer* transfer = transferOf(d, download);
        if (!transfer)
            return;
        transfer->failed = true;
        const bool cancelled =
            g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER);
        // Every webkit_download_cancel call made in this file ends here as Cancelled.
        transfer->state.status = cancelled ? DownloadState::Status::Cancelled : DownloadState::Status::Failed;
        transfer->state.error = error && error->message ? error->message : "";
        // Nothing half-written stays behind. One refused in the chooser was never shown.
        if (transfer->state.folder.empty())
            return;
        std::remove(joinPath(transfer->state.folder, partialName(transfer->state.name)).c_str());
        d->report(*transfer, true);
    }

    // The finished signal also follows a failure; the failed flag skips that case.
    static void finished(WebKitDownload* download, gpointer data) {
        WebKitDownloads* d = self(data);
        Transfer* transfer = transferOf(d, download);
        if (!transfer || transfer->failed)
            return;
        DownloadState& state = transfer->state;
        state.received = webkit_download_get_received_data_length(download);
        if (state.total == 0)
            state.total = state.received;
        const std::string part = joinPath(state.folder, partialName(state.name));
        // Linking, unlike renaming, never replaces a file that appeared meanwhile.
        std::string name = state.name;
        // The chooser already confirmed the overwrite, so rename replaces the old file, and only
        // now that the new one is whole.
        if (transfer->replace) {
            if (std::rename(part.c_str(), joinPath(state.folder, name).c_str()) == 0) {
                state.status = DownloadState::Status::Done;
            } else {
                state.status = DownloadState::Status::Failed;
                state.error = std::generic_category().message(errno);
            }
            d->report(*transfer, true);
            return;
        }
        // Each pass tries one name. EEXIST means a file with that name appeared meanwhile, so
        // freeDownloadName picks another and the loop tries again. Any other error ends the loop.
        for (;;) {
            const std::string target = joinPath(state.folder, name);
            // The link adds a second name for the part file, and the unlink then drops the ".part"
            // name.
            if (::link(part.c_str(), target.c_str()) == 0) {
                ::unlink(part.c_str());
                state.name = name;
                state.status = DownloadState::Status::Done;
                break;
            }
            if (errno != EEXIST) {
                // Some file systems cannot link: rename, having looked first.
                if (!exists(target) && std::rename(part.c_str(), target.c_str()) == 0) {
                    state.name = name;
                    state.status = DownloadState::Status::Done;
                } else {
                    state.status = DownloadState::Status::Failed;
                    state.error = std::generic_category().message(errno);
                }
                break;
            }
            name = freeDownloadName(state.name, [&](const std::string& n) {
                return exists(joinPath(state.folder, n)) || exists(joinPath(state.folder, partialName(n)));
            });
        }
        d->report(*transfer, true);
    }
};

// The ticker fires every 400 ms (twice kReportInterval). Downloads still waiting in the chooser
// have no folder and are skipped.
WebKitDownloads::WebKitDownloads(WebKitWebContext* context) : m_context(context) {
    g_signal_connect(context, "download-started", G_CALLBACK(Signals::downloadStarted), this);
    // Rates and times left move on while no data arrives (a stalled server):
    // the window hears of every running download a few times a second.
    m_ticker = g_timeout_add(
        static_cast<guint>(kReportInterval.count() * 2),
        [](gpointer data) -> gboolean {
            auto* d = static_cast<WebKitDownloads*>(data);
            for (auto& [id, transfer] : d->m_transfers) {
                if (transfer->state.status == DownloadState::Status::Running &&
                    !transfer->state.folder.empty())
                    d->report(*transfer, true);
            }
            return G_SOURCE_CONTINUE;
        },
        this);
}

// The timer and handlers go before the cancels, so the failed signals those cancels cause never
// reach a half-destroyed object. For the same reason this loop removes the partial files itself.
WebKitDownloads::~WebKitDownloads() {
    g_source_remove(m_ticker);
    g_signal_handlers_disconnect_by_data(m_context, this);
    for (auto& [id, transfer] : m_transfers) {
        g_signal_handlers_disconnect_by_data(transfer->download.get(), this);
        if (transfer->state.status == DownloadState::Status::Running) {
            webkit_download_cancel(transfer->download.get());
            if (!transfer->state.folder.empty())
                std::remove(joinPath(transfer->state.folder, partialName(transfer->state.name)).c_str());
        }
    }
}

// Fills the transfer's folder and name and returns false when none is to be had. With
// TOLVA_DOWNLOAD_FOLDER set, no dialog appears and the name is made free at once. Otherwise a
// modal save chooser opens in the last folder used, else the download folder, else home.
bool WebKitDownloads::chooseDestination(Transfer& transfer, const std::string& suggested) {
    std::string name = safeDownloadName(suggested);
    std::string folder;
    // Captures folder by reference, so it checks whichever folder is assigned later, not the empty
    // one it sees now.
    auto taken = [&folder](const std::string& n) {
        return exists(joinPath(folder, n)) || exists(joinPath(folder, partialName(n)));
    };
    if (const char* fixed = std::getenv("TOLVA_DOWNLOAD_FOLDER"); fixed && *fixed) {
        // The engine takes destinations as file addresses, which a relative path cannot make.
        std::error_code ec;
        folder = std::filesystem::absolute(fixed, ec).string();
        if (ec)
            return false;
        transfer.state.folder = folder;
        transfer.state.name = freeDownloadName(name, taken);
        return true;
    }
    folder = m_lastFolder;
    if (folder.empty()) {
        const gchar* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
        folder = downloads ? downloads : g_get_home_dir();
    }
    GtkWindow* parent = nullptr;
    // The chooser is parented to the view's window only when the view sits in a real toplevel.
    if (WebKitWebView* view = webkit_download_get_web_view(transfer.download.get())) {
        GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
        if (gtk_widget_is_toplevel(top))
            parent = GTK_WINDOW(top);
    }
    GObjectPtr<GtkFileChooserNative> chooser(gtk_file_chooser_native_new(
        m_chooserTitle.c_str(), parent, GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr));
    GtkFileChooser* files = GTK_FILE_CHOOSER(chooser.get());
    // The chooser asks before the user replaces a file by choosing its name.
    gtk_file_chooser_set_do_overwrite_confirmation(files, TRUE);
    gtk_file_chooser_set_current_folder(files, folder.c_str());
    // The proposed name is free in the starting folder only; a folder the user moves to is checked
    // just by the overwrite prompt.
    gtk_file_chooser_set_current_name(files, freeDownloadName(name, taken).c_str());
    // Runs a nested main loop until the user answers, so signals keep being handled meanwhile.
    if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(chooser.get())) != GTK_RESPONSE_ACCEPT)
        return false;
    GCharPtr chosen(gtk_file_chooser_get_filename(files));
    if (!chosen)
        return false;
    std::filesystem::path path(chosen.get());
    transfer.state.folder = path.parent_path().string();
    transfer.state.name = path.filename().string();
    // Only a chooser answer is remembered; the environment folder leaves m_lastFolder alone.
    m_lastFolder = transfer.state.folder;
    // A file the user agreed to replace is replaced only once the new one is whole.
    transfer.replace = exists(path.string());
    return true;
}

// Progress arriving at 0, 150 and 260 ms is reported at 0 and 260. A forced report also restarts
// the interval.
void WebKitDownloads::report(Transfer& transfer, bool force) {
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - transfer.lastReport < kReportInterval)
        return;
    transfer.lastReport = now;
    if (m_observer)
        m_observer->downloadChanged(transfer.state);
}

// Unknown ids and finished downloads are ignored. The engine answers with failed and the
// cancelled-by-user error.
void WebKitDownloads::cancel(uint64_t id) {
    auto found = m_transfers.find(id);
    if (found != m_transfers.end() && found->second->state.status == DownloadState::Status::Running)
        webkit_download_cancel(found->second->download.get());
}

// g_filename_to_uri takes only absolute paths, so a relative folder opens nothing; launch errors
// are ignored.
void WebKitDownloads::openFolder(const std::string& folder) {
    GCharPtr uri(g_filename_to_uri(folder.c_str(), nullptr, nullptr));
    if (uri)
        g_app_info_launch_default_for_uri(uri.get(), nullptr, nullptr);
}

} // namespace tolva::platform
