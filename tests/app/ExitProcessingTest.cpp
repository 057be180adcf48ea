/*
 * Exercises BrowserApp's exit processing against fakes. Each test builds an Exit fixture: it
 * copies the shipped language, skin and text files into a temporary install folder, seeds an
 * in-memory registry, starts the app through stub start-up services and wraps it in
 * ExitProcessing. That object is given a recording Services and a scripted Windows. After run() or
 * requestExit(), the tests check three things: the ordered calls Services logged, the fake
 * desktop's request log, and what the registry holds.
 */
#include "app/ExitProcessing.h"

#include "app/BrowserApp.h"
#include "fakes/FakeDesktop.h"
#include "fakes/FakeMessageBox.h"
#include "fakes/FakeUiLoop.h"
#include "platform/CookieQuery.h"
#include "platform/MemoryRegistry.h"
#include "platform/OwnWindows.h"
#include "settings/UserAgentToken.h"
#include "skin/SkinPackage.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace tolva;
namespace fs = std::filesystem;

namespace {

// Registry key whose default value is the navigation sound; the fixture sets it to "ding.wav"
// before start-up, and a test expects it empty after start and back after exit.
constexpr const char* kSoundKey = "AppEvents\\Schemes\\Apps\\Explorer\\Navigating\\.current";

// The stubs below make start-up see no cookies and an online connection. They also make every
// package download fail and every program open report success, so only the command line and the
// desktop change how initialise goes.
struct NoCookies : platform::CookieQuery {
    std::optional<std::string> cookies(const std::string&) override { return std::nullopt; }
};
struct Online : Connectivity {
    bool workOffline() override { return false; }
    bool connected(bool) override { return true; }
};
struct NoDownloads : PackageDownloads {
    bool downloadLanguage(const std::string&) override { return false; }
    bool downloadSkin(const std::string&) override { return false; }
};
struct NoLauncher : ProgramLauncher {
    bool open(const fs::path&, const fs::path&) override { return true; }
};
// Main window attached to the fake UI loop; every message delivered to it is appended to received,
// so the last entry is the most recent message.
struct Frame : MainWindow, platform::MessageReceiver {
    platform::WindowId id = 0;
    std::vector<platform::MessageId> received;
    platform::WindowId windowId() const override { return id; }
    void show() override {}
    void onMessage(platform::Message& m) override { received.push_back(m.id); }
};
struct Ui : StartupUi {
    test::FakeUiLoop& loop;
    Frame* frame = nullptr;
    explicit Ui(test::FakeUiLoop& l) : loop(l) {}
    std::unique_ptr<SplashScreen> showSplash(const Dib&) override { return std::make_unique<SplashScreen>(); }
    bool resolveFullProfiles(BrowserApp&, const std::string&, const std::string&) override { return false; }
    std::unique_ptr<MainWindow> createMainFrame(BrowserApp&) override {
        auto made = std::make_unique<Frame>();
        // The id from attach is what windowId() reports, which ties this frame to messages posted
        // through the loop.
        made->id = loop.attach(*made);
        frame = made.get();
        return made;
    }
};
struct NoWorkers : Workers {
    void startMailCheck() override {}
    void startNotificationPoll() override {}
    void startKeepAlivePing() override {}
    void startUpdateWorker() override {}
};

// Secondary copies that close when asked.
struct ClosingDesktop : test::FakeDesktop {
    void requestClose(platform::ForeignWindow window) override {
        FakeDesktop::requestClose(window);
        // Removing after forwarding keeps the close in the request log while taking the window off
        // the fake desktop, as a copy that obeyed would.
        remove(window);
    }
};

// Records what exit asks of the workers and which programs it starts.
struct Services : ExitServices {
    UpdateCounters counters;
    std::vector<std::string> calls;
    void stopWorkers() override { calls.push_back("stop"); }
    // The timeout is logged as its millisecond count, so the "wait 5000" the tests expect is
    // exactly what exit passed.
    void waitForUsageWorker(std::chrono::milliseconds timeout) override {
        calls.push_back("wait " + std::to_string(timeout.count()));
    }
    void finishLastPeriod() override { calls.push_back("period"); }
    UpdateCounters updateCounters() override { return counters; }
    bool online() override { return true; }
    // Logs only the program's file name plus each argument after a space, dropping its folder and
    // the third path; it always reports success.
    bool launch(const fs::path& program, const std::vector<std::string>& arguments,
                const fs::path&) override {
        std::string line = program.filename().string();
        for (const auto& argument : arguments)
            line += " " + argument;
        calls.push_back("launch " + line);
        return true;
    }
};

// Windows of the process still showing: each wait ends one.
struct Windows : platform::OwnWindows {
    int visible = 0;
    platform::ForeignWindow own = 0;
    // True while the count is positive, taking one off each time: with visible = 2 two waits
    // succeed and the third returns false.
    bool waitForVisibleWindow() override { return visible > 0 && visible-- > 0; }
    // own starts at 0, so no window counts as this process's own unless a test sets it.
    bool isOwn(uint64_t window) override { return window == own; }
};

// Members are built in declaration order: install needs folder, and ui takes a reference to loop,
// so both must stay after what they use.
struct Exit {
    tolva::testing::TempFolder folder;
    fs::path install = folder / "install";
    platform::MemoryRegistry registry;
    test::FakeMessageBox messageBox;
    ClosingDesktop desktop;
    NoCookies cookies;
    test::FakeUiLoop loop;
    Online connectivity;
    NoDownloads downloads;
    NoLauncher launcher;
    Ui ui{loop};
    NoWorkers workers;
    Services services;
    Windows windows;
    std::unique_ptr<BrowserApp> app;
    std::unique_ptr<ExitProcessing> exit;

