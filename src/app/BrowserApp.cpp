/*
 * Starts the browser in a fixed order: parse the command line, check for the page engine, read
 * proxy settings, prepare folders and the settings file, load settings, check the connection, then
 * load the distribution configuration, language, portal identity and skin, tidy registry entries
 * and old files, create the main window and start the workers. Each step that can stop start-up
 * returns false and initialise() returns at once; fail() shows a message box and exit() records
 * whether shutdown is skipped. Results needed by later steps live in m_state, m_settings,
 * m_endpoints, m_language and m_skin.
 */
#include "app/BrowserApp.h"

#include "app/PortalIdentity.h"
#include "ids/LanguageResources.h"
#include "ids/Messages.h"
#include "ids/SkinResources.h"
#include "platform/CompanionWindows.h"
#include "platform/CookieQuery.h"
#include "platform/Desktop.h"
#include "platform/Log.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/StartupTimeline.h"
#include "settings/BuiltinStrings.h"
#include "settings/ConfigurationLoad.h"
#include "settings/SettingsKeystream.h"
#include "settings/UserAgentToken.h"
#include "skin/SkinPackage.h"

#include <charconv>
#include <sys/stat.h>
#include <unistd.h>

namespace tolva {
namespace {

using platform::MessageBoxIcon;
using platform::RootKey;
using platform::timelineMark;

constexpr const char* kBrowserKey = "Software\\Microsoft\\Internet Explorer";
constexpr const char* kInternetSettingsKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
constexpr const char* kDialerKey = "Software\\Tolva Browser\\RiredIzuvoro a_7000";
constexpr const char* kNavigationSoundKey = "AppEvents\\Schemes\\Apps\\Explorer\\Navigating\\.current";
constexpr const char* kMenuExtensionsKey = "Software\\Microsoft\\Internet Explorer\\MenuExt";
// Context menu entries deleted by removeMenuExtensions() under kMenuExtensionsKey.
constexpr const char* kMenuExtensions[] = {"Open Frame in &New Window", "Add to Favorites..."};

constexpr const char* kBrowserTooOld = "The Browser requires IE 4.0 or higher to be installed.";
constexpr const char* kNoDefaultSettings = "Can not create default settings.";
constexpr const char* kCannotInitialise = "Can not initialize.";
constexpr const char* kNoLanguage =
    "Can not find a default language or login screen. Please go online and restart the browser.";
constexpr const char* kNoMainWindow = "The main window could not be created.";
constexpr const char* kCaptionNote = "Note";
constexpr const char* kCaptionError = "Error";

// The primary launch registers its window under the first class and every other launch under the
// second; handOverToRunningCopy() searches by the primary class.
constexpr const char* kPrimaryWindowClass = "tqc_00001";
constexpr const char* kSecondaryWindowClass = "tqcpopup_00001";
// The name a download leaves in the target folder before it is renamed to the file asked for.
constexpr const char* kDownloadedFile = "dn_9.tmp";

// Start-up stores what it chose for later runs. A field that cannot be
// stored stays as it was in memory and the run goes on all the same, so the
// failure is only logged.
void storeField(Settings& settings, int number, std::string_view text) {
    // The log names the field by number, e.g. "settings field 7 was not stored: " followed by the
    // error.
    if (Status stored = settings.writeField(number, text); !stored.ok())
        platform::logLine("settings field " + std::to_string(number) + " was not stored: " + stored.error());
}

bool fileExists(const std::filesystem::path& path) {
    std::error_code ec;
    // With an error_code the check never throws: a missing path, an unreadable one or a folder all
    // count as no file.
    return std::filesystem::is_regular_file(path, ec);
}

// Only a plain file name from the settings is ever joined to a folder, so a
// stored value cannot point outside the installation.
std::filesystem::path plainName(const std::string& name) {
    // For example "../other/en.lng" becomes "en.lng".
    return std::filesystem::path(name).filename();
}

} // namespace

// The update progress is created by the UI service only when this lambda is called, bound to this
// application.
BrowserApp::BrowserApp(StartupServices services, std::filesystem::path installFolder)
    : m_services(services), m_updateMessages([this] { return m_services.ui.createUpdateProgress(*this); }) {
    m_state.installFolder = std::move(installFolder);
}

BrowserApp::~BrowserApp() {
    // The loop outlives the application: no message may reach it once it is gone.
    m_services.uiLoop.setThreadReceiver(nullptr);
}

// Always returns false, so "return exit(...)" ends initialise() as a failure; only Exit::Skip
// marks shutdown to be skipped.
bool BrowserApp::exit(Exit kind) {
    if (kind == Exit::Skip)
        m_skipShutdown = true;
    return false;
}

bool BrowserApp::fail(const std::string& text, const char* caption, Exit kind) {
    // A "Note" caption gets the information icon and any other none; the comparison is by text,
    // not by pointer.
    m_services.messageBox.show(platform::kNoWindow, text, caption, platform::MessageBoxButtons::Ok,
                               caption == std::string_view(kCaptionNote) ? MessageBoxIcon::Information
                                                                         : MessageBoxIcon::None);
    return exit(kind);
}

bool BrowserApp::initialise(std::string_view commandLine) {
    m_state.commandLine = parseCommandLine(commandLine);
    // A primary launch alone registers the user-agent token, uses the primary class, checks for a
    // running copy, shows a splash, closes companion windows and starts workers.
    const bool primary = m_state.commandLine.launchMode == LaunchMode::Primary;

    if (primary) {
        if (Status registered = registerUserAgentToken(m_services.registry); !registered.ok())
            platform::logLine("the user-agent token was not registered: " + registered.error());
    }
    m_state.windowClassName = primary ? kPrimaryWindowClass : kSecondaryWindowClass;

    timelineMark("start-up begins");
    if (!checkBrowserControl())
        return false;
    readProxySettings();
    if (!prepareFolders())
        return false;
    // Built here, once, before any thread can reach the settings file; the
    // instance itself is fetched by whoever scrambles.
    (void)SettingsKeystream::instance();
    if (!prepareSettingsFile())
        return false;
    // A file that cannot be read (or is empty) leaves every field unset: the
    // configuration below is then applied again and the run goes on.
    if (Status loaded = m_settings->loadAll(); !loaded.ok())
        platform::logLine(loaded.error() + " Every setting starts unset.");
    timelineMark("settings read");
    m_state.startTime = std::chrono::system_clock::now();

    m_state.onlineAtStart =
        !m_services.connectivity.workOffline() && m_services.connectivity.connected(false);
    // Offline with a dialer to take over, the run ends here: exit(Exit::Normal) returns false.
    if (!m_state.onlineAtStart && handOverToDialer())
        return exit(Exit::Normal);
    timelineMark("connection checked");

    const std::string code = m_settings->text(field::kDistributionCode);
    // A code that is unset or not 15 characters long, e.g. a stored 14-character one, is replaced
    // by the built-in code.
    if (!m_settings->isSet(field::kDistributionCode) || code.size() != 15)
        storeField(*m_settings, field::kDistributionCode, builtinString(builtin::kDistributionCode));
    if (!loadDistributionConfiguration())
        return false;
    timelineMark("configuration loaded");
    // The language must come first: adoptPortalIdentity() and loadSkinPackage() both read its
    // strings.
    if (!loadLanguagePackage())
        return false;
    timelineMark("language loaded");
    adoptPortalIdentity();
    timelineMark("portal identity read");
    // This runs before createMainFrame(), so the window it finds cannot be this process's own.
    if (!loadSkinPackage() || !handOverToRunningCopy())
        return false;
    timelineMark("skin loaded");
    showSplash();
    timelineMark("splash shown");
    takeNavigationSound();
    removeMenuExtensions();
    deleteOldFiles();
    timelineMark("old files removed");
    m_state.panelPages = PanelPages::build(m_state.resourceFolder);
    m_state.pageFileTypeName = pageFileTypeName(m_language->string(language_string::kProductName));

    // The program version is written on every start; the updater version only when none is stored
    // yet.
    storeField(*m_settings, field::kProgramVersion, builtinString(builtin::kProgramVersion));
    if (!m_settings->isSet(field::kUpdaterVersion))
        storeField(*m_settings, field::kUpdaterVersion, builtinString(builtin::kUpdaterVersion));
    timelineMark("versions stored");
    m_started = true;
    m_state.processId = static_cast<int>(::getpid());
    if (primary)
        closeCompanionWindows();

    timelineMark("ready for the main window");
    if (!createMainFrame())
        return false;
    timelineMark("main window shown");
    // m_running is set only once the main window is shown, while m_started was set before it was
    // created.
    m_running = true;
    startWorkers();
    timelineMark("workers started");
    return true;
}

// The engine's build stands where the original looked for the browser
// control's: a missing value means there is no engine to show pages with.
bool BrowserApp::checkBrowserControl() {
    auto build = m_services.registry.queryString(RootKey::LocalMachine, kBrowserKey, "Build");
    // No build, an empty one or one beginning with "3" ends the run with Exit::Skip.
    if (!build || build->empty() || build->front() == '3')
        return fail(kBrowserTooOld, kCaptionNote, Exit::Skip);
    int number = 0;
    // from_chars reads the leading digits and stops: "11.0.9600" gives 11, and a build not
    // starting with a digit leaves 0.
    std::from_chars(build->data(), build->data() + build->size(), number);
    m_state.browserBuild = number;
    return true;
}

void BrowserApp::readProxySettings() {
    auto enabled = m_services.registry.queryValue(RootKey::CurrentUser, kInternetSettingsKey, "ProxyEnable");
    // The proxy counts as on only for a non-zero DWORD; any other type or a missing value means
    // off.
    m_state.proxyEnabled = enabled && enabled->type == platform::ValueType::Dword && enabled->dword != 0;
    // The auto-configuration address is read only when no proxy is on; a missing one becomes
    // empty.
    if (!m_state.proxyEnabled)
        m_state.autoConfigAddress =
            m_services.registry.queryString(RootKey::CurrentUser, kInternetSettingsKey, "AutoConfigURL")
                .value_or("");
}

bool BrowserApp::prepareFolders() {
    m_state.settingsFile = m_state.installFolder / "tqc.pos";
    m_state.resourceFolder = m_state.installFolder / "res";
    // Errors here are ignored through the error_code and this step always returns true; a folder
    // that could not be made shows up later as missing files.
    std::error_code ec;
    std::filesystem::current_path(m_state.installFolder, ec);
    std::filesystem::create_directories(m_state.installFolder / "skin", ec);
    m_settings = std::make_unique<Settings>(m_state.settingsFile);
    return true;
}

bool BrowserApp::prepareSettingsFile() {
    const auto& path = m_state.settingsFile;
    struct stat info {};
    // stat() succeeding means the file exists; only then is its mode checked, and the chmod result
    // is not looked at.
    if (::stat(path.c_str(), &info) == 0) {
        // A read-only file (copied from a CD, say) must still take the program's writes.
        if (!(info.st_mode & S_IWUSR))
            ::chmod(path.c_str(), info.st_mode | S_IWUSR);
        return true;
    }
    // Only a missing file is replaced by defaults; failing to create it ends the run.
    if (!m_settings->createDefaultFile().ok())
        return fail(kNoDefaultSettings, kCaptionError, Exit::Normal);
    return true;
}

// Offline with the distribution's dialer installed: the dialer takes over.
bool BrowserApp::handOverToDialer() {
    auto dialerPath = m_services.registry.queryString(RootKey::CurrentUser, kDialerKey, "dialerpath");
    // With no dialer path stored, start-up goes on offline.
    if (!dialerPath)
        return false;
    // A dialer already running is brought forward instead of starting a second one.
    if (platform::bringDialerForward(m_services.desktop, kDialerWake))
        return true;
    m_services.launcher.open(std::filesystem::path(*dialerPath) / "ravevivi", *dialerPath);
    return true;
}

bool BrowserApp::loadDistributionConfiguration() {
    // Derived before and again after loading, because the configuration may rewrite the settings
    // the endpoints come from.
    m_endpoints = PortalEndpoints::derive(*m_settings);
    // Only an online start lets the configuration be fetched; with a null fetcher only what is on
    // disk is used.
    ConfigFetcher* fetcher = m_state.onlineAtStart ? m_services.configFetcher : nullptr;
    if (Status loaded = loadConfiguration(*m_settings, m_state.installFolder, fetcher); !loaded.ok()) {
        // A configuration that was found but refused says what is wrong with it.
        if (loaded.error() == kNoConfigurationFound)
            return fail(kCannotInitialise, kCaptionError, Exit::Normal);
        return fail(loaded.error() + "\n\n" + kCannotInitialise, kCaptionError, Exit::Normal);
    }
    m_endpoints = PortalEndpoints::derive(*m_settings);
    return true;
}

bool BrowserApp::loadLanguagePackage() {
    std::string distribution = m_settings->text(field::kDefaultLanguage);
    // An unset default language takes the built-in one and stores it; an unset language file then
    // defaults to that.
    if (!m_settings->isSet(field::kDefaultLanguage)) {
        distribution = builtinString(builtin::kDefaultLanguage);
        storeField(*m_settings, field::kDefaultLanguage, distribution);
    }
    std::string chosenName = m_settings->text(field::kLanguageFile);
    if (!m_settings->isSet(field::kLanguageFile)) {
        chosenName = distribution;
        storeField(*m_settings, field::kLanguageFile, chosenName);
    }
    std::filesystem::path chosen = m_state.installFolder / plainName(chosenName);
    const std::filesystem::path fallback = m_state.installFolder / plainName(distribution);
    // Example: the stored language file is missing but the default one is present, so the default
    // is loaded while the stored choice stays as it was.
    if (!fileExists(chosen) && fileExists(fallback))
        chosen = fallback;
    if (!fileExists(chosen)) {
        if (!m_state.onlineAtStart)
            return fail(kNoLanguage, kCaptionError, Exit::Normal);
        // A download is tried only online, under the chosen name; rename errors are ignored
        // because fileExists() below decides.
        if (m_services.downloads.downloadLanguage(chosenName)) {
            std::error_code ec;
            std::filesystem::rename(m_state.installFolder / kDownloadedFile, chosen, ec);
        }
        if (!fileExists(chosen))
            return fail(kNoLanguage, kCaptionError, Exit::Normal);
    }
    auto package = LanguagePackage::load(chosen);
    if (!package.ok())
        return fail(package.error() + "\n\n" + kNoLanguage, kCaptionError, Exit::Normal);
    m_language = std::move(*package);
    return true;
}

void BrowserApp::adoptPortalIdentity() {
    std::string host = m_language->string(language_string::kIdentityCookieHost);
    // The cookie host and name come from the language package, falling back to the portal host and
    // the default name when it gives none.
    if (host.empty())
        host = m_endpoints.hostName;
    std::string name = m_language->string(language_string::kIdentityCookieName);
    if (name.empty())
        name = kDefaultIdentityCookieName;
    std::optional<PortalIdentity> identity;
    // No cookies for the host leaves identity empty, and adoptIdentity() receives it that way.
    if (auto cookies = m_services.cookies.cookies("http://" + host))
        identity = parseIdentityCookie(*cookies, name);

    Adoption adoption = adoptIdentity(*m_settings, identity);
    // When every profile slot is taken the UI is asked to resolve it, with "Undefined" for an
    // identity without a name.
    if (adoption.outcome == AdoptionOutcome::ProfilesFull)
        m_services.ui.resolveFullProfiles(*this, identity->name.empty() ? "Undefined" : identity->name,
                                          identity->token);
    // Slots are scanned again after adoption; every slot's display name is taken and occupied ones
    // counted, e.g. two occupied slots give a count of 2.
    m_settings->scanSlots();
    m_state.profileCount = 0;
    for (int slot = 0; slot < kProfileSlotCount; ++slot) {
        m_state.profileNames[slot] = m_settings->displayName(slot);
        if (m_settings->slotOccupied(slot))
            ++m_state.profileCount;
    }
}

void BrowserApp::setProfileNames(const std::array<std::string, kProfileSlotCount>& names, int count) {
    m_state.profileNames = names;
    m_state.profileCount = count;
}

bool BrowserApp::loadSkinPackage() {
    std::string defaultSkin = m_settings->text(field::kDefaultSkin);
    if (!m_settings->isSet(field::kDefaultSkin)) {
        defaultSkin = builtinString(builtin::kDefaultSkin);
        storeField(*m_settings, field::kDefaultSkin, defaultSkin);
    }
    std::string profileSkin = m_settings->text(field::kProfileSkin);
    if (!m_settings->isSet(field::kProfileSkin)) {
        profileSkin = defaultSkin;
        storeField(*m_settings, field::kProfileSkin, profileSkin);
    }
    const std::filesystem::path skinFolder = m_state.installFolder / "skin";
    std::filesystem::path chosen = skinFolder / plainName(profileSkin);
    const std::filesystem::path fallback = skinFolder / plainName(defaultSkin);
    // Same fallback as the language: the profile's skin, else the default skin, else a download
    // when online.
    if (!fileExists(chosen) && fileExists(fallback))
        chosen = fallback;
    // The message comes from the language package; every skin failure uses the Note caption and
    // Exit::Skip.
    const std::string missing = m_language->string(language_string::kSkinMissing);
    if (!fileExists(chosen)) {
        if (!m_state.onlineAtStart)
            return fail(missing, kCaptionNote, Exit::Skip);
        if (m_services.downloads.downloadSkin(profileSkin)) {
            std::error_code ec;
            std::filesystem::rename(skinFolder / kDownloadedFile, chosen, ec);
        }
        if (!fileExists(chosen))
            return fail(missing, kCaptionNote, Exit::Skip);
    }
    // The launch mode goes to the package as it opens.
    auto skin = SkinPackage::open(chosen, m_state.commandLine.launchMode);
    if (!skin.ok())
        return fail(skin.error() + "\n\n" + missing, kCaptionNote, Exit::Skip);
    m_skin = *skin;
    return true;
}

bool BrowserApp::handOverToRunningCopy() {
    if (m_state.commandLine.launchMode != LaunchMode::Primary)
        return true;
    // The main window's title follows its page, so a running copy is also
    // recognised by the window class its main window is registered under.
    platform::ForeignWindow running =
        m_services.desktop.findWindowByTitle(m_language->string(language_string::kMainWindowTitle));
    // The title is tried first, then the primary class.
    if (!running)
        running = m_services.desktop.findWindowByClass(kPrimaryWindowClass);
    if (!running)
        return true;
    // A minimised copy is restored before it is brought forward, and this run then stops with
    // Exit::Skip.
    if (m_services.desktop.isMinimised(running))
        m_services.desktop.restore(running);
    m_services.desktop.bringToFront(running);
    return exit(Exit::Skip);
}

void BrowserApp::showSplash() {
    // Only a primary launch with services shows a splash; a picture that cannot be loaded means no
    // splash.
    if (m_state.commandLine.launchMode != LaunchMode::Primary || !m_state.commandLine.services)
        return;
    if (auto picture = m_skin->loadBitmap(skin_bitmap::kSplashPicture); picture.ok())
        m_splash = m_services.ui.showSplash(*picture);
}

void BrowserApp::takeNavigationSound() {
    auto sound = m_services.registry.queryString(RootKey::CurrentUser, kNavigationSoundKey, "");
    // Nothing is saved or changed when the sound is missing or already empty; it is saved only
    // when non-empty.
    if (!sound || sound->empty())
        return;
    m_savedNavigationSound = *sound;
    Status silenced = m_services.registry.setValue(RootKey::CurrentUser, kNavigationSoundKey, "",
                                                   platform::RegistryValue::string(""));
    if (!silenced.ok())
        platform::logLine("the navigation sound was not silenced: " + silenced.error());
}

void BrowserApp::removeMenuExtensions() {
    // Without the parent key there is nothing to remove.
    if (!m_services.registry.openKey(RootKey::CurrentUser, kMenuExtensionsKey))
        return;
    for (const char* extension : kMenuExtensions) {
        const std::string key = std::string(kMenuExtensionsKey) + "\\" + extension;
        // An extension that is not there has nothing to remove.
        if (!m_services.registry.openKey(RootKey::CurrentUser, key))
            continue;
        // A failed deletion is logged and the next entry is still tried.
        if (Status removed = m_services.registry.deleteKey(RootKey::CurrentUser, key); !removed.ok())
            platform::logLine("the menu extension \"" + std::string(extension) +
                              "\" was not removed: " + removed.error());
    }
}

void BrowserApp::deleteOldFiles() {
    // Files ending in ".old" in the installation and skin folders are removed; any file system
    // error is ignored and leaves the file in place.
    for (const auto& folder : {m_state.installFolder, m_state.installFolder / "skin"}) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            if (entry.path().extension() == ".old" && entry.is_regular_file(ec))
                std::filesystem::remove(entry.path(), ec);
        }
    }
    std::error_code ec;
    // The working folder is set to the installation folder again afterwards.
    std::filesystem::current_path(m_state.installFolder, ec);
}

