#pragma once

#include <atomic>

// How start-up's needs are met on Linux: the portal client answers the
// connectivity questions, the download area supplies missing packages, and
// the GTK layer makes the windows.

#include "app/BrowserApp.h"
#include "app/ExitProcessing.h"
#include "app/StartupServices.h"
#include "frames/DownloadsDialog.h"
#include "frames/DownloadsWindow.h"
#include "platform/LanguageStrings.h"
#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/WebKitDownloads.h"
#include "portal/CurrentAccount.h"
#include "portal/PortalClient.h"
#include "workers/BackgroundWorkers.h"

#include <functional>

namespace tolva {

// The language package's strings once start-up has loaded it; empty before.
class ApplicationStrings : public platform::LanguageStrings {
public:
    void attach(BrowserApp& app) { m_app = &app; }
    std::string string(int id) const override {
        return m_app && m_app->language() ? m_app->language()->string(id) : std::string();
    }

private:
    BrowserApp* m_app = nullptr;
};

class PortalConnectivity : public Connectivity {
public:
    explicit PortalConnectivity(PortalClient& client) : m_client(client) {}
    bool workOffline() override;
    bool connected(bool probe) override;

private:
    PortalClient& m_client;
};

class PortalPackageDownloads : public PackageDownloads {
public:
    PortalPackageDownloads(PortalClient& client, platform::LzExpand& lz) : m_client(client), m_lz(lz) {}
    void attach(BrowserApp& app) { m_app = &app; }
    bool downloadLanguage(const std::string& fileName) override;
    bool downloadSkin(const std::string& fileName) override;

private:
    PortalClient& m_client;
    platform::LzExpand& m_lz;
    BrowserApp* m_app = nullptr;
};

class SpawnLauncher : public ProgramLauncher {
public:
    bool open(const std::filesystem::path& program, const std::filesystem::path& workingFolder) override;
};

// The background workers of this run, started by start-up and stopped by exit.
class RunningWorkers : public Workers, public ExitServices {
public:
    RunningWorkers(PortalClient& client, platform::LzExpand& lz, platform::UiLoop& loop,
                   Connectivity& connectivity, SigningKey key)
        : m_client(client), m_lz(lz), m_loop(loop), m_connectivity(connectivity), m_key(key) {}
    void attach(BrowserApp& app) { m_app = &app; }
    // Stops every worker and waits for them (the update worker ends its pass first).
    void finish() { m_workers.reset(); }

    void startMailCheck() override;
    void startNotificationPoll() override;
    void startKeepAlivePing() override;
    void startUpdateWorker() override;

    void stopWorkers() override;
    void waitForUsageWorker(std::chrono::milliseconds timeout) override;
    void finishLastPeriod() override;
    UpdateCounters updateCounters() override;
    bool online() override;
    bool launch(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                const std::filesystem::path& folder) override;

private:
    BackgroundWorkers& workers();

    PortalClient& m_client;
    platform::LzExpand& m_lz;
    platform::UiLoop& m_loop;
    Connectivity& m_connectivity;
    SigningKey m_key;
    BrowserApp* m_app = nullptr;
    std::unique_ptr<BackgroundWorkers> m_workers;
};

class GtkStartupUi : public StartupUi {
public:
    // `portal` carries the main frame's own requests.
    GtkStartupUi(platform::LinuxPlatform& platform, PortalClient& portal)
        : m_platform(platform), m_portal(portal) {}
    // How the frame's exit commands end the run (ExitProcessing::requestExit): with true, the
    // program starts again once this run has ended. The frame gets it with its setup.
    void setExitRequest(std::function<void(bool restart)> request) { m_requestExit = std::move(request); }
    // Whether skin and language downloads may be offered now (the update check is not running).
    void setPackagesAvailable(std::function<bool()> available) { m_packagesAvailable = std::move(available); }
    std::unique_ptr<SplashScreen> showSplash(const Dib& picture) override;
    bool resolveFullProfiles(BrowserApp& app, const std::string& name, const std::string& token) override;
    std::unique_ptr<MainWindow> createMainFrame(BrowserApp& app) override;
    std::unique_ptr<UpdateProgressDialog> createUpdateProgress(BrowserApp& app) override;
    // The main frame asked for the program to start again once it has ended.
    bool restartRequested() const { return m_restart; }

private:
    // The downloads of the whole run and their window, made with the first
    // main frame (they need its language package) and kept until the end.
    void createDownloads(BrowserApp& app);

    platform::LinuxPlatform& m_platform;
    PortalClient& m_portal;
    std::atomic<bool> m_restart{false};
    // The portal account this run is signed in as, shared by the main frame's dialogs.
    CurrentAccount m_account;
    std::function<void(bool restart)> m_requestExit;
    std::function<bool()> m_packagesAvailable;
    std::unique_ptr<platform::WebKitDownloads> m_downloads;
    std::unique_ptr<DownloadsDialog> m_downloadsView;
    std::unique_ptr<DownloadsWindow> m_downloadsWindow;
};

} // namespace tolva
