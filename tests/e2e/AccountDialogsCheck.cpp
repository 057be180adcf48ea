// The account dialogs as the frame's commands run them, in the real GTK builder with the
// shipped language and skin packages, against a reference portal: each argument after the
// portal's address is one command ("login", "account", "signout", "home"), run in turn; after
// each the account is printed as one line for the driving script to check.
// Usage: e2e_accountdialogs INSTALL_DIR LANGUAGE_FILE SETTINGS_FILE HOST:PORT COMMAND...

#include "app/AccountDialogRunner.h"
#include "app/LanguageDialogs.h"
#include "app/LanguagePackage.h"
#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/WebKitBrowserCookies.h"
#include "portal/CurrentAccount.h"
#include "portal/PortalClient.h"
#include "settings/Settings.h"
#include "skin/SkinPackage.h"

#include <chrono>
#include <cstdio>
#include <thread>

using namespace tolva;

int main(int argc, char** argv) {
    // Needs the four fixed arguments plus at least one command; 2 is the exit code for a usage
    // error, 1 for a failure to start or load.
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s INSTALL_DIR LANGUAGE_FILE SETTINGS_FILE HOST:PORT COMMAND...\n",
                     argv[0]);
        return 2;
    }
    auto started = platform::LinuxPlatform::start(argc, argv);
    if (!started.ok()) {
        std::fprintf(stderr, "%s\n", started.error().c_str());
        return 1;
    }
    // The platform object stays owned by `started` for the whole run; the client, cookies and
    // runner below are all built from its services.
    platform::LinuxPlatform& os = **started;
    const std::filesystem::path install = argv[1];
    auto language = LanguagePackage::load(install / argv[2]);
    if (!language.ok()) {
        std::fprintf(stderr, "%s\n", language.error().c_str());
        return 1;
    }
    if (auto skin = SkinPackage::open(install / "skin" / "default.dll", LaunchMode::Primary); !skin.ok()) {
        std::fprintf(stderr, "%s\n", skin.error().c_str());
        return 1;
    }
    Settings settings(argv[3]);
    // A missing settings file is created with defaults before loading; a failure to create or load
    // ends the run with code 1 and prints nothing.
    if (!settings.file().exists() && !settings.createDefaultFile().ok())
        return 1;
    if (!settings.loadAll().ok())
        return 1;
    settings.scanSlots();
    const std::string address = argv[4];
    const size_t colon = address.rfind(':');
    PortalHost host{address.substr(0, colon), std::stoi(address.substr(colon + 1)), "http://" + address};
    PortalClient client(PortalPlatform{os.internet(), os.registry(), os.uiLoop(), os.messageBox(), **language,
                                       os.credentialsDialog(), os.progressNotices()},
                        host, ProxySettings{});
    CurrentAccount account;
    platform::WebKitBrowserCookies cookies(os.browsers());
    AccountDialogRunner runner(
        languageDialogEnvironment(**language, os.dialogs(), os.uiLoop(), os.messageBox()),
        AccountServices{settings, client, account, "/servlet/my"}, &cookies, "/z1000/logout.htm");
    // Commands share one runner and one account, so each sees the state the earlier ones left;
    // "login account" opens the account dialog after the login dialog has run.
    for (int i = 5; i < argc; ++i) {
        const std::string command = argv[i];
        std::string outcome;
        if (command == "login") {
            // The login dialog's result is printed as its integer value.
            outcome = std::to_string(static_cast<int>(runner.showLogin(platform::kNoWindow)));
        } else if (command == "account") {
            outcome = runner.showAccount(platform::kNoWindow) ? "changed" : "unchanged";
        } else if (command == "signout") {
            runner.signOut();
            // signOut returns before the sign-out finishes, so this polls every 50 ms until the
            // runner reports it done; the state printed below is the state after sign-out.
            while (runner.signingOut())
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            outcome = "done";
        } else if (command == "home") {
            outcome = runner.showHomePage(platform::kNoWindow) ? "stored" : "cancelled";
        } else {
            // An unknown command stops the run with code 2; lines already printed for earlier
            // commands stay on stdout.
            std::fprintf(stderr, "unknown command %s\n", command.c_str());
            return 2;
        }
        const AccountState state = account.get();
        // One line per command in a fixed order: command, outcome, then uid and the three flags as
        // 0 or 1, which the driving script matches.
        std::printf("%s %s uid=%s signedIn=%d remember=%d differs=%d\n", command.c_str(), outcome.c_str(),
                    state.userId.c_str(), state.signedIn, state.remember, state.passwordDiffers);
        // Flushed after each command so the script sees every result as it happens, even when
        // stdout is a pipe.
        std::fflush(stdout);
    }
    return 0;
}
