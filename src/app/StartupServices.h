#pragma once

#include "app/UpdateProgressDialog.h"
#include "platform/UiLoop.h"

#include <filesystem>
#include <memory>
#include <string>

namespace tolva {

struct Dib;
class BrowserApp;
class Settings;

namespace platform {
class CookieQuery;
class Desktop;
class MessageBox;
class Registry;
} // namespace platform

class ConfigFetcher;

// Whether the machine is online, as start-up asks it.
class Connectivity {
public:
    virtual ~Connectivity() = default;
    // The user chose to work offline.
    virtual bool workOffline() = 0;
    // A connection to the portal exists; with probe, one is tried when the
    // platform does not know.
    virtual bool connected(bool probe) = 0;
};

// Fetches a missing language or skin package at start; the file arrives as
// "dn_9.tmp" in the installation folder (languages) or its "skin" folder.
class PackageDownloads {
public:
    virtual ~PackageDownloads() = default;
    virtual bool downloadLanguage(const std::string& fileName) = 0;
    virtual bool downloadSkin(const std::string& fileName) = 0;
};

// Starts other programs (the distribution's dialer).
class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;
    virtual bool open(const std::filesystem::path& program, const std::filesystem::path& workingFolder) = 0;
};

// The main window as start-up sees it.
class MainWindow {
public:
    virtual ~MainWindow() = default;
    virtual platform::WindowId windowId() const = 0;
    // Shows the window normally and paints it once.
    virtual void show() = 0;
};

// A picture shown while the program starts; it goes when destroyed.
class SplashScreen {
public:
    virtual ~SplashScreen() = default;
};

// The windows start-up makes.
class StartupUi {
public:
    virtual ~StartupUi() = default;
    // A borderless window as large as the picture, centred on the screen.
    virtual std::unique_ptr<SplashScreen> showSplash(const Dib& picture) = 0;
    // The profile list is full: lets the user free slots for the new identity.
    // True when the identity got a slot.
    virtual bool resolveFullProfiles(BrowserApp& app, const std::string& name, const std::string& token) = 0;
    // Creates the main frame for the application's start-up state; null on failure.
    virtual std::unique_ptr<MainWindow> createMainFrame(BrowserApp& app) = 0;
    // The window that shows a program update downloading; null: none is shown.
    virtual std::unique_ptr<UpdateProgressDialog> createUpdateProgress(BrowserApp& /*app*/) {
        return nullptr;
    }
};

// The background workers, started in order once the main frame exists.
class Workers {
public:
    virtual ~Workers() = default;
    virtual void startMailCheck() = 0;
    virtual void startNotificationPoll() = 0;
    virtual void startKeepAlivePing() = 0;
    virtual void startUpdateWorker() = 0;
};

// Everything start-up reaches outside itself.
struct StartupServices {
    platform::Registry& registry;
    platform::MessageBox& messageBox;
    platform::Desktop& desktop;
    platform::CookieQuery& cookies;
    platform::UiLoop& uiLoop;
    Connectivity& connectivity;
    PackageDownloads& downloads;
    ProgramLauncher& launcher;
    StartupUi& ui;
    Workers& workers;
    ConfigFetcher* configFetcher; // null: the configuration is only ever read locally
};

} // namespace tolva
