/*
 * Supplies the Linux services that start-up and exit call on: connectivity answered through the
 * portal client, package downloads from the portal, background workers built on first use,
 * detached program launches, and the GTK windows. At the centre is FrameWindow, which owns the
 * main frame together with every platform object, dialog runner and pane it uses. It wires them
 * with callbacks that post messages to the frame's window or build dialogs from the language
 * package in use. CurrentLanguage is shared by reference with those callbacks, so loading a new
 * language package changes the texts, menus and dialogs shown afterwards. GtkStartupUi creates the
 * downloads window once, then the frame, which must be created before it is returned.
 */
#include "StartupAdapters.h"

#include "PackageFrameDialogs.h"
#include "app/AccountDialogRunner.h"
#include "app/BuddyDialog.h"
#include "app/BuddyWindow.h"
#include "app/LanguageDialogs.h"
#include "app/LinkDialog.h"
#include "app/PreferencesDialog.h"
#include "app/ProfileFullDialog.h"
#include "app/ShellIntegration.h"
#include "app/SplashWindow.h"
#include "frames/ElementMenu.h"
#include "frames/FavouritesPane.h"
#include "frames/FavouritesTransfer.h"
#include "frames/HistoryRecorder.h"
#include "frames/HistoryWindow.h"
#include "frames/MainFrame.h"
#include "frames/MessengerLaunch.h"
#include "frames/NoticeDialogs.h"
#include "frames/PopupFrames.h"
#include "frames/ToolbarDialog.h"
#include "frames/WebMail.h"
#include "ids/LanguageResources.h"
#include "ids/Messages.h"
#include "ids/SkinResources.h"
#include "platform/Log.h"
#include "platform/linux/DesktopShell.h"
#include "platform/linux/DetachedProcess.h"
#include "platform/linux/GtkControls.h"
#include "platform/linux/GtkPopupMenus.h"
#include "platform/linux/GtkSkinTree.h"
#include "platform/linux/GtkTopWindow.h"
#include "platform/linux/SqliteHistoryStore.h"
#include "platform/linux/WebKitBrowserCookies.h"
#include "platform/linux/WebKitBrowserData.h"
#include "platform/linux/XdgDesktopDefaults.h"
#include "portal/CheckConnection.h"
#include "portal/CurrentAccount.h"
#include "portal/PageCacheFiles.h"
#include "settings/SettingsFields.h"
#include "web/BrowserTexts.h"
#include "web/ExternalObject.h"
#include "workers/PackageDownload.h"

#include "skin/SkinPackage.h"

#include <charconv>
#include <ctime>