void BrowserApp::closeCompanionWindows() {
    auto& desktop = m_services.desktop;
    // The dialer is looked for by its main window class, then its logon class; whichever is found
    // is asked to close, as is the phone window if present.
    platform::ForeignWindow dialer = desktop.findWindowByClass(platform::kDialerMainClass);
    if (!dialer)
        dialer = desktop.findWindowByClass(platform::kDialerLogonClass);
    if (dialer)
        desktop.requestClose(dialer);
    if (platform::ForeignWindow phone = desktop.findWindowByClass(platform::kInternetPhoneClass))
        desktop.requestClose(phone);
}

bool BrowserApp::createMainFrame() {
    m_mainWindow = m_services.ui.createMainFrame(*this);
    if (!m_mainWindow)
        return fail(kNoMainWindow, kCaptionError, Exit::Normal);
    m_mainWindow->show();
    // The splash stays only until the main window is on the screen.
    m_splash.reset();
    // kStartUp is posted to the main window so its start-up work runs from the message loop after
    // initialise() has returned.
    m_services.uiLoop.post(m_mainWindow->windowId(), platform::Message{kStartUp, 0, 0, nullptr});
    return true;
}

void BrowserApp::startWorkers() {
    const auto& line = m_state.commandLine;
    // Workers start only for a primary launch with services, when not set to work offline and
    // connected(true) reports a connection.
    if (m_services.connectivity.workOffline() || !line.services || line.launchMode != LaunchMode::Primary ||
        !m_services.connectivity.connected(true))
        return;
    m_services.workers.startMailCheck();
    m_services.workers.startNotificationPoll();
    m_services.workers.startKeepAlivePing();
    // The loop gets its receiver before the update worker starts, so the worker's messages have
    // somewhere to go; the destructor clears it again.
    m_services.uiLoop.setThreadReceiver(&m_updateMessages);
    m_services.workers.startUpdateWorker();
}

} // namespace tolva
