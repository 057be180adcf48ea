#pragma once

// The skin and language choosers and download windows as the main frame's
// commands reach them, and the transfer the download windows use.

#include "app/BrowserApp.h"
#include "app/PackageChooser.h"
#include "app/PackageDownloadWindow.h"
#include "frames/NoticeDialogs.h"
#include "platform/LzExpand.h"
#include "platform/SkinnedDialog.h"
#include "portal/PortalClient.h"

#include <functional>

namespace tolva {

// The download area of the application's portal, through the frame's portal client.
class PortalPackageTransfer : public PackageTransfer {
public:
    PortalPackageTransfer(PortalClient& client, platform::LzExpand& lz, const BrowserApp& app)
        : m_client(client), m_lz(lz), m_app(app) {}
    Status fetch(std::string_view remoteName, const std::filesystem::path& local, size_t expectedSize,
                 const std::atomic<bool>& cancel, Progress progress) override;
    Status expand(const std::filesystem::path& compressed, const std::filesystem::path& target) override;

private:
    PortalClient& m_client;
    platform::LzExpand& m_lz;
    const BrowserApp& m_app;
};

// What the package windows need of the program.
struct PackageWindowServices {
    platform::DialogEnvironment environment; // dialogs in the language in use
    std::filesystem::path installFolder;
    LaunchMode launchMode;
    PackageTransfer& transfer;
    // The process-wide switch of skin and language downloads (the update check is not running).
    std::function<bool()> downloadsAvailable;
    // Not working offline, and the portal can be reached.
    std::function<bool()> online;
    // The file names of the skin and of the language in use.
    std::function<std::string()> skinInUse;
};

// The frame's dialogs with the package windows added to the account's.
class PackageFrameDialogs : public AccountFrameDialogs {
public:
    PackageFrameDialogs(platform::MessageBox& box, const platform::LanguageStrings& language,
                        std::function<platform::WindowId()> owner, AccountDialogs& account,
                        const CurrentAccount& current, PackageWindowServices packages)
        : AccountFrameDialogs(box, language, std::move(owner), account, current),
          m_packages(std::move(packages)) {}

    bool skinDownloadsAvailable() const override;
    PackageChoice skinChooser() override;
    PackageChoice languageChooser() override;
    DialogResult downloadSkin(const std::string& file) override;
    DialogResult downloadLanguage(const std::string& file) override;

private:
    platform::DialogEnvironment environment() const;
    PackageChoice choose(const ChooserKind& kind, std::string inUse);
    DialogResult download(PackageKind kind, const std::string& file);

    PackageWindowServices m_packages;
};

} // namespace tolva