namespace tolva {

bool PortalConnectivity::workOffline() {
    return m_client.workOffline().IsWorkOffline();
}

bool PortalConnectivity::connected(bool probe) {
    // probe is passed straight through; the package windows' online test asks with true, while the
    // workers' and the frame's online tests ask with false.
    return CheckConnection(m_client, probe);
}

bool PortalPackageDownloads::downloadLanguage(const std::string& fileName) {
    // Before attach there is no application, so the download reports failure without touching the
    // client.
    if (!m_app)
        return false;
    // The client's host is set from the application's endpoints on every call, so each download
    // goes to that portal's host.
    m_client.setHost(PortalHost::of(m_app->endpoints()));
    PackageDownload download(m_client, m_app->endpoints(), m_app->state().installFolder, m_lz);
    // Only kReceived counts as success.
    return download.languageDownload(fileName) == PackageDownload::kReceived;
}

bool PortalPackageDownloads::downloadSkin(const std::string& fileName) {
    if (!m_app)
        return false;
    m_client.setHost(PortalHost::of(m_app->endpoints()));
    PackageDownload download(m_client, m_app->endpoints(), m_app->state().installFolder, m_lz);
    // Only the skin download passes the extra true argument; the language download takes none.
    return download.skinDownload(fileName, true) == PackageDownload::kReceived;
}

namespace {

// Parses leading decimal digits and leaves 0 when none parse, e.g. "12b" gives 12 and "v3" gives
// 0; a number too large for int also leaves 0, because from_chars keeps the value unchanged on
// out-of-range.
int versionNumber(const std::string& text) {
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

BackgroundWorkers& RunningWorkers::workers() {
    // The worker set is built on first use and then reused. m_app is dereferenced here, so attach
    // must come first; each caller of workers() checks m_app before reaching it.
    if (!m_workers) {
        const StartupState& state = m_app->state();
        // The online test captures this, so the workers ask RunningWorkers::online on every check;
        // the workers are owned by m_workers, so they never outlive this object.
        m_workers = std::make_unique<BackgroundWorkers>(BackgroundSetup{
            m_app->settings(), m_client, m_lz, m_loop, m_app->running(), state.installFolder, m_key,
            [this] { return online(); }, state.onlineAtStart, state.startTime, std::string()});
    }
    return *m_workers;
}

void RunningWorkers::startMailCheck() {
    // A main window is also needed, because the mail check and the notification poll are given its
    // window id; without one, nothing is started.
    if (m_app && m_app->mainWindow())
        workers().startMailCheck(m_app->mainWindow()->windowId(), mailCheckCycle(m_app->services().registry));
}

void RunningWorkers::startNotificationPoll() {
    if (m_app && m_app->mainWindow())
        workers().startNotificationPoll(m_app->mainWindow()->windowId());
}

void RunningWorkers::startKeepAlivePing() {
    if (m_app)
        workers().startKeepAlivePing();
}

void RunningWorkers::startUpdateWorker() {
    if (!m_app)
        return;
    // A missing skin or language counts as version 0, as does a version string that does not start
    // with a number.
    int skin = m_app->skin() ? versionNumber(m_app->skin()->loadString(skin_string::kVersion)) : 0;
    int language =
        m_app->language() ? versionNumber(m_app->language()->string(language_string::kVersion)) : 0;
    workers().startUpdateWorker(skin, language);
}

void RunningWorkers::stopWorkers() {
    // Stopping never builds the workers: if none were made, there is nothing to stop.
    if (m_workers)
        m_workers->stopAll();
}

void RunningWorkers::waitForUsageWorker(std::chrono::milliseconds timeout) {
    // Like stopWorkers, this does nothing when no workers were made.
    if (m_workers)
        m_workers->waitForUsageWorker(timeout);
}

void RunningWorkers::finishLastPeriod() {
    // Unlike stopWorkers, this goes through workers(), so it builds the worker set if none exists
    // yet.
    if (m_app)
        workers().finishLastPeriod();
}

UpdateCounters RunningWorkers::updateCounters() {
    // With no workers, the counters are value-initialised defaults.
    if (!m_workers)
        return {};
    UpdateState& state = m_workers->updateState();
    return {state.checkComplete, state.downloadAttempts, state.stagedFiles};
}

bool RunningWorkers::online() {
    // The offline switch decides without touching the network; only when it is off does a
    // non-probing connection check decide.
    return !m_connectivity.workOffline() && m_connectivity.connected(false);
}

bool RunningWorkers::launch(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                            const std::filesystem::path& folder) {
    return platform::startDetached(program, arguments, folder);
}

bool SpawnLauncher::open(const std::filesystem::path& program, const std::filesystem::path& workingFolder) {
    // The program is started with no arguments, and the result is that of startDetached.
    return platform::startDetached(program, {}, workingFolder);
}

std::unique_ptr<SplashScreen> GtkStartupUi::showSplash(const Dib& picture) {
    // Each splash gets its own new top-level window.
    return std::make_unique<SplashWindow>(m_platform.createTopWindow(), m_platform.graphics(), picture);
}

bool GtkStartupUi::resolveFullProfiles(BrowserApp& app, const std::string& name, const std::string& token) {
    ProfileRecord identity;
    identity.fromIdentity = true;
    identity.userName = name;
    identity.identityToken = token;
    // app.language() is dereferenced without a check, so a language package must be loaded before
    // this is called.
    ProfileFullDialog profiles(languageDialogEnvironment(*app.language(), m_platform.dialogs(),
                                                         m_platform.uiLoop(), m_platform.messageBox()),
                               app.settings(), identity);
    // Only a run result of 1 counts as resolved.
    return profiles.run() == 1;
}

namespace {

// The language package the frame reads its texts and menus from. A language
// switch replaces it while the program runs; the first one is the
// application's.
class CurrentLanguage : public platform::LanguageStrings {
public:
    // first may be null; then strings are empty and menus report an error until a load succeeds.
    explicit CurrentLanguage(LanguagePackage* first) : m_current(first) {}
    std::string string(int id) const override { return m_current ? m_current->string(id) : std::string(); }
    Result<MenuTemplate> menu(int id) const {
        if (!m_current)
            return Error{"There is no language package."};
        return m_current->menu(id);
    }
    // On failure the package in use stays as it was and the reason goes to the log.
    bool load(const std::filesystem::path& path) {
        auto package = LanguagePackage::load(path);
        if (!package.ok()) {
            platform::logLine("the language package " + path.string() +
                              " was not loaded: " + package.error());
            return false;
        }
        // A successful load replaces and frees the previously loaded package; the first,
        // application-owned package is never freed here.
        m_loaded = std::move(*package);
        m_current = m_loaded.get();
        return true;
    }

    // The package in use now (it changes with a language switch).
    const LanguagePackage* package() const { return m_current; }

private:
    // Points either at the application's first package or at m_loaded's; nothing is owned through
    // this pointer.
    LanguagePackage* m_current;
    // Owns only packages loaded by a language switch; null while the first package is in use.
    std::unique_ptr<LanguagePackage> m_loaded;
};

// What the program's dialogs are made from, following the language in use:
// after a language switch the next dialog comes from the new package.
platform::DialogEnvironment currentLanguageDialogs(platform::LinuxPlatform& platform,
                                                   const CurrentLanguage& language) {
    // Both lambdas capture language by reference and read package() on every call, so the
    // CurrentLanguage must outlive each environment made here; FrameWindow keeps it as a member
    // declared before every user.
    return platform::DialogEnvironment{
        platform.dialogs(),
        platform.uiLoop(),
        platform.messageBox(),
        language,
        [&language](int templateId) -> Result<DialogTemplate> {
            if (!language.package())
                return Error{"There is no language package."};
            return language.package()->dialog(templateId);
        },
        [&language](platform::PaletteSource source) {
            // Without a package the palette is a default DialogPalette; otherwise it is built from
            // the language package and the current skin for the requested source.
            return language.package() ? dialogPalette(*language.package(), SkinPackage::current(), source)
                                      : platform::DialogPalette{};
        }};
}

// The main frame with the platform pieces it draws on, which must outlive it.
class FrameWindow : public MainWindow {
public:
    // Members are initialised in declaration order, not list order: m_language and
    // m_packageTransfer are declared before m_accountDialogs, m_dialogs and m_messengers, so
    // everything built from them sees them constructed. Callbacks that capture this test m_frame,
    // which stays null until near the end of the body.
    FrameWindow(platform::LinuxPlatform& platform, BrowserApp& app, PortalClient& portal,
                std::atomic<bool>& restart, DownloadsWindow* downloads, CurrentAccount& account,
                std::function<bool()> packagesAvailable)
        : m_platform(platform), m_language(app.language()), m_browserCookies(platform.browsers()),
          m_browserData(platform.browsers()), m_packageTransfer(portal, platform.lz(), app),
          m_accountDialogs(currentLanguageDialogs(platform, m_language),
                           AccountServices{app.settings(), portal, account, app.endpoints().servletPath},
                           &m_browserCookies, app.endpoints().basePath + "logout.htm"),
          m_dialogs(
              platform.messageBox(), m_language,
              [this] { return m_frame ? m_frame->id() : platform::kNoWindow; }, m_accountDialogs, account,
              PackageWindowServices{currentLanguageDialogs(platform, m_language), app.state().installFolder,
                                    app.state().commandLine.launchMode, m_packageTransfer,
                                    std::move(packagesAvailable),
                                    [&app] {
                                        // The package windows ask with a probing connection check,
                                        // unlike the frame's own online test below.
                                        Connectivity& c = app.services().connectivity;
                                        return !c.workOffline() && c.connected(true);
                                    },
                                    [&app] {
                                        // The skin in use is read from the profile settings field
                                        // at each call.
                                        return app.settings().text(field::kProfileSkin);
                                    }}),
          m_messengers({platform.registry(), platform.desktop(), m_shell, platform.messageBox(), m_language,
                        app.settings(),
                        [this, &platform](const std::string& address) {
                            // Addresses from the messengers are posted to the frame as
                            // kOpenAddress messages; before the frame exists they are dropped.
                            if (m_frame)
                                platform.uiLoop().post(
                                    m_frame->id(),
                                    platform::Message{kOpenAddress, 0, 0, platform::makePayload(address)});
                        },
                        [this] { return m_frame ? m_frame->id() : platform::kNoWindow; },
                        platform::applicationFolders()}) {
        // The messenger launch is a member declared after m_dialogs, so the pointer stays valid
        // while the dialogs are used.
        m_dialogs.setMessengers(&m_messengers);
        // The pages go through the proxy the user chose in the preferences (the engine's own
        // default, the system's, until a choice is made).
        m_browserData.setProxy(browserProxyOf(ReadProxySettings(platform.registry())));
        // Each preferences dialog is built fresh from the language in use, with the owner the
        // caller passes; only kOk counts as accepted.
        m_dialogs.setPreferences([this, &platform, &app, &portal](platform::WindowId owner) {
            platform::DialogEnvironment environment = currentLanguageDialogs(platform, m_language);
            environment.owner = owner;
            PreferencesServices services{app.settings(), platform.registry(), portal, m_browserData};
            return PreferencesDialog(environment, services).run() == platform::SkinnedDialog::kOk;
        });
        const StartupState& state = app.state();
        // window.external for the portal's pages in the panels: adding a
        // favourite hands the page's title and address to the frame's share command.
        m_external = std::make_unique<ExternalObject>(
            app.endpoints().siteAddress, std::string(platform::kPageSourceScheme),
            ExternalObject::Actions{
                [this] {
                    // The share request is posted to the frame's window; before the frame exists
                    // it is dropped.
                    if (m_frame)
                        m_platform.uiLoop().post(m_frame->id(), {kSharePage, 0, 0, nullptr});
                },
                // Importexportfavorites: the page's address plays no part; favourites go only
                // to and from this portal's own servlet, for the signed-in user.
                [this](bool import, const std::string&) {
                    // m_transfer is made later in this constructor and reset in the destructor, so
                    // the check covers calls outside that span.
                    if (m_transfer)
                        m_transfer->fromPage(import);
                }});
        m_popups = std::make_unique<PopupFrames>(
            PopupFrames::Services{platform.graphics(), platform.uiLoop(), platform.messageBox(),
                                  platform.browsers(), m_language,
                                  [&platform] { return platform.createTopWindow(); },
                                  [&platform](platform::WindowId id, platform::Window& window) {
                                      // The platform's window registry is kept up to date for
                                      // popup windows through this callback and the next one.
                                      platform.registerWindow(id, window);
                                  },
                                  [&platform](platform::WindowId id) {
                                      platform.forgetWindow(id);
                                  }},
            *app.skin());
        // The blocker flag is read from the frame at each call and is false until the frame
        // exists.
        m_popups->setBlocker([this] { return m_frame && m_frame->popupBlocker(); });
        m_webMail = std::make_unique<WebMail>(*m_popups, app.settings(), &platform.registry());
        MainFrame::Services services{m_window,
                                     platform.graphics(),
                                     platform.uiLoop(),
                                     &m_outline,
                                     platform.messageBox(),
                                     platform.browsers(),
                                     m_controls,
                                     m_menus};
        // A raw pointer to the member, so the lambdas below copy a pointer instead of capturing
        // this.
        CurrentLanguage* language = &m_language;
        // Copied by value, so the load lambda keeps its own folder path.
        const std::filesystem::path folder = state.installFolder;
        MainFrame::Setup setup{
            state.commandLine.launchMode,
            state.commandLine.startArgument,
            app.settings(),
            app.endpoints(),
            *app.skin(),
            m_language,
            [language](int n) { return language->menu(n); },
            {state.panelPages.blank, state.panelPages.second, state.panelPages.third},
            m_external.get(),
            [&platform] { platform.uiLoop().quit(); },
            &platform.registry(),
            std::string(kCacheScheme),
            state.installFolder.string(),
            &portal,
            &m_dialogs,
            &m_shell,
            [language, folder](const std::string& file) {
                // Only the file name part is kept, so a language is always loaded from the
                // installation folder, e.g. "../x/de.pkg" loads installFolder/de.pkg.
                return language->load(folder / std::filesystem::path(file).filename());
            },
            [&app] {
                Connectivity& c = app.services().connectivity;
                // The frame's own online test does not probe the connection.
                return !c.workOffline() && c.connected(false);
            },
            &restart,
            // With downloads running the user is asked before the program ends.
            [this, downloads] {
                // With no downloads window, quitting is allowed at once; m_frame->id() is used
                // unchecked, so this callback relies on the frame existing.
                return !downloads || downloads->confirmQuit(m_platform.messageBox(), m_frame->id());
            },
            [language] {
                // Gives only the file name of the package in use, the same form the load callback
                // takes, or an empty string with no package.
                return language->package() ? language->package()->path().filename().string() : std::string();
            },
            m_popups.get(),
            m_webMail.get()};
        // The frame is built only after every object its setup points at exists.
        m_frame = std::make_unique<MainFrame>(services, std::move(setup));
        // Popup frames get their links only now, because the links come from the frame.
        m_popups->setLinks(m_frame->popupFrameLinks());
        m_historyWindow = std::make_unique<HistoryWindow>(historyServices(platform, app));
        m_dialogs.useHistory(m_historyWindow.get(), &m_historyRecorder);
        m_shellIntegration = std::make_unique<ShellIntegration>(
            ShellIntegration::Services{platform.registry(), app.settings(), m_language, platform.messageBox(),
                                       &m_desktopDefaults, m_desktopProgram});
        // Both callbacks use m_shellIntegration, created just above; the owner falls back to
        // kNoWindow without a frame.
        m_dialogs.useDefaultBrowser(
            [this] { m_shellIntegration->makeDefaultBrowser(m_frame ? m_frame->id() : platform::kNoWindow); },
            [this] { return m_shellIntegration->isDefaultBrowser(); });
        // The dialog's owner is the frame's window, so this callback relies on m_frame being set.
        m_dialogs.useToolbarDialog([this, &platform](SkinLayout& layout, int bar, int otherBar) {
            platform::DialogEnvironment environment = currentLanguageDialogs(platform, m_language);
            environment.owner = m_frame->id();
            ToolbarDialog dialog(environment, layout, bar, otherBar, m_frame->id());
            return dialog.run() == ToolbarDialog::kOk ? DialogResult::Done : DialogResult::Cancelled;
        });
        // Each dialog callback below builds a fresh dialog from the language in use, and any
        // result other than kOk yields nullopt or nothing.
        m_favourites = std::make_unique<FavouritesPane>(FavouritesPane::Services{
            *m_frame, m_favouritesTree, platform.uiLoop(), platform.messageBox(), m_language, portal, account,
            m_menus, app.endpoints().servletPath, [language](int n) { return language->menu(n); },
            [this, &platform, &portal, &account, servlet = app.endpoints().servletPath](
                int category) -> std::optional<FavouritesTree::AddedLink> {
                // This new-link dialog gets no owner, unlike the edit dialog below, which sets the
                // frame as owner.
                LinkDialog dialog(currentLanguageDialogs(platform, m_language),
                                  PortalAccess{portal, account, servlet},
                                  LinkDialog::NewLink{category, false});
                if (dialog.run() != LinkDialog::kOk)
                    return std::nullopt;
                return FavouritesTree::AddedLink{dialog.id(), dialog.name(), dialog.address()};
            },
            [this, &platform, &portal, &account, servlet = app.endpoints().servletPath](
                std::function<bool(const std::string&)> isBuddy) -> std::optional<BuddyEntry> {
                BuddyDialog dialog(currentLanguageDialogs(platform, m_language),
                                   PortalAccess{portal, account, servlet}, BuddyDialog::Mode::Add,
                                   std::move(isBuddy));
                if (dialog.run() != BuddyDialog::kOk)
                    return std::nullopt;
                return BuddyEntry{dialog.buddyId(), dialog.description()};
            },
            [this, &platform, &portal, &account,
             servlet = app.endpoints().servletPath](int scope, platform::WindowId tree) {
                platform::DialogEnvironment environment = currentLanguageDialogs(platform, m_language);
                environment.owner = m_frame->id();
                // The buddy window's run result is not used.
                BuddyWindow(environment, PortalAccess{portal, account, servlet}, scope, tree).run();
            },
            [this, &platform, &portal, &account, servlet = app.endpoints().servletPath](
                const FavouritesTree::AddedLink& link) -> std::optional<FavouritesTree::AddedLink> {
                platform::DialogEnvironment environment = currentLanguageDialogs(platform, m_language);
                environment.owner = m_frame->id();
                LinkDialog dialog(environment, PortalAccess{portal, account, servlet},
                                  LinkDialog::ExistingLink{link.id, link.name, link.address});
                if (dialog.run() != LinkDialog::kOk)
                    return std::nullopt;
                return FavouritesTree::AddedLink{dialog.id(), dialog.name(), dialog.address()};
            }});
        m_dialogs.setFavourites(m_favourites.get());
        m_transfer = std::make_unique<FavouritesTransfer>(FavouritesTransfer::Services{
            m_shell, platform.uiLoop(), platform.messageBox(), m_language, portal, account,
            app.endpoints().servletPath, [this]() -> platform::Window* { return &m_window; },
            [this] { return m_frame ? m_frame->id() : platform::kNoWindow; },
            // After an import the open tree is read again, as after any import of favourites.
            [this](int) {
                // Any import posts kRefreshFavourites to the frame, whatever the int argument
                // holds.
                if (m_frame)
                    m_platform.uiLoop().post(m_frame->id(), {kRefreshFavourites, 0, 0, nullptr});
            }});
        // The pane gets the transfer only now, after both exist.
        m_favourites->setTransfer(m_transfer.get());
    }
    // The dialogs' and the pane's pointers are cleared first, so neither holds a freed object.
    // Then the transfer and the pane are freed, and the frame's window is forgotten by the
    // platform while the frame still exists. The remaining members are destroyed in reverse
    // declaration order, the frame before the popups and the language.
    ~FrameWindow() override {
        m_dialogs.setFavourites(nullptr);
        if (m_favourites)
            m_favourites->setTransfer(nullptr);
        m_transfer.reset();
        m_favourites.reset();
        if (m_frame)
            m_platform.forgetWindow(m_frame->id());
    }

    // Called from the constructor's initialiser list, where m_historyStore and m_language are
    // already built because both are declared before m_historyWindow.
    HistoryWindow::Services historyServices(platform::LinuxPlatform& platform, BrowserApp& app) {
        const CurrentLanguage* language = &m_language;
        const SkinPackage* skin = app.skin();
        const platform::DialogEnvironment environment = currentLanguageDialogs(platform, m_language);
        return HistoryWindow::Services{
            platform.dialogs(),
            m_historyStore,
            platform.uiLoop(),
            environment.templates,
            [language](int number) {
                // A missing menu gives an empty entry list.
                auto menu = language->menu(number);
                std::vector<platform::MenuEntry> entries =
                    menu.ok() ? menuEntries(*menu) : std::vector<platform::MenuEntry>{};
                // The context menu is the menu's first submenu.
                return !entries.empty() && entries.front().popup ? entries.front().children : entries;
            },
            [skin]() -> std::optional<Dib> {
                if (!skin)
                    return std::nullopt;
                // A missing skin or a failed bitmap load yields nullopt.
                auto strip = skin->loadBitmap(skin_bitmap::kTreeImages);
                return strip.ok() ? std::optional<Dib>(std::move(*strip)) : std::nullopt;
            },
            platform::DialogLook{environment.palette(platform::PaletteSource::Language), {}}};
    }

    bool create() {
        // A failed creation leaves the window unregistered, and createMainFrame then drops the
        // whole FrameWindow.
        if (!m_frame->create())
            return false;
        m_platform.registerWindow(m_frame->id(), m_window);
        return true;
    }
    // m_frame is set by the time the constructor returns, so these calls need no check.
    platform::WindowId windowId() const override { return m_frame->id(); }
    void show() override { m_frame->show(); }

private:
    platform::LinuxPlatform& m_platform;
    platform::GtkTopWindow m_window;
    platform::GtkTrackingOutline m_outline;
    platform::GtkControls m_controls;
    platform::GtkPopupMenus m_menus;
    platform::DesktopShell m_shell;
    CurrentLanguage m_language;
    platform::WebKitBrowserCookies m_browserCookies;
    platform::WebKitBrowserData m_browserData;
    PortalPackageTransfer m_packageTransfer;
    AccountDialogRunner m_accountDialogs;
    PackageFrameDialogs m_dialogs;
    MessengerLaunch m_messengers;
    // The history store is opened at its default path when the FrameWindow is built.
    platform::SqliteHistoryStore m_historyStore{platform::SqliteHistoryStore::defaultPath()};
    // History entries are stamped with std::time, read at each call.
    HistoryRecorder m_historyRecorder{m_historyStore, [] {
                                          return static_cast<int64_t>(std::time(nullptr));
                                      }};
    std::unique_ptr<HistoryWindow> m_historyWindow;
    // The desktop starts the program file through its installation folder's link.
    std::filesystem::path m_desktopProgram{[] {
        // Falls back to the bare program name when /proc/self/exe cannot be read.
        std::error_code ec;
        auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
        return ec ? std::filesystem::path("riredizuvoro") : self;
    }()};
    // Declared after m_desktopProgram, so it is built from the resolved path.
    platform::XdgDesktopDefaults m_desktopDefaults{m_desktopProgram};
    std::unique_ptr<ShellIntegration> m_shellIntegration;
    platform::GtkSkinTree m_favouritesTree{FavouritesTree::kMaxLabel};
    std::unique_ptr<ExternalObject> m_external;
    std::unique_ptr<FavouritesTransfer> m_transfer;
    std::unique_ptr<PopupFrames> m_popups;
    std::unique_ptr<WebMail> m_webMail;
    std::unique_ptr<MainFrame> m_frame;
    std::unique_ptr<FavouritesPane> m_favourites;
};

} // namespace

void GtkStartupUi::createDownloads(BrowserApp& app) {
    // Runs once: later calls return at once because the window exists, and without a language
    // package nothing is made.
    if (m_downloadsWindow || !app.language())
        return;
    m_downloads = std::make_unique<platform::WebKitDownloads>(m_platform.browsers().context());
    m_downloadsView = std::make_unique<DownloadsDialog>(
        languageDialogEnvironment(*app.language(), m_platform.dialogs(), m_platform.uiLoop(),
                                  m_platform.messageBox()),
        [&app] { return app.mainWindow() ? app.mainWindow()->windowId() : platform::kNoWindow; });
    // The downloads window refers to the engine downloads and their view, both kept by
    // GtkStartupUi for the whole run.
    m_downloadsWindow = std::make_unique<DownloadsWindow>(*m_downloads, *m_downloadsView, *app.language());
    m_downloads->setChooserTitle(browserText(*app.language(), browser_text::kSaveFileTitle));
}

std::unique_ptr<UpdateProgressDialog> GtkStartupUi::createUpdateProgress(BrowserApp& app) {
    if (!app.language())
        return nullptr;
    platform::DialogEnvironment environment = languageDialogEnvironment(
        *app.language(), m_platform.dialogs(), m_platform.uiLoop(), m_platform.messageBox());
    // The progress dialog is owned by the main window when there is one; otherwise it has no
    // owner.
    if (app.mainWindow())
        environment.owner = app.mainWindow()->windowId();
    return std::make_unique<UpdateProgressDialog>(environment);
}

std::unique_ptr<MainWindow> GtkStartupUi::createMainFrame(BrowserApp& app) {
    // Another start finds this copy by its main window's class.
    platform::LinuxPlatform::setWindowClass(app.state().windowClassName);
    createDownloads(app);
    // m_downloadsWindow may be null if createDownloads returned early, and then quitting needs no
    // confirmation; m_restart is handed by reference and read back by restartRequested.
    auto window = std::make_unique<FrameWindow>(m_platform, app, m_portal, m_restart, m_downloadsWindow.get(),
                                                m_account, m_packagesAvailable);
    // If the frame cannot be created, the whole FrameWindow is destroyed and null is returned.
    if (!window->create())
        return nullptr;
    return window;
}

} // namespace tolva
