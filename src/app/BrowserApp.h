#pragma once

#include "app/CommandLine.h"
#include "app/LanguagePackage.h"
#include "app/PanelPages.h"
#include "app/StartupServices.h"
#include "app/UpdateProgressDialog.h"
#include "settings/PortalEndpoints.h"
#include "settings/Settings.h"

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace tolva {

class SkinPackage;

// A font as start-up chooses it; the drawing layer finds the nearest face.
struct FontSpec {
    std::string face;
    int points = 10;
    int weight = 400;
};

// What start-up learned, read by the rest of the program.
struct StartupState {
    CommandLine commandLine;
    bool onlineAtStart = false;
    int browserBuild = 0;
    bool proxyEnabled = false;
    std::string autoConfigAddress;
    std::filesystem::path installFolder;
    std::filesystem::path settingsFile;
    std::filesystem::path resourceFolder;
    std::string windowClassName;
    std::chrono::system_clock::time_point startTime;
    int processId = 0;
    std::array<std::string, kProfileSlotCount> profileNames;
    int profileCount = 0;
    FontSpec defaultFont{"MS Sans Serif", 10, 400};
    FontSpec defaultBoldFont{"MS Sans Serif", 10, 700};
    PanelPages panelPages;
    std::string pageFileTypeName;
};

// The application object: turns a command line into a running main window.
// Every way out of start-up before the main frame exists ends the process.
class BrowserApp {
public:
    BrowserApp(StartupServices services, std::filesystem::path installFolder);
    ~BrowserApp();

    // Runs start-up in its fixed order. True: the main frame runs.
    bool initialise(std::string_view commandLine);

    const StartupState& state() const { return m_state; }
    Settings& settings() { return *m_settings; }
    const PortalEndpoints& endpoints() const { return m_endpoints; }
    LanguagePackage* language() { return m_language.get(); }
    SkinPackage* skin() { return m_skin; }
    MainWindow* mainWindow() { return m_mainWindow.get(); }
    StartupServices& services() { return m_services; }

    // Start-up ended at an exit after which shutdown does only its first step.
    bool skipShutdown() const { return m_skipShutdown; }
    // The navigation sound put aside at start, for shutdown to give back.
    const std::string& savedNavigationSound() const { return m_savedNavigationSound; }
    // Workers run while this is set; shutdown clears it.
    std::atomic<bool>& running() { return m_running; }

    // The main frame was shown: the splash goes.
    void mainFrameShown() { m_splash.reset(); }
    // Profiles the user freed for a new identity (the profile-full dialog).
    void setProfileNames(const std::array<std::string, kProfileSlotCount>& names, int count);

private:
    enum class Exit { Normal, Skip };
    // A start-up step says whether start-up goes on; exit() records how it stopped.
    bool exit(Exit kind);
    bool fail(const std::string& text, const char* caption, Exit kind);

    bool checkBrowserControl();
    void readProxySettings();
    bool prepareFolders();
    bool prepareSettingsFile();
    // True when the dialer took over and start-up must end.
    bool handOverToDialer();
    bool loadDistributionConfiguration();
    bool loadLanguagePackage();
    void adoptPortalIdentity();
    bool loadSkinPackage();
    bool handOverToRunningCopy();
    void showSplash();
    void takeNavigationSound();
    void removeMenuExtensions();
    void deleteOldFiles();
    void closeCompanionWindows();
    bool createMainFrame();
    void startWorkers();

    StartupServices m_services;
    StartupState m_state;
    std::unique_ptr<Settings> m_settings;
    PortalEndpoints m_endpoints;
    std::unique_ptr<LanguagePackage> m_language;
    SkinPackage* m_skin = nullptr;
    std::unique_ptr<SplashScreen> m_splash;
    std::unique_ptr<MainWindow> m_mainWindow;
    std::string m_savedNavigationSound;
    bool m_skipShutdown = false;
    bool m_started = false;
    std::atomic<bool> m_running{false};
    // The update worker's progress, shown while a new program downloads.
    UpdateProgressMessages m_updateMessages;
};

} // namespace tolva
