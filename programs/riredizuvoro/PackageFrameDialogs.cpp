/*
 * Connects the main frame's skin and language commands to the package chooser and download
 * windows, and gives those windows a transfer that fetches packages from the portal and expands
 * them. Each public method builds its window from a copy of the shared dialog environment with the
 * frame as owner. It runs the window and turns the result into a DialogResult or PackageChoice.
 * The transfer's two methods run on the download window's worker thread.
 */
#include "PackageFrameDialogs.h"

#include "skin/SkinPackage.h"
#include "workers/PackageDownload.h"

namespace tolva {

// The download window's worker thread.
Status PortalPackageTransfer::fetch(std::string_view remoteName, const std::filesystem::path& local,
                                    size_t expectedSize, const std::atomic<bool>& cancel, Progress progress) {
    // Each call builds its own PackageDownload, so the cancel flag and progress callback apply to
    // this transfer only.
    PackageDownload download(m_client, m_app.endpoints(), m_app.state().installFolder, m_lz);
    download.setCancel(&cancel);
    download.setProgress(std::move(progress));
    // Any result other than kReceived becomes an Error carrying the download's failure text.
    if (download.download(remoteName, local, expectedSize) == PackageDownload::kReceived)
        return {};
    return Error{download.failure()};
}

// The download window's worker thread.
Status PortalPackageTransfer::expand(const std::filesystem::path& compressed,
                                     const std::filesystem::path& target) {
    // If expansion fails, the compressed file is left in place and the expander's error text is
    // appended to the message.
    if (Status expanded = m_lz.expand(compressed, target); !expanded)
        return Error{"The package could not be expanded: " + expanded.error()};
    // Removal is best effort: the error_code overload does not throw, and a failed removal still
    // reports success.
    std::error_code error;
    std::filesystem::remove(compressed, error);
    return {};
}

platform::DialogEnvironment PackageFrameDialogs::environment() const {
    // The shared environment is copied, so setting the owner never changes m_packages for later
    // windows.
    platform::DialogEnvironment environment = m_packages.environment;
    environment.owner = owner();
    return environment;
}

bool PackageFrameDialogs::skinDownloadsAvailable() const {
    // An unset switch counts as available; only a set function that returns false hides skin
    // downloads.
    return !m_packages.downloadsAvailable || m_packages.downloadsAvailable();
}

FrameDialogs::PackageChoice PackageFrameDialogs::choose(const ChooserKind& kind, std::string inUse) {
    // The online test is a lambda, so it is evaluated on each call rather than now, and it also
    // needs the process-wide download switch.
    ChooserServices services{
        m_packages.installFolder,
        [this] { return skinDownloadsAvailable() && m_packages.online && m_packages.online(); },
        SkinPackage::current(), std::move(inUse)};
    PackageChooser chooser(environment(), kind, std::move(services));
    const int result = chooser.run();
    // Any result other than kOk is Cancelled with no file.
    if (result != PackageChooser::kOk)
        return {DialogResult::Cancelled, {}, false};
    // Asking for more packages takes precedence over a selection: the choice carries only the
    // get-more flag.
    if (chooser.getMore())
        return {DialogResult::Done, {}, true};
    // Only the file name of the chosen path is returned, e.g. a chosen skins/Blue.skn gives
    // "Blue.skn".
    return {DialogResult::Done, chooser.chosen().filename().string(), false};
}

FrameDialogs::PackageChoice PackageFrameDialogs::skinChooser() {
    // Without a skinInUse function, the chooser gets an empty name in use.
    return choose(kSkinChooser, m_packages.skinInUse ? m_packages.skinInUse() : std::string());
}

FrameDialogs::PackageChoice PackageFrameDialogs::languageChooser() {
    return choose(kLanguageChooser, {});
}

DialogResult PackageFrameDialogs::download(PackageKind kind, const std::string& file) {
    PackageDownloadWindow window(environment(), kind, file, m_packages.installFolder, m_packages.transfer,
                                 m_packages.launchMode);
    // Only kOk from the window counts as Done.
    return window.run() == PackageDownloadWindow::kOk ? DialogResult::Done : DialogResult::Cancelled;
}

DialogResult PackageFrameDialogs::downloadSkin(const std::string& file) {
    return download(PackageKind::Skin, file);
}

DialogResult PackageFrameDialogs::downloadLanguage(const std::string& file) {
    return download(PackageKind::Language, file);
}

} // namespace tolva
