/*
 * Tests the browser's start-up. Each Startup copies the shipped language and skin packages and the
 * distribution file into a temporary install folder. It also puts a browser engine build into a
 * memory registry and hands BrowserApp fakes that only record what start-up asks of them. run()
 * builds the app and calls initialise. The tests then read the settings, registry, desktop
 * requests, message boxes, created frames and started workers. The failure cases check that any
 * error shows exactly one box and stops before a window, a download or a worker.
 */
#include "app/BrowserApp.h"
#include "fakes/FakeDesktop.h"
#include "fakes/FakeMessageBox.h"
#include "fakes/FakeUiLoop.h"
#include "ids/Messages.h"
#include "platform/CookieQuery.h"
#include "platform/MemoryRegistry.h"
#include "settings/ConfigFetcher.h"
#include "settings/UserAgentToken.h"
#include "skin/Dib.h"
#include "skin/SkinPackage.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tolva;
namespace fs = std::filesystem;

namespace {

// The same jar is answered for any address, and each address asked for is recorded.
struct FakeCookies : platform::CookieQuery {
    std::optional<std::string> jar;
    std::vector<std::string> asked;
    std::optional<std::string> cookies(const std::string& address) override {
        asked.push_back(address);
        return jar;
    }
};

// The default is online and not working offline; tests flip online to reach the offline paths.
struct FakeConnectivity : Connectivity {
    bool offline = false;
    bool online = true;
    bool workOffline() override { return offline; }
    bool connected(bool) override { return online; }
};

// Every download reports failure, so start-up cannot repair a missing package this way. Failing
// tests expect asked to stay empty.
struct FakeDownloads : PackageDownloads {
    std::vector<std::string> asked;
    bool downloadLanguage(const std::string& name) override {
        asked.push_back("language " + name);
        return false;
    }
    bool downloadSkin(const std::string& name) override {
        asked.push_back("skin " + name);
        return false;
    }
};

struct FakeLauncher : ProgramLauncher {
    std::vector<fs::path> opened;
    // Records the program and reports success, and starts nothing.
    bool open(const fs::path& program, const fs::path&) override {
        opened.push_back(program);
        return true;
    }
};

struct FakeFrame : MainWindow {
    platform::WindowId id;
    bool shown = false;
    explicit FakeFrame(platform::WindowId window) : id(window) {}
    platform::WindowId windowId() const override { return id; }
    void show() override { shown = true; }
};

struct FrameReceiver : platform::MessageReceiver {
    std::vector<platform::MessageId> received;
    void onMessage(platform::Message& message) override { received.push_back(message.id); }
};

// It counts splashes and main frames. The frame it makes is attached to the loop through receiver,
// so messages posted to the frame's window land in receiver.received.
struct FakeUi : StartupUi {
    test::FakeUiLoop& loop;
    FrameReceiver receiver;
    int splashes = 0;
    int frames = 0;
    // This pointer does not own the frame; the app owns it through the returned pointer.
    FakeFrame* frame = nullptr;
    explicit FakeUi(test::FakeUiLoop& l) : loop(l) {}
    std::unique_ptr<SplashScreen> showSplash(const Dib& picture) override {
        EXPECT_GT(picture.width, 0);
        ++splashes;
        return std::make_unique<SplashScreen>();
    }
    // Always false, so start-up never takes the full-profiles path here.
    bool resolveFullProfiles(BrowserApp&, const std::string&, const std::string&) override { return false; }
    std::unique_ptr<MainWindow> createMainFrame(BrowserApp&) override {
        ++frames;
        auto made = std::make_unique<FakeFrame>(loop.attach(receiver));
        frame = made.get();
        return made;
    }
};

// Names are appended in call order, which the first test compares against.
struct FakeWorkers : Workers {
    std::vector<std::string> started;
    void startMailCheck() override { started.push_back("mail"); }
    void startNotificationPoll() override { started.push_back("notification"); }
    void startKeepAlivePing() override { started.push_back("keep-alive"); }
    void startUpdateWorker() override { started.push_back("update"); }
};

// A copy of the shipped installation in a temporary folder, and every service start-up reaches.
struct Startup {
    tolva::testing::TempFolder folder;
    fs::path install = folder / "install";
    platform::MemoryRegistry registry;
    test::FakeMessageBox messageBox;
    test::FakeDesktop desktop;
    FakeCookies cookies;
    test::FakeUiLoop loop;
    FakeConnectivity connectivity;
    FakeDownloads downloads;
    FakeLauncher launcher;
    FakeUi ui{loop};
    FakeWorkers workers;
    std::unique_ptr<BrowserApp> app;

