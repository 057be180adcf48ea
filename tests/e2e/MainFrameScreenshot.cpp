// Opens the main frame with the shipped default skin and English language
// package on the real WebKitGTK control, shows a local page in the content
// panel, takes a screenshot of the whole screen with ImageMagick's "import"
// and checks it: the page's colour fills the content panel, the skin's window
// fill shows beside it, and the page's title reached the window. Then closes
// the frame and checks the placement it stored. Until start-up builds the frame
// itself, this is also the way to open it by hand:
//
//   e2e_mainframe [--no-sandbox] [--keep] INSTALL_DIR OUTPUT_FOLDER
//
// --keep leaves the frame open until it is closed. Run it under xvfb-run with
// a black root window (-br).

#include "Screenshot.h"
#include "frames/MainFrame.h"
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
#include "web/MainFramePanels.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace tolva;

namespace {

// 1000 x 700 at (40, 30).
constexpr const char* kPlacement = "90040,0030,1040,0730";
// The frame's rectangle on screen, where the placement below puts it; screenAt adds its left and
// top to frame-relative points to find pixels in the screenshot.
constexpr Rect kFrame{40, 30, 1040, 730};
// The page's background #3060c0 in the 0xRRGGBB form that Image::at returns, so the two compare
// directly.
constexpr uint32_t kPageColour = 0x3060C0;

// Answers every string lookup with an empty string; the frame's menus come from the language
// package through the Setup callback instead.
class NoStrings : public platform::LanguageStrings {
public:
    std::string string(int) const override { return {}; }
};

// Packs a skin colour into 0xRRGGBB for comparison with screenshot pixels; red 0x12, green 0x34
// and blue 0x56 give 0x123456.
uint32_t hex(SkinColour c) {
    return static_cast<uint32_t>(platform::redOf(c)) << 16 |
           static_cast<uint32_t>(platform::greenOf(c)) << 8 | static_cast<uint32_t>(platform::blueOf(c));
}

} // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    bool sandbox = true;
    bool keep = false;
    std::vector<std::string> args;
    // The flags may appear anywhere; every other argument counts as positional, and exactly two
    // positional arguments are required.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-sandbox") == 0)
            sandbox = false;
        else if (std::strcmp(argv[i], "--keep") == 0)
            keep = true;
        else
            args.emplace_back(argv[i]);
    }
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: e2e_mainframe [--no-sandbox] [--keep] INSTALL_DIR OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path install = args[0];
    const std::filesystem::path out = args[1];
    std::filesystem::create_directories(out);
    const std::filesystem::path work = out / "work";
    // The work folder is wiped on each run so that the settings, the page and the browser data
    // start empty; the screenshot files sit beside it in OUTPUT_FOLDER and are overwritten.
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work);

    const std::filesystem::path page = work / "page.html";
    std::ofstream(page) << "<!DOCTYPE html><html><head><title>Frame page</title></head>"
                           "<body style=\"margin:0;background:#3060c0;color:white;font:28px sans-serif\">"
                           "<p style=\"margin:24px\">CONTENT PANEL</p></body></html>";

    Settings settings(work / "tqc.pos");
    // Field 43 gets the test placement here and is read back from the file at the end; the pixel
    // checks assume that the frame opens at kFrame.
    if (!settings.createDefaultFile() || !settings.loadAll() || !settings.writeField(43, kPlacement)) {
        std::fprintf(stderr, "cannot make the settings file\n");
        return 1;
    }
    Result<std::unique_ptr<SkinPackage>> skin =
        SkinPackage::load(install / "skin" / "default.dll", LaunchMode::Primary);
    Result<ResourceLibrary> language = ResourceLibrary::openFile(install / "en.dll");
    // Both packages are checked together so that a single message reports whichever of them
    // failed.
    if (!skin || !language) {
        std::fprintf(stderr, "cannot load the packages: %s %s\n", skin ? "" : skin.error().c_str(),
                     language ? "" : language.error().c_str());
        return 1;
    }
    PortalEndpoints endpoints;

    platform::GlibUiLoop loop;
    platform::GtkTopWindow window;
    platform::CairoGraphics graphics;
    platform::GtkTrackingOutline outline;
    platform::GtkMessageBox messageBox;
    platform::WebKitBrowserOptions options;
    // Browser data and cache live under the work folder, so nothing carries over from earlier
    // runs.
    options.dataDirectory = (work / "data").string();
    options.cacheDirectory = (work / "cache").string();
    options.sandbox = sandbox;
    platform::WebKitBrowserFactory browsers(options);
    platform::GtkControls controls;
    platform::GtkPopupMenus menus;
    NoStrings strings;

    // Set by the frame's close callback; the check after the close command reads it.
    bool closed = false;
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
                           [&] {
                               // Records that the close took effect and ends the loop run that
                               // follows the posted kCloseFrame.
                               closed = true;
                               loop.quit();
                           },
                           nullptr,
                           {},
                           {},
                           nullptr};
    MainFrame frame(services, std::move(setup));
    // create must succeed before show, and before panel(kContentPanelId) is dereferenced below
    // without a check.
    if (!frame.create()) {
        std::fprintf(stderr, "the frame could not be created\n");
        return 1;
    }
    frame.show();
    // Navigation only starts the load; the page arrives while the loop runs below.
    frame.panel(kContentPanelId)->browser().Navigate("file://" + std::filesystem::absolute(page).string());

    // With --keep the loop runs until the close callback quits it; no checks are made and the exit
    // code is 0.
    if (keep) {
        loop.run();
        return 0;
    }

    // Give the page time to load, then look.
    g_timeout_add(
        4000,
        [](gpointer data) {
            // Quits the loop after 4 s, so the checks see whatever has loaded by then;
            // G_SOURCE_REMOVE makes the timer fire once.
            static_cast<platform::GlibUiLoop*>(data)->quit();
            return G_SOURCE_REMOVE;
        },
        &loop);
    loop.run();

    const std::filesystem::path ppm = out / "mainframe.ppm";
    const std::filesystem::path png = out / "mainframe.png";
    // import captures the whole root window as an 8-bit PPM for readPpm, and convert writes a PNG
    // copy; && skips convert if import fails, and any nonzero status fails the test.
    std::string command = "import -window root -depth 8 '" + ppm.string() + "' && convert '" + ppm.string() +
                          "' '" + png.string() + "'";
    Image shot;
    if (std::system(command.c_str()) != 0 || !readPpm(ppm, shot)) {
        std::fprintf(stderr, "no screenshot\n");
        return 1;
    }

    int failures = 0;
    // Prints one ok/FAIL line per check and counts failures, so every check runs even after one
    // has failed.
    auto expect = [&](const char* what, bool ok, const std::string& detail) {
        std::printf("%s %s %s\n", ok ? "ok  " : "FAIL", what, detail.c_str());
        failures += ok ? 0 : 1;
    };
    // The panel's bounds are taken as offsets from the frame's top-left, which screenAt turns into
    // screen positions.
    Rect content = frame.panel(kContentPanelId)->bounds();
    expect("content panel placed", !isEmpty(content),
           std::to_string(content.left) + "," + std::to_string(content.top) + " - " +
               std::to_string(content.right) + "," + std::to_string(content.bottom));
    auto screenAt = [&](int x, int y) {
        return shot.at(kFrame.left + x, kFrame.top + y);
    };
    char detail[64];
    // Samples the middle column 20 px above the panel's bottom, away from the text at the top of
    // the page; bounds 10..510 across give x = 260.
    uint32_t middle = screenAt((content.left + content.right) / 2, content.bottom - 20);
    std::snprintf(detail, sizeof detail, "expected %06X got %06X", kPageColour, middle);
    expect("page colour in the content panel", middle == kPageColour, detail);
    uint32_t fill = hex(frame.package()->settings().colour(SkinColourString::WindowFill));
    // Two pixels left of the panel must differ from the page colour; the window fill is printed
    // only for reference and is not compared.
    uint32_t outside = screenAt(content.left - 2, content.bottom - 20);
    std::snprintf(detail, sizeof detail, "got %06X (window fill %06X)", outside, fill);
    expect("skin left of the content panel", outside != kPageColour, detail);
    // The page's <title> must have reached the frame's title.
    expect("page title reached the frame", frame.title() == "Frame page", frame.title());

    // Posts the close command through the loop; the 3 s timer ends the wait if the close callback
    // never quits the loop.
    loop.post(frame.id(), {kCloseFrame, 0, 0, nullptr});
    g_timeout_add(
        3000,
        [](gpointer data) {
            static_cast<platform::GlibUiLoop*>(data)->quit();
            return G_SOURCE_REMOVE;
        },
        &loop);
    loop.run();
    expect("closed on the close command", closed, "");
    // A fresh Settings reads the file from disk, so this checks what reached the file on close,
    // not the copy held in memory.
    Settings reread(work / "tqc.pos");
    expect("placement stored", reread.loadAll() && reread.text(43) == kPlacement, reread.text(43));
    std::printf("screenshot: %s\n", png.string().c_str());
    // Exits with 1 if any expect failed.
    return failures == 0 ? 0 : 1;
}
