#pragma once

#include "ids/LaunchMode.h"
#include "platform/UiLoop.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace tolva {

class BrowserApp;

namespace platform {
class Desktop;
class OwnWindows;
class Registry;
} // namespace platform

// What the update worker left for exit.
struct UpdateCounters {
    bool checkComplete = true;
    int downloadAttempts = -1;
    int stagedFiles = 0;
};

// Whether the updater is to run: the check finished, something was attempted,
// and every attempt was staged whole.
bool updateIsComplete(const UpdateCounters& counters);

// The workers and programs exit deals with, outside the application core.
class ExitServices {
public:
    virtual ~ExitServices() = default;
    // Sets the stop events of the mail check, notification poll, keep-alive ping and usage worker.
    virtual void stopWorkers() = 0;
    // Waits at most timeout for the usage worker, when it was started.
    virtual void waitForUsageWorker(std::chrono::milliseconds timeout) = 0;
    // Reports the online period still open, or stores it when that cannot be done.
    virtual void finishLastPeriod() = 0;
    virtual UpdateCounters updateCounters() = 0;
    // Not working offline and connected to the portal (nothing is probed).
    virtual bool online() = 0;
    // Starts program with arguments in folder as a process of its own; false when it could not.
    virtual bool launch(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                        const std::filesystem::path& folder) = 0;
};

// The end of a run, once the main frame has closed and the message loop ended:
// the workers stop, the last online period is reported or kept, the navigation
// sound goes back, the process's remaining windows are waited for, and then
// the primary copy hands a staged update to the updater ("update 99") and
// restarts itself when a skin or language change asked for it.
class ExitProcessing {
public:
    // The usage worker is waited for at most this long.
    static constexpr std::chrono::milliseconds kUsageWorkerWait{5000};
    // A secondary window that ignores the request to close is given up on after this long.
    static constexpr std::chrono::milliseconds kSecondaryCloseLimit{10000};
    static constexpr std::chrono::milliseconds kSecondaryClosePause{50};

    ExitProcessing(BrowserApp& app, ExitServices& services, platform::OwnWindows& windows)
        : m_app(app), m_services(services), m_windows(windows) {}

    // UI thread: the user asked to leave; with restart, the program starts again once this run
    // has ended (a new skin or language). The main window is asked to close; exit processing
    // follows when the loop has ended.
    void requestExit(bool restart);
    void setRestart(bool restart) { m_restart = restart; }
    bool restartRequested() const { return m_restart; }

    // UI thread, after the message loop ended. Returns the process's exit code.
    int run();

    // What run() did, for the log and for tests.
    bool startedUpdater() const { return m_startedUpdater; }
    bool restarted() const { return m_restarted; }
    int windowsWaitedFor() const { return m_windowsWaited; }

private:
    void restoreNavigationSound();
    void handOver();
    void closeSecondaryWindows();

    BrowserApp& m_app;
    ExitServices& m_services;
    platform::OwnWindows& m_windows;
    std::atomic<bool> m_restart{false};
    bool m_startedUpdater = false;
    bool m_restarted = false;
    int m_windowsWaited = 0;
};

} // namespace tolva