    // Without packages the skin folder still exists but is empty. The distribution file and the
    // registry's engine build are always present, and tests remove or change them to make a case
    // fail.
    explicit Startup(bool withPackages = true) {
        const fs::path shipped = TOLVA_INSTALL_DIR;
        fs::create_directories(install / "skin");
        if (withPackages) {
            fs::copy_file(shipped / "en.dll", install / "en.dll");
            fs::copy_file(shipped / "skin" / "default.dll", install / "skin" / "default.dll");
        }
        fs::copy_file(fs::path(TOLVA_SOURCE_DIR) / "dist" / "tq10_default_en.txt",
                      install / "tq10_default_en.txt");
        (void)registry.setValue(platform::RootKey::LocalMachine, "Software\\Microsoft\\Internet Explorer",
                                "Build", platform::RegistryValue::string("25006"));
    }
    ~Startup() {
        // The app goes first and the current skin package is closed afterwards. That package is
        // reached through a static call, so each Startup leaves none open for the next one.
        app.reset();
        SkinPackage::closeCurrent();
    }
    bool run(std::string_view commandLine = "") {
        // The last service is null. The app is kept after a failed start so that tests can still
        // ask it about skipShutdown.
        app = std::make_unique<BrowserApp>(StartupServices{registry, messageBox, desktop, cookies, loop,
                                                           connectivity, downloads, launcher, ui, workers,
                                                           nullptr},
                                           install);
        return app->initialise(commandLine);
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& shown : messageBox.shown)
            out.push_back(shown.caption + ": " + shown.text);
        return out;
    }
};

// A string of the shipped English package.
std::string shippedString(int id) {
    auto package = LanguagePackage::load(fs::path(TOLVA_INSTALL_DIR) / "en.dll");
    // An empty string comes back when the shipped package does not load.
    return package.ok() ? (*package)->string(id) : std::string();
}

} // namespace

TEST(BrowserApp, FirstStartCreatesSettingsShowsTheFrameAndStartsTheWorkersInOrder) {
    Startup s;
    // On failure the recorded boxes are printed to show why.
    ASSERT_TRUE(s.run()) << ::testing::PrintToString(s.messages());
    EXPECT_TRUE(s.messages().empty());
    EXPECT_EQ(fs::file_size(s.install / "tqc.pos"), 38000u);
    Settings& settings = s.app->settings();
    EXPECT_EQ(settings.text(field::kDefaultSkin), "default.dll");
    EXPECT_EQ(settings.text(field::kDefaultLanguage), "en.dll");
    EXPECT_EQ(settings.text(field::kLanguageFile), "en.dll");
    EXPECT_EQ(settings.text(field::kProgramVersion), "902020");
    EXPECT_EQ(settings.text(field::kUpdaterVersion), "100000");
    EXPECT_EQ(settings.text(field::kDistributionCode), "tq10_default_en");
    // The distribution file has been applied to the settings and then deleted.
    EXPECT_FALSE(fs::exists(s.install / "tq10_default_en.txt")) << "applied and deleted";
    EXPECT_EQ(s.app->endpoints().baseAddress, "http://127.0.0.1:8741");
    EXPECT_EQ(s.app->state().windowClassName, "tqc_00001");
    EXPECT_EQ(s.app->state().browserBuild, 25006);
    // Start-up writes the user agent token into the registry.
    EXPECT_TRUE(s.registry.queryValue(platform::RootKey::LocalMachine, kUserAgentTokenKey, kUserAgentToken));

    EXPECT_EQ(s.ui.splashes, 1);
    ASSERT_NE(s.ui.frame, nullptr);
    EXPECT_TRUE(s.ui.frame->shown);
    // The start-up message is only posted, so the frame receives it only once the loop runs its
    // pending work.
    s.loop.runPending();
    EXPECT_EQ(s.ui.receiver.received, std::vector<platform::MessageId>{kStartUp});
    EXPECT_TRUE(s.app->running());
    // Workers are started in this fixed order on a primary start.
    EXPECT_EQ(s.workers.started, (std::vector<std::string>{"mail", "notification", "keep-alive", "update"}));
    EXPECT_FALSE(s.app->skipShutdown());
}