    explicit Exit(std::string_view commandLine = "", bool runningCopy = false) {
        // A window of class tqc_00001 present before start-up stands for another running copy; the
        // skipped-start test expects initialise to fail because of it.
        if (runningCopy)
            desktop.add({"", "tqc_00001"});
        // Copying the shipped English package, default skin and text file lets start-up load them
        // from a throwaway folder.
        const fs::path shipped = TOLVA_INSTALL_DIR;
        fs::create_directories(install / "skin");
        fs::copy_file(shipped / "en.dll", install / "en.dll");
        fs::copy_file(shipped / "skin" / "default.dll", install / "skin" / "default.dll");
        fs::copy_file(fs::path(TOLVA_SOURCE_DIR) / "dist" / "tq10_default_en.txt",
                      install / "tq10_default_en.txt");
        (void)registry.setValue(platform::RootKey::LocalMachine, "Software\\Microsoft\\Internet Explorer",
                                "Build", platform::RegistryValue::string("25006"));
        (void)registry.setValue(platform::RootKey::CurrentUser, kSoundKey, "",
                                platform::RegistryValue::string("ding.wav"));
        app = std::make_unique<BrowserApp>(StartupServices{registry, messageBox, desktop, cookies, loop,
                                                           connectivity, downloads, launcher, ui, workers,
                                                           nullptr},
                                           install);
        // Tests assert started before relying on a started app; a failed start still gets an
        // ExitProcessing so exit can be tested after a skip.
        started = app->initialise(commandLine);
        exit = std::make_unique<ExitProcessing>(*app, services, windows);
    }
    ~Exit() {
        // exit is made from *app, so it is destroyed first; closeCurrent then releases the skin
        // opened by this start so the next fixture opens its own.
        exit.reset();
        app.reset();
        SkinPackage::closeCurrent();
    }
    bool started = false;
};

} // namespace

