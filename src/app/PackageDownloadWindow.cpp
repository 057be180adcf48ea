/*
 * Downloads one skin or language package on a worker thread, expands and checks it, and only then
 * renames it over the installed file. onInit posts a start message. onPosted then starts the
 * worker once, shows the progress it posts, and calls finish when it posts that it is done. finish
 * joins the worker before reading m_outcome, then installs the package or reports the failure.
 * onCancel sets the shared cancel flag, joins the worker and removes the temporary files.
 */
#include "app/PackageDownloadWindow.h"

#include "ids/ControlIds.h"
#include "ids/LanguageResources.h"
#include "ids/Messages.h"

namespace tolva {

std::string PackageDownloadWindow::packageFileName(std::string_view name) {
    // Only a plain file name is ever joined to a folder or an address.
    std::string file = std::filesystem::path(std::string(name)).filename().string();
    // Example: "../skin/blue" becomes "blue" and then "blue.dll", while "blue.zip" keeps its name;
    // an empty name stays empty, and onPosted fails it.
    if (!file.empty() && file.find('.') == std::string::npos)
        file += ".dll";
    return file;
}

PackageDownloadWindow::PackageDownloadWindow(const platform::DialogEnvironment& environment, PackageKind kind,
                                             std::string_view name, std::filesystem::path installFolder,
                                             PackageTransfer& transfer, LaunchMode launchMode)
    : SkinnedDialog(environment, language_dialog::kPackageDownload, platform::PaletteSource::Language),
      m_kind(kind), m_name(packageFileName(name)),
      m_folder(kind == PackageKind::Skin ? installFolder / "skin" : std::move(installFolder)),
      m_transfer(transfer), m_launchMode(launchMode) {}

PackageDownloadWindow::~PackageDownloadWindow() {
    // The worker uses this object, so it is told to stop and is joined before the members go away.
    m_cancel.store(true);
    stopWorker();
}

void PackageDownloadWindow::onInit() {
    // The template's text says what happens; the package's name says to what.
    dialog().setText(download_control::kText, dialog().text(download_control::kText) + "\n" + m_name);
    dialog().setProgress(download_control::kProgress, 0);
    // The download starts once the window is up, so the user sees it run.
    environment().loop.post(windowId(), platform::Message{kStartPackageDownload, 0, 0, nullptr});
}

void PackageDownloadWindow::onPosted(platform::Message& message) {
    switch (message.id) {
    case kStartPackageDownload:
        // Guards against a second start message starting a second worker.
        if (m_started)
            return;
        m_started = true;
        if (m_name.empty()) {
            m_outcome = Error{"No package was named."};
            finish();
            return;
        }
        m_worker = std::thread([this] { work(); });
        return;
    case kPackageDownloadProgress:
        dialog().setProgress(download_control::kProgress, static_cast<int>(message.wparam));
        return;
    case kPackageDownloadDone:
        finish();
        return;
    default:
        return;
    }
}

// Worker thread.
void PackageDownloadWindow::work() {
    const std::filesystem::path received = m_folder / kReceivedFile;
    const std::filesystem::path checked = m_folder / kCheckedFile;
    const std::string remote = (m_kind == PackageKind::Skin ? "skin/" : "lang/") + m_name;
    platform::UiLoop& loop = environment().loop;
    const platform::WindowId self = windowId();
    // Progress callbacks run on the worker; they only post the percentage to the window, which
    // sets the bar on its own thread.
    Status outcome = m_transfer.fetch(remote, received, kExpectedSize, m_cancel, [&loop, self](int percent) {
        loop.post(self,
                  platform::Message{kPackageDownloadProgress, static_cast<uint64_t>(percent), 0, nullptr});
    });
    // Each step runs only when the one before succeeded and no cancel was asked for.
    if (outcome && !m_cancel.load())
        outcome = m_transfer.expand(received, checked);
    if (outcome && !m_cancel.load())
        outcome = checkPackage(checked, m_kind, m_launchMode);
    m_outcome = std::move(outcome);
    loop.post(self, platform::Message{kPackageDownloadDone, 0, 0, nullptr});
}

void PackageDownloadWindow::finish() {
    stopWorker();
    // After a cancel, onCancel has already removed the files and ended the dialog.
    if (m_cancel.load())
        return;
    std::error_code error;
    if (m_outcome) {
        // Only a package that passed its check replaces the one of the same name.
        std::filesystem::rename(m_folder / kCheckedFile, m_folder / m_name, error);
        if (error)
            m_outcome = Error{"The package could not be put in place: " + error.message() + "."};
    }
    // Either temporary file may remain: the received one when expansion failed, the checked one
    // when the check or the rename failed.
    removeOwnFiles();
    dialog().setProgress(download_control::kProgress, 100);
    if (m_outcome) {
        end(kOk);
        return;
    }
    m_failure = m_outcome.error();
    std::string text = strings().string(language_string::kPackageNotInstalled);
    // A language package without this string gets the English text.
    if (text.empty())
        text = "The package could not be installed.";
    message(text + "\n" + m_name + ": " + m_failure, "Error", platform::MessageBoxButtons::Ok,
            platform::MessageBoxIcon::Error);
    end(kCancel);
}

void PackageDownloadWindow::onCancel() {
    m_cancel.store(true);
    // The transfer looks at the flag at least every tenth of a second.
    stopWorker();
    removeOwnFiles();
    end(kCancel);
}

void PackageDownloadWindow::stopWorker() {
    if (m_worker.joinable())
        m_worker.join();
}

void PackageDownloadWindow::removeOwnFiles() {
    std::error_code error;
    std::filesystem::remove(m_folder / kReceivedFile, error);
    std::filesystem::remove(m_folder / kCheckedFile, error);
}

} // namespace tolva
