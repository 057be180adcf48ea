/*
 * Runs the end of a process after its message loop. run() drops the user-agent token, stops and
 * waits for the workers, closes the last online period, restores the navigation sound and waits
 * for the process's visible windows. handOver() acts only when no window had to be waited for. It
 * then acts only in a primary copy that finds no other copy's window, and may close the secondary
 * copies, start the updater and start the program again.
 */
#include "app/ExitProcessing.h"

#include "app/BrowserApp.h"
#include "ids/Messages.h"
#include "platform/Desktop.h"
#include "platform/Log.h"
#include "platform/OwnWindows.h"
#include "platform/Registry.h"
#include "settings/UserAgentToken.h"

#include <thread>

namespace tolva {
namespace {

constexpr const char* kNavigatingKey = "AppEvents\\Schemes\\Apps\\Explorer\\Navigating";
constexpr const char* kNavigationSoundKey = "AppEvents\\Schemes\\Apps\\Explorer\\Navigating\\.current";
constexpr const char* kSecondaryWindowClass = "tqcpopup_00001";
constexpr const char* kUpdaterProgram = "update";
constexpr const char* kUpdaterArgument = "99";
constexpr const char* kProgram = "riredizuvoro";

} // namespace

// Example: check done, 3 attempts and 3 staged gives true; 3 attempts and 2 staged gives false; -1
// attempts gives false whatever was staged.
bool updateIsComplete(const UpdateCounters& counters) {
    return counters.checkComplete && counters.downloadAttempts != -1 &&
           counters.stagedFiles >= counters.downloadAttempts;
}

void ExitProcessing::requestExit(bool restart) {
    // Only ever raises the flag, so a later call without restart does not cancel an earlier
    // request.
    if (restart)
        m_restart = true;
    // Without a main window nothing is posted and no close follows.
    if (MainWindow* window = m_app.mainWindow())
        m_app.services().uiLoop.post(window->windowId(), platform::Message{kCloseFrame, 0, 0, nullptr});
}

int ExitProcessing::run() {
    platform::Registry& registry = m_app.services().registry;
    // The token goes even when shutdown is skipped, so it comes before that check; a failure is
    // only logged.
    if (Status removed = removeUserAgentToken(registry); !removed.ok())
        platform::logLine("the user-agent token was not removed: " + removed.error());
    if (m_app.skipShutdown())
        return 0;

    // The workers are told to stop before the usage worker is waited for, and the last period is
    // finished only after that wait.
    m_app.running() = false;
    m_services.stopWorkers();
    m_services.waitForUsageWorker(kUsageWorkerWait);
    m_services.finishLastPeriod();
    restoreNavigationSound();

    // Windows of this process that still show (popup frames) keep it alive until they go.
    while (m_windows.waitForVisibleWindow())
        ++m_windowsWaited;
    // Any window waited for skips the handover, so neither the updater nor the restart starts
    // then.
    if (m_windowsWaited == 0)
        handOver();
    return 0;
}

void ExitProcessing::restoreNavigationSound() {
    const std::string& sound = m_app.savedNavigationSound();
    if (sound.empty())
        return;
    platform::Registry& registry = m_app.services().registry;
    using platform::RootKey;
    if (!registry.openKey(RootKey::CurrentUser, kNavigationSoundKey)) {
        // Someone removed the key meanwhile: it is made again only below an existing scheme.
        if (!registry.openKey(RootKey::CurrentUser, kNavigatingKey) ||
            !registry.createKey(RootKey::CurrentUser, kNavigationSoundKey).ok())
            return;
    }
    // A failed write is only logged.
    if (Status set = registry.setValue(RootKey::CurrentUser, kNavigationSoundKey, "",
                                       platform::RegistryValue::string(sound));
        !set.ok())
        platform::logLine("the navigation sound was not given back: " + set.error());
}

void ExitProcessing::handOver() {
    const StartupState& state = m_app.state();
    // Another copy runs: it owns the installation now, and its own exit hands over.
    platform::ForeignWindow other = m_app.services().desktop.findWindowByClass(state.windowClassName);
    // A window of that class that belongs to this process does not count as another copy.
    if (other && !m_windows.isOwn(other)) {
        platform::logLine("another copy of the program runs: it hands over at its own exit");
        return;
    }
    // Only the primary copy goes on to update and restart.
    if (state.commandLine.launchMode != LaunchMode::Primary)
        return;
    const UpdateCounters counters = m_services.updateCounters();
    if (!updateIsComplete(counters)) {
        // -1 means nothing was attempted, so only a partly staged update is logged.
        if (counters.downloadAttempts != -1)
            platform::logLine("the update is not complete (" + std::to_string(counters.stagedFiles) + " of " +
                              std::to_string(counters.downloadAttempts) + " downloads staged): no updater");
    } else if (!m_app.services().connectivity.workOffline() && m_services.online()) {
        // Reached only for a complete update while online; otherwise the staged files wait for a
        // later exit.
        closeSecondaryWindows();
        m_startedUpdater =
            m_services.launch(state.installFolder / kUpdaterProgram, {kUpdaterArgument}, state.installFolder);
        if (!m_startedUpdater)
            platform::logLine("the updater could not be started; the staged update waits for the next exit");
    }
    // The restart is tried whether or not the updater started.
    if (m_restart)
        m_restarted = m_services.launch(state.installFolder / kProgram, {}, state.installFolder);
}

// Secondary copies run the program file too: they are asked to close before the updater replaces it.
void ExitProcessing::closeSecondaryWindows() {
    platform::Desktop& desktop = m_app.services().desktop;
    // The deadline bounds the whole loop, not each window.
    const auto deadline = std::chrono::steady_clock::now() + kSecondaryCloseLimit;
    platform::ForeignWindow last = 0;
    while (platform::ForeignWindow window = desktop.findWindowByClass(kSecondaryWindowClass)) {
        if (std::chrono::steady_clock::now() > deadline) {
            platform::logLine("a secondary window did not close; the updater starts all the same");
            return;
        }
        // Each window is asked once; while the same window is still found, the loop only pauses
        // and looks again until it goes or the deadline passes.
        if (window == last) {
            std::this_thread::sleep_for(kSecondaryClosePause);
            continue;
        }
        desktop.postMessage(window, kCloseFrame);
        // The message is the program's own; the window manager's close request reaches any window.
        desktop.requestClose(window);
        last = window;
    }
}

} // namespace tolva