// Per case, run() must return 0 and always log stop, the 5000 ms wait and period in that order.
// The updater launch is expected only when the case says so, and the second launch only for the
// primary copy.
TEST(ExitProcessing, UpdaterStartsOnlyForACompleteUpdateOfThePrimaryCopy) {
    struct Case {
        const char* name;
        const char* commandLine;
        UpdateCounters counters;
        bool updater;
    } cases[] = {
        {"program and updater staged", "", {true, 2, 2}, true},
        {"one attempt, nothing staged", "", {true, 1, 0}, false},
        {"nothing attempted", "", {true, -1, 0}, false},
        {"check still running", "", {false, 1, 1}, false},
        {"secondary copy", "-u http://example.org/", {true, 2, 2}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Exit e(c.commandLine);
        ASSERT_TRUE(e.started);
        e.services.counters = c.counters;
        e.exit->setRestart(true);
        EXPECT_EQ(e.exit->run(), 0);
        EXPECT_EQ(e.exit->startedUpdater(), c.updater);
        // An empty command line is the primary copy; the "-u" case starts as a secondary one, for
        // which no launch at all is expected.
        const bool primary = std::string_view(c.commandLine).empty();
        // For "program and updater staged": stop, wait 5000, period, launch update 99, launch
        // riredizuvoro.
        std::vector<std::string> expected = {"stop", "wait 5000", "period"};
        if (c.updater)
            expected.push_back("launch update 99");
        if (primary)
            expected.push_back("launch riredizuvoro");
        EXPECT_EQ(e.services.calls, expected);
        EXPECT_FALSE(e.app->running());
    }
}

TEST(ExitProcessing, SecondaryWindowsAreClosedBeforeTheUpdaterStarts) {
    Exit e;
    ASSERT_TRUE(e.started);
    // Both popups share one class; the expected log sends message 1129 then a close to the first,
    // and only then to the second.
    auto first = e.desktop.add({"", "tqcpopup_00001"});
    auto second = e.desktop.add({"", "tqcpopup_00001"});
    e.services.counters = {true, 1, 1};
    e.exit->run();
    EXPECT_TRUE(e.exit->startedUpdater());
    EXPECT_EQ(e.desktop.requests, (std::vector<std::string>{"message " + std::to_string(first) + " 1129",
                                                            "close " + std::to_string(first),
                                                            "message " + std::to_string(second) + " 1129",
                                                            "close " + std::to_string(second)}));
}

TEST(ExitProcessing, WindowsStillShowingOrAnotherCopySkipTheHandOver) {
    {
        Exit e;
        ASSERT_TRUE(e.started);
        // Two windows still showing: exit waits for both, then starts neither the updater nor the
        // restart, though the counters alone would start the updater.
        e.windows.visible = 2;
        e.services.counters = {true, 1, 1};
        e.exit->setRestart(true);
        e.exit->run();
        EXPECT_EQ(e.exit->windowsWaitedFor(), 2);
        EXPECT_FALSE(e.exit->startedUpdater());
        EXPECT_FALSE(e.exit->restarted());
    }
    {
        Exit e;
        ASSERT_TRUE(e.started);
        // A tqc_00001 window that is not this process's own counts as another copy, and the
        // updater stays off.
        e.desktop.add({"", "tqc_00001"});
        e.services.counters = {true, 1, 1};
        e.exit->run();
        EXPECT_FALSE(e.exit->startedUpdater());
    }
    {
        // The window found is this copy's own hidden main window: the hand-over goes on.
        Exit e;
        ASSERT_TRUE(e.started);
        e.windows.own = e.desktop.add({"", "tqc_00001"});
        e.services.counters = {true, 1, 1};
        e.exit->run();
        EXPECT_TRUE(e.exit->startedUpdater());
    }
}

TEST(ExitProcessing, NavigationSoundAndUserAgentTokenAreGivenBack) {
    Exit e;
    ASSERT_TRUE(e.started);
    // Start-up leaves the navigation sound empty; exit is expected to put the saved value back.
    ASSERT_EQ(e.registry.queryString(platform::RootKey::CurrentUser, kSoundKey, ""), "");
    // Deleted meanwhile: made again below the scheme that still exists.
    ASSERT_TRUE(e.registry.deleteKey(platform::RootKey::CurrentUser, kSoundKey).ok());
    e.exit->run();
    EXPECT_EQ(e.registry.queryString(platform::RootKey::CurrentUser, kSoundKey, ""), "ding.wav");
    // After exit the user agent token value is gone from LocalMachine.
    EXPECT_FALSE(e.registry.queryValue(platform::RootKey::LocalMachine, kUserAgentTokenKey, kUserAgentToken));
}

TEST(ExitProcessing, SkippedStartOnlyRemovesTheUserAgentToken) {
    // Another copy runs: start-up hands over to it and ends at its skip exit.
    Exit e("", true);
    // The start was skipped, so exit must log no service call at all yet still remove the token.
    ASSERT_FALSE(e.started);
    ASSERT_TRUE(e.app->skipShutdown());
    e.services.counters = {true, 1, 1};
    e.exit->run();
    EXPECT_TRUE(e.services.calls.empty());
    EXPECT_FALSE(e.registry.queryValue(platform::RootKey::LocalMachine, kUserAgentTokenKey, kUserAgentToken));
}

TEST(ExitProcessing, RequestExitRemembersTheRestartAndClosesTheMainWindow) {
    Exit e;
    ASSERT_TRUE(e.started);
    // Running pending work first lets start-up finish; the second run delivers what
    // requestExit(true) posted, so the frame's last message is 0x469.
    e.loop.runPending();
    e.exit->requestExit(true);
    e.loop.runPending();
    EXPECT_TRUE(e.exit->restartRequested());
    ASSERT_NE(e.ui.frame, nullptr);
    EXPECT_EQ(e.ui.frame->received.back(), platform::MessageId(0x469));
}