TEST(BrowserApp, FailuresShowTheirMessageAndEndStartUpBeforeAnyWindow) {
    struct Case {
        const char* name;
        std::function<void(Startup&)> arrange;
        bool withPackages;
        std::string message;
        bool skip;
    };
    // Each case breaks one thing. The skip column is the skipShutdown value expected after the
    // failed start.
    const Case cases[] = {
        {"no browser engine",
         [](Startup& s) {
             (void)s.registry.deleteValue(platform::RootKey::LocalMachine,
                                          "Software\\Microsoft\\Internet Explorer", "Build");
         },
         true, "Note: The Browser requires IE 4.0 or higher to be installed.", true},
        {"engine too old",
         [](Startup& s) {
             (void)s.registry.setValue(platform::RootKey::LocalMachine,
                                       "Software\\Microsoft\\Internet Explorer", "Build",
                                       platform::RegistryValue::string("3.1"));
         },
         true, "Note: The Browser requires IE 4.0 or higher to be installed.", true},
        {"no configuration", [](Startup& s) { fs::remove(s.install / "tq10_default_en.txt"); }, true,
         "Error: Can not initialize.", false},
        {"configuration that is no text",
         [](Startup& s) {
             tolva::testing::writeText(s.install / "tq10_default_en.txt",
                                       std::string("#skin#x\r\n\0\r\n", 11));
         },
         true,
         "Error: The distribution configuration tq10_default_en.txt was refused: line 2 holds a zero "
         "byte.\n\n"
         "Can not initialize.",
         false},
        {"offline without packages", [](Startup& s) { s.connectivity.online = false; }, false,
         "Error: Can not find a default language or login screen. Please go online and restart the browser.",
         false},
        {"settings file cannot be created",
         // A link into a folder that does not exist: the file can be neither read nor made.
         [](Startup& s) { fs::create_symlink(s.folder / "gone" / "tqc.pos", s.install / "tqc.pos"); }, true,
         "Error: Can not create default settings.", false},
        {"offline without a skin",
         [](Startup& s) {
             s.connectivity.online = false;
             fs::remove(s.install / "skin" / "default.dll");
         },
         true, "Note: " + shippedString(4031), true},
    };
    for (const auto& c : cases) {
        // A fresh Startup per case, so no file, registry value or fake state carries over from the
        // previous case.
        Startup s(c.withPackages);
        c.arrange(s);
        EXPECT_FALSE(s.run()) << c.name;
        EXPECT_EQ(s.messages(), std::vector<std::string>{c.message}) << c.name;
        EXPECT_EQ(s.app->skipShutdown(), c.skip) << c.name;
        // Every failure ends before a main frame, a package download or a worker.
        EXPECT_EQ(s.ui.frames, 0) << c.name;
        EXPECT_TRUE(s.downloads.asked.empty()) << c.name;
        EXPECT_TRUE(s.workers.started.empty()) << c.name;
    }
}

