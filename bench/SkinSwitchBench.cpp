// The time from choosing a skin in the skin chooser to the main frame repainted
// in it: a real main frame on GTK (with its WebKitGTK panels) switches between
// the shipped default and Night skins through the frame's skin chooser command,
// each switch timed from the command to the end of the repaint it causes.
//
//   bench_skinswitch INSTALL_DIR [ROUNDS]     (bench/skin-switch.sh runs it)
//
// Prints every switch's milliseconds and, per skin, the median of ROUNDS (10).
#include "frames/FrameDialogs.h"
#include "frames/MainFrame.h"
#include "ids/MenuCommands.h"
#include "ids/Messages.h"
#include "platform/linux/CairoCanvas.h"
#include "platform/linux/GlibUiLoop.h"
#include "platform/linux/GtkControls.h"
#include "platform/linux/GtkMessageBox.h"
#include "platform/linux/GtkPopupMenus.h"
#include "platform/linux/GtkTopWindow.h"
#include "platform/linux/WebKitBrowserFactory.h"
#include "settings/PortalEndpoints.h"
#include "settings/Settings.h"
#include "skin/ResourceLibrary.h"

#include "BenchLoop.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace tolva;
using bench::settle;

namespace {

class NoStrings : public platform::LanguageStrings {
public:
    std::string string(int) const override { return {}; }
};

// The chooser as the user would answer it: the skin named in `next`.
class ChoosingDialogs : public FrameDialogs {
public:
    void notAvailable() override {}
    PackageChoice skinChooser() override { return {DialogResult::Done, next, false}; }
    std::string next;
};

} // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_skinswitch INSTALL_DIR [ROUNDS]\n");
        return 2;
    }
    const std::filesystem::path install = argv[1];
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    const std::filesystem::path work = std::filesystem::temp_directory_path() / "bench-skinswitch";
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work);

    Settings settings(work / "tqc.pos");
    if (!settings.createDefaultFile() || !settings.loadAll()) {
        std::fprintf(stderr, "cannot make the settings file\n");
        return 1;
    }
    auto skin = SkinPackage::load(install / "skin" / "default.dll", LaunchMode::Primary);
    auto language = ResourceLibrary::openFile(install / "en.dll");
    if (!skin || !language) {
        std::fprintf(stderr, "cannot load the packages\n");
        return 1;
    }
    PortalEndpoints endpoints;
    platform::GlibUiLoop loop;
    platform::GtkTopWindow window;
    platform::CairoGraphics graphics;
    platform::GtkTrackingOutline outline;
    platform::GtkMessageBox messageBox;
    platform::WebKitBrowserOptions options;
    options.dataDirectory = (work / "data").string();
    options.cacheDirectory = (work / "cache").string();
    platform::WebKitBrowserFactory browsers(options);
    platform::GtkControls controls;
    platform::GtkPopupMenus menus;
    NoStrings strings;
    ChoosingDialogs dialogs;
    MainFrame::Services services{window, graphics, loop, &outline, messageBox, browsers, controls, menus};
    MainFrame::Setup setup{LaunchMode::Primary,
                           {},
                           settings,
                           endpoints,
                           **skin,
                           strings,
                           [&](int n) { return language->menu(static_cast<unsigned>(n)); },
                           {"about:<body bgcolor=#FFFFFF></body>", "about:<body bgcolor=#DEDFDE></body>",
                            "about:<body bgcolor=#DEDFDE></body>"},
                           nullptr,
                           [&] { loop.quit(); },
                           nullptr,
                           {},
                           install.string(),
                           nullptr,
                           &dialogs};
    MainFrame frame(services, std::move(setup));
    if (!frame.create()) {
        std::fprintf(stderr, "the frame could not be created\n");
        return 1;
    }
    frame.show();
    // Let the window and its panels come up before anything is timed.
    for (int i = 0; i < 50; ++i) {
        settle();
        g_usleep(20000);
    }

    std::map<std::string, std::vector<double>> times;
    for (int round = 0; round < rounds; ++round) {
        for (const char* next : {"night.dll", "default.dll"}) {
            dialogs.next = next;
            const auto start = std::chrono::steady_clock::now();
            loop.post(frame.id(), platform::Message{kMenuCommand, kSkinChooserItem, 0, nullptr});
            settle();
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            times[next].push_back(ms);
            std::printf("%-12s %7.2f ms\n", next, ms);
            // The frame's panels settle between switches, as between two choices of a user.
            for (int i = 0; i < 5; ++i) {
                settle();
                g_usleep(20000);
            }
        }
    }
    for (auto& [name, values] : times) {
        std::sort(values.begin(), values.end());
        std::printf("median to %-12s %7.2f ms (of %zu)\n", name.c_str(), values[values.size() / 2],
                    values.size());
    }
    SkinPackage::closeCurrent();
    std::filesystem::remove_all(work);
    return 0;
}
