// riredizuvoro: the Tolva browser.

#include "StartupAdapters.h"

#include "UpdateSigningKey.h"
#include "app/BrowserApp.h"
#include "app/ExitProcessing.h"
#include "app/LanguageDialogs.h"
#include "app/LanguagePackage.h"
#include "ids/ControlIds.h"
#include "ids/LanguageResources.h"
#include "platform/Log.h"
#include "platform/PrivateFile.h"
#include "platform/StartupTimeline.h"
#include "platform/linux/CurlCookieJar.h"
#include "platform/linux/GtkOwnWindows.h"
#include "platform/linux/UserInstallation.h"
#include "portal/PortalConfigFetcher.h"
#include "portal/ProxySettings.h"
#include "skin/SkinPackage.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {

// The installation folder is the folder of the program file; a shared one
// (installed under /usr) is used through the user's copy of it, so that
// nothing is ever written there.
std::filesystem::path installFolder() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::filesystem::path folder = ec ? std::filesystem::current_path() : self.parent_path();
    auto run = tolva::platform::runFolder(folder);
    if (!run.ok()) {
        std::fprintf(stderr, "riredizuvoro: %s\n", run.error().c_str());
        std::exit(1);
    }
    return *run;
}

// Once the language is known, the server's credentials question and the portal's progress
// notice are its dialogs, in its palette.
void useLanguageDialogs(tolva::platform::LinuxPlatform& os, const tolva::LanguagePackage& language) {
    using namespace tolva;
    const platform::DialogLook look{
        dialogPalette(language, SkinPackage::current(), platform::PaletteSource::Language), {}};
    if (auto layout = language.dialog(language_dialog::kCredentials); layout.ok())
        os.credentialsDialog().useTemplate(
            {*layout, look, credentials_control::kUser, credentials_control::kPassword});
    if (auto layout = language.dialog(language_dialog::kProgressNotice); layout.ok())
        os.progressNotices().useTemplate({*layout, look, notice_control::kText});
}

} // namespace

int main(int argc, char** argv) {
    using namespace tolva;
    // The command line as the user gave it, before the toolkit takes its own options out.
    const std::string commandLine = joinArguments(argc, argv);
    platform::timelineMark("main");
    auto started = platform::LinuxPlatform::start(argc, argv);
    if (!started.ok()) {
        std::fprintf(stderr, "riredizuvoro: %s\n", started.error().c_str());
        return 1;
    }
    platform::LinuxPlatform& os = **started;
    const std::filesystem::path folder = installFolder();
    platform::timelineMark("toolkit and engine started");
    // Files that can hold a password or a session are the user's alone; one that others can
    // read is said so and made private before anything is written to it.
    const std::pair<std::filesystem::path, const char*> credentialFiles[] = {
        {folder / "tqc.pos", "settings file"},
        {platform::RegFileRegistry::defaultPath(), "registry store"},
        {os.browsers().cookieFile(), "browser's cookie store"},
        {platform::CurlCookieJar::userFile(), "portal's cookie file"}};
    for (const auto& [path, what] : credentialFiles) {
        auto tightened = platform::tightenSharedFile(path);
        if (!tightened.ok())
            std::fprintf(stderr, "riredizuvoro: %s\n", tightened.error().c_str());
        else if (*tightened)
            std::fprintf(stderr, "riredizuvoro: the %s %s could be read by other users; it is now private.\n",
                         what, path.c_str());
    }
    // The web process takes longer to start than anything else before the first
    // page; it starts now and readies itself while the packages are read.
    os.browsers().startWebProcess();
    platform::timelineMark("web process started");
    // The engine that shows pages is installed with the program: record its
    // build where start-up looks for the browser control's. The value stays in
    // memory for this run when the store cannot be saved.
    Status recorded = os.registry().setValue(
        platform::RootKey::LocalMachine, "Software\\Microsoft\\Internet Explorer", "Build",
        platform::RegistryValue::string(platform::LinuxPlatform::engineBuild()));
    if (!recorded.ok())
        platform::logLine("the engine's build was not stored: " + recorded.error());

    ApplicationStrings strings;
    Settings defaults{std::filesystem::path()};
    PortalClient client(PortalPlatform{os.internet(), os.registry(), os.uiLoop(), os.messageBox(), strings,
                                       os.credentialsDialog(), os.progressNotices()},
                        PortalHost::of(PortalEndpoints::derive(defaults)), ReadProxySettings(os.registry()));
    PortalConnectivity connectivity(client);
    PortalPackageDownloads downloads(client, os.lz());
    PortalConfigFetcher configFetcher(client);
    SpawnLauncher launcher;
    GtkStartupUi ui(os, client);
    RunningWorkers workers(client, os.lz(), os.uiLoop(), connectivity, kUpdateSigningKey);

    BrowserApp app(StartupServices{os.registry(), os.messageBox(), os.desktop(), os.cookies(), os.uiLoop(),
                                   connectivity, downloads, launcher, ui, workers, &configFetcher},
                   folder);
    strings.attach(app);
    downloads.attach(app);
    workers.attach(app);
    platform::GtkOwnWindows ownWindows;
    ExitProcessing exit(app, workers, ownWindows);
    ui.setExitRequest([&exit](bool restart) { exit.requestExit(restart); });
    ui.setPackagesAvailable([&workers] { return workers.updateCounters().checkComplete; });
    if (!app.initialise(commandLine)) {
        exit.run();
        workers.finish();
        return 1;
    }
    client.setHost(PortalHost::of(app.endpoints()));
    useLanguageDialogs(os, *app.language());
    os.uiLoop().run();
    exit.setRestart(ui.restartRequested());
    const int code = exit.run();
    // The workers use the settings the application object owns: they end before it goes.
    workers.finish();
    return code;
}
