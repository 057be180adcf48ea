#include "StartupAdapters.h"

#include "app/ProfileFullDialog.h"
#include "app/SplashWindow.h"
#include "frames/MainFrame.h"
#include "ids/LanguageResources.h"
#include "platform/linux/GtkControls.h"
#include "platform/linux/GtkPopupMenus.h"
#include "platform/linux/GtkTopWindow.h"
#include "portal/CheckConnection.h"
#include "web/BrowserTexts.h"
#include "workers/PackageDownload.h"

#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace tolva {

bool PortalConnectivity::workOffline() {
    return m_client.workOffline().IsWorkOffline();
}

bool PortalConnectivity::connected(bool probe) {
    return CheckConnection(m_client, probe);
}

bool PortalPackageDownloads::downloadLanguage(const std::string& fileName) {
    if (!m_app)
        return false;
    m_client.setHost(PortalHost::of(m_app->endpoints()));
    PackageDownload download(m_client, m_app->endpoints(), m_app->state().installFolder, m_lz);
    return download.languageDownload(fileName) == PackageDownload::kReceived;
}

bool PortalPackageDownloads::downloadSkin(const std::string& fileName) {
    if (!m_app)
        return false;
    m_client.setHost(PortalHost::of(m_app->endpoints()));
    PackageDownload download(m_client, m_app->endpoints(), m_app->state().installFolder, m_lz);
    return download.skinDownload(fileName, true) == PackageDownload::kReceived;
}

bool SpawnLauncher::open(const std::filesystem::path& program, const std::filesystem::path& workingFolder) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    std::string path = program.string();
    char* argv[] = {path.data(), nullptr};
    pid_t pid = 0;
    int failed = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        return false;
    // Nobody waits for the program; reap it so it leaves no zombie behind.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

std::unique_ptr<SplashScreen> GtkStartupUi::showSplash(const Dib& picture) {
    return std::make_unique<SplashWindow>(m_platform.createTopWindow(), m_platform.graphics(), picture);
}

bool GtkStartupUi::resolveFullProfiles(BrowserApp& app, const std::string& name, const std::string& token) {
    auto layout = app.language()->dialog(language_dialog::kProfileFull);
    if (!layout.ok())
        return false;
    auto dialog = m_platform.dialogs().create(*layout, platform::kNoWindow);
    ProfileRecord identity;
    identity.fromIdentity = true;
    identity.userName = name;
    identity.identityToken = token;
    ProfileFullDialog profiles(*dialog, app.settings(), m_platform.messageBox(), *app.language(), identity);
    return profiles.run() == 1;
}

namespace {

// The main frame with the platform pieces it draws on, which must outlive it.
class FrameWindow : public MainWindow {
public:
    FrameWindow(platform::LinuxPlatform& platform, BrowserApp& app, PortalClient& portal,
                DownloadsWindow* downloads)
        : m_platform(platform) {
        const StartupState& state = app.state();
        MainFrame::Services services{m_window,
                                     platform.graphics(),
                                     platform.uiLoop(),
                                     &m_outline,
                                     platform.messageBox(),
                                     platform.browsers(),
                                     m_controls,
                                     m_menus};
        LanguagePackage* language = app.language();
        MainFrame::Setup setup{state.commandLine.launchMode,
                               state.commandLine.startArgument,
                               app.settings(),
                               app.endpoints(),
                               *app.skin(),
                               *language,
                               [language](int n) { return language->menu(n); },
                               {state.panelPages.blank, state.panelPages.second, state.panelPages.third},
                               nullptr,
                               [&platform] { platform.uiLoop().quit(); },
                               &platform.registry(),
                               "file://" + (state.installFolder / "ehcac").string(),
                               state.installFolder.string(),
                               &portal,
                               // With downloads running the user is asked before the program ends.
                               [this, downloads] {
                                   return !downloads ||
                                          downloads->confirmQuit(m_platform.messageBox(), m_frame->id());
                               }};
        m_frame = std::make_unique<MainFrame>(services, std::move(setup));
    }
    ~FrameWindow() override {
        if (m_frame)
            m_platform.forgetWindow(m_frame->id());
    }

    bool create() {
        if (!m_frame->create())
            return false;
        m_platform.registerWindow(m_frame->id(), m_window);
        return true;
    }
    platform::WindowId windowId() const override { return m_frame->id(); }
    void show() override { m_frame->show(); }

private:
    platform::LinuxPlatform& m_platform;
    platform::GtkTopWindow m_window;
    platform::GtkTrackingOutline m_outline;
    platform::GtkControls m_controls;
    platform::GtkPopupMenus m_menus;
    std::unique_ptr<MainFrame> m_frame;
};

} // namespace

void GtkStartupUi::createDownloads(BrowserApp& app) {
    if (m_downloadsWindow || !app.language())
        return;
    m_downloads = std::make_unique<platform::WebKitDownloads>(m_platform.browsers().context());
    std::array<platform::Colour, 8> colours{};
    std::copy(app.language()->colours().begin(), app.language()->colours().end(), colours.begin());
    m_downloadsView = std::make_unique<platform::GtkDownloadsView>(colours);
    m_downloadsWindow = std::make_unique<DownloadsWindow>(*m_downloads, *m_downloadsView, *app.language());
    m_downloads->setChooserTitle(browserText(*app.language(), browser_text::kSaveFileTitle));
}

std::unique_ptr<MainWindow> GtkStartupUi::createMainFrame(BrowserApp& app) {
    // Another start finds this copy by its main window's class.
    platform::LinuxPlatform::setWindowClass(app.state().windowClassName);
    createDownloads(app);
    auto window = std::make_unique<FrameWindow>(m_platform, app, m_portal, m_downloadsWindow.get());
    if (!window->create())
        return nullptr;
    return window;
}

} // namespace tolva