TEST(BrowserApp, SecondPrimaryStartBringsTheRunningCopyForward) {
    Startup s;
    // A window titled like the browser already exists. Start-up asks the desktop to restore it and
    // bring it forward, then stops without a splash or a frame.
    platform::ForeignWindow running = s.desktop.add({"Tolva Browser", "other", true});
    EXPECT_FALSE(s.run());
    EXPECT_TRUE(s.app->skipShutdown());
    EXPECT_EQ(s.desktop.requests, (std::vector<std::string>{"restore " + std::to_string(running),
                                                            "front " + std::to_string(running)}));
    EXPECT_EQ(s.ui.frames, 0);
    EXPECT_EQ(s.ui.splashes, 0);

    // A copy whose window shows a page's title is known by its window class.
    Startup byClass;
    // Only a "front" request is made for the window found by its class.
    platform::ForeignWindow other = byClass.desktop.add({"Some page", "tqc_00001", false});
    EXPECT_FALSE(byClass.run());
    EXPECT_EQ(byClass.desktop.requests, std::vector<std::string>{"front " + std::to_string(other)});

    // A secondary window never looks for the running copy and starts no worker.
    Startup second;
    second.desktop.add({"Tolva Browser", "tqc_00001", false});
    // With "-u" and an address the start is secondary. It gets the popup window class and leaves
    // the existing window alone.
    ASSERT_TRUE(second.run("-u http://example.test/"));
    EXPECT_EQ(second.app->state().windowClassName, "tqcpopup_00001");
    EXPECT_TRUE(second.desktop.requests.empty());
    EXPECT_TRUE(second.workers.started.empty());
    EXPECT_EQ(second.ui.splashes, 0);
}

TEST(BrowserApp, PortalIdentityWithoutANameBecomesAnUndefinedProfile) {
    Startup s;
    // The jar holds a tqvid value with no name, and the cookies are asked for the portal's base
    // address only.
    s.cookies.jar = "a=b; tqvid=0123456789abcd";
    ASSERT_TRUE(s.run());
    EXPECT_EQ(s.cookies.asked, std::vector<std::string>{"http://127.0.0.1:8741"});
    EXPECT_EQ(s.app->state().profileCount, 1);
    EXPECT_EQ(s.app->state().profileNames[0], "Undefined");
    // The undefined profile is profile 0 and becomes the current one.
    EXPECT_EQ(s.app->settings().text(field::kCurrentProfile), "0");
}

TEST(BrowserApp, ReadOnlySettingsFileIsMadeWritableAndOldFilesGo) {
    Startup s;
    {
        Settings settings(s.install / "tqc.pos");
        ASSERT_TRUE(settings.createDefaultFile().ok());
    }
    ::chmod((s.install / "tqc.pos").c_str(), 0444);
    tolva::testing::writeText(s.install / "riredizuvoro.old", "x");
    tolva::testing::writeText(s.install / "skin" / "blue.old", "x");
    ASSERT_TRUE(s.run());
    struct stat info {};
    ::stat((s.install / "tqc.pos").c_str(), &info);
    EXPECT_TRUE(info.st_mode & S_IWUSR);
    // Files ending in ".old" are removed, both in the install folder and in its skin folder.
    EXPECT_FALSE(fs::exists(s.install / "riredizuvoro.old"));
    EXPECT_FALSE(fs::exists(s.install / "skin" / "blue.old"));
}

TEST(BrowserApp, OfflineWithADialerHandsOverToIt) {
    Startup s;
    // Offline, with a dialer path in the registry and a dialer window on the desktop, start-up
    // posts message 2024 to that window and brings it forward.
    s.connectivity.online = false;
    (void)s.registry.setValue(platform::RootKey::CurrentUser, "Software\\Tolva Browser\\RiredIzuvoro a_7000",
                              "dialerpath", platform::RegistryValue::string("/opt/dialer"));
    platform::ForeignWindow dialer = s.desktop.add({"Dialer", "TfmMain", false});
    EXPECT_FALSE(s.run());
    EXPECT_EQ(s.desktop.requests, (std::vector<std::string>{"message " + std::to_string(dialer) + " 2024",
                                                            "front " + std::to_string(dialer)}));

    Startup none;
    none.connectivity.online = false;
    (void)none.registry.setValue(platform::RootKey::CurrentUser,
                                 "Software\\Tolva Browser\\RiredIzuvoro a_7000", "dialerpath",
                                 platform::RegistryValue::string("/opt/dialer"));
    EXPECT_FALSE(none.run());
    // With no dialer window, the program "ravevivi" under the dialer path is launched instead.
    EXPECT_EQ(none.launcher.opened, std::vector<fs::path>{"/opt/dialer/ravevivi"});
}
