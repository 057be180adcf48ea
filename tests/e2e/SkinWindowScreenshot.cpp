// Shows a frame with the shipped default skin under X, takes a screenshot of
// the whole screen with ImageMagick's "import", and checks it at known places:
// element pictures, bar colours, the title text and the corner cut by the
// top-left shape mask; then hovers an element and drags the window with
// xdotool. Usage: e2e_skinwindow SKIN.dll OUTPUT_FOLDER
// Run it under xvfb-run with a black root window (-br).

#include "Screenshot.h"
#include "platform/MessageBox.h"
#include "platform/linux/CairoCanvas.h"
#include "platform/linux/GlibUiLoop.h"
#include "platform/linux/GtkTopWindow.h"
#include "skin/ParseLayout.h"
#include "skin/SkinPackage.h"
#include "skin/SkinWindow.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace tolva;

namespace {

// The 1024 x 768 client area placed at (50,40); Checker adds left and top to every point it
// checks.
constexpr Rect kFrame{50, 40, 50 + 1024, 40 + 768};
constexpr platform::Colour kTitleColour = platform::rgb(255, 255, 255);

// Prints the text to stderr and answers Ok at once, so problems while parsing the layout are
// reported without a dialog that waits for input.
class NoMessageBox : public platform::MessageBox {
public:
    platform::MessageBoxResult show(platform::WindowId, std::string_view text, std::string_view,
                                    platform::MessageBoxButtons, platform::MessageBoxIcon) override {
        std::fprintf(stderr, "message box: %.*s\n", static_cast<int>(text.size()), text.data());
        return platform::MessageBoxResult::Ok;
    }
};

// Any timer quits the loop; that is how the first wait and every runFor end their loop.run.
class ShowFrame : public SkinWindow {
public:
    using SkinWindow::SkinWindow;
    bool showsTitle() const override { return true; }
    platform::Colour titleColour() const override { return kTitleColour; }
    void onTimer(unsigned) override { loop().quit(); }
};

// Compares a screenshot pixel at a frame-relative point, prints one line per check and counts the
// failures.
struct Checker {
    const Image& shot;
    int failures = 0;
    void expect(const char* what, int x, int y, uint32_t expected) {
        uint32_t got = shot.at(kFrame.left + x, kFrame.top + y);
        bool ok = got == expected;
        std::printf("%s %-28s at %4d,%4d expected %06X got %06X\n", ok ? "ok  " : "FAIL", what, x, y,
                    expected, got);
        failures += ok ? 0 : 1;
    }
    void expectNot(const char* what, int x, int y, uint32_t unexpected) {
        uint32_t got = shot.at(kFrame.left + x, kFrame.top + y);
        bool ok = got != unexpected;
        std::printf("%s %-28s at %4d,%4d not %06X got %06X\n", ok ? "ok  " : "FAIL", what, x, y, unexpected,
                    got);
        failures += ok ? 0 : 1;
    }
};

// Keeps the low 24 bits, the 0xRRGGBB part, so picture pixels compare with Image::at values.
uint32_t rgbOf(uint32_t dibPixel) {
    return dibPixel & 0xFFFFFFu;
}

uint32_t rgbOfColour(platform::Colour c) {
    return static_cast<uint32_t>(platform::redOf(c)) << 16 |
           static_cast<uint32_t>(platform::greenOf(c)) << 8 | static_cast<uint32_t>(platform::blueOf(c));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SKIN.dll OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    gtk_init(&argc, &argv);
    auto loaded = SkinPackage::load(argv[1], LaunchMode::Primary);
    if (!loaded) {
        std::fprintf(stderr, "cannot load %s: %s\n", argv[1], loaded.error().c_str());
        return 1;
    }
    const SkinPackage& package = **loaded;
    const std::filesystem::path out = argv[2];
    std::filesystem::create_directories(out);

    platform::GlibUiLoop loop;
    platform::GtkTopWindow window;
    platform::CairoGraphics graphics;
    platform::GtkTrackingOutline outline;
    ShowFrame frame({window, graphics, loop, &outline}, true, true);

    // The main frame's border pieces and corner masks.
    const int bitmaps[16] = {100, 102, 101, 122, 120, 121, 132, 130, 131, 110, 112, 111, 200, 201, 203, 202};
    // The sixteen ids go in order into frame bitmap slots 0 to 15; 100 and 200 are the corner
    // picture and mask checked further down.
    for (int i = 0; i < 16; ++i)
        frame.layout().setFrameBitmap(i, bitmaps[i]);
    frame.setPackage(&package);
    NoMessageBox alerts;
    // Fills the layout from the package; problems go to the printing message box.
    parseLayout(package, frame.layout(), 2000, 4000, alerts);
    // The size grip is looked up in the model that parseLayout has just filled.
    frame.layout().setSizeGrip(frame.layout().model().slot(WellKnownSlot::SizeGrip));
    frame.invalidateAll();
    frame.setTitle("Tolva e2e");

    window.setFrameRect(kFrame);
    window.show();
    // Timer 1 quits the loop after 1.5 s; stopping it afterwards means it fires only when runFor
    // starts it again.
    loop.startTimer(frame.id(), 1, std::chrono::milliseconds(1500));
    loop.run();
    loop.stopTimer(frame.id(), 1);

    const std::filesystem::path ppm = out / "skinwindow.ppm";
    const std::filesystem::path png = out / "skinwindow.png";
    std::string command = "import -window root -depth 8 '" + ppm.string() + "' && convert '" + ppm.string() +
                          "' '" + png.string() + "'";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "screenshot failed\n");
        return 1;
    }
    Image shot;
    // The screen must cover all of kFrame, or Image::at would read outside the screenshot.
    if (!readPpm(ppm, shot) || shot.width < kFrame.right || shot.height < kFrame.bottom) {
        std::fprintf(stderr, "unreadable screenshot\n");
        return 1;
    }
    std::printf("screenshot: %s\n", png.string().c_str());

    Checker check{shot};
    // Element rectangles as the default skin's records place them in a 1024 x 768
    // client area; each is checked at its centre against cell 0 of its picture.
    struct Expected {
        const char* what;
        Rect rect;
        int bitmap;
    };
    const Expected elements[] = {
        {"logo (top-left)", {9, 6, 29, 26}, 569},
        {"close (anchored right)", {984, 4, 1020, 28}, 568},
        {"minimise (anchored right)", {912, 4, 948, 28}, 565},
        {"size grip (bottom-right)", {1004, 748, 1020, 764}, 633},
        {"toolbar 1st (flowing)", {6, 72, 38, 104}, 500},
        {"toolbar 2nd (flowing)", {40, 72, 72, 104}, 501},
        {"toolbar 18th (flowing)", {6 + 34 * 17, 72, 6 + 34 * 17 + 32, 104}, 517},
    };
    for (const Expected& e : elements) {
        auto dib = package.loadBitmap(e.bitmap);
        if (!dib) {
            std::printf("FAIL %s: bitmap %d missing\n", e.what, e.bitmap);
            ++check.failures;
            continue;
        }
        // A pixel of the picture that differs from the bars' fills around it.
        int dx = e.rect.width() / 2;
        int dy = e.rect.height() / 2;
        for (int y = 0; y < e.rect.height() && y < dib->height; ++y) {
            for (int x = 0; x < e.rect.width() && x < dib->width; ++x) {
                uint32_t c = rgbOf(dib->at(x, y));
                if (c != 0xF7F9FB && c != 0xFFFFFF && c != rgbOfColour(package.settings().colour(1115))) {
                    dx = x;
                    dy = y;
                    y = e.rect.height();
                    break;
                }
            }
        }
        // Compares the screen at that offset inside the element with cell 0 of the picture at the
        // same offset.
        check.expect(e.what, e.rect.left + dx, e.rect.top + dy, rgbOf(dib->at(dx, dy)));
        // The layout must find an element at the rectangle's centre; a negative hit means none.
        if (frame.layout().hitTest({e.rect.left + e.rect.width() / 2, e.rect.top + e.rect.height() / 2}) <
            0) {
            std::printf("FAIL %s: no element there in the layout\n", e.what);
            ++check.failures;
        }
    }
    // Bar fills, away from their elements.
    check.expect("toolbar fill after the row", 700, 88, 0xF7F9FB);
    check.expect("hsep line", 500, 69, 0xD3DAE3);

    // The title bar (34..724 x 0..32) shows text in the title colour.
    int titlePixels = 0;
    // Counts pixels exactly equal to the title colour across the title bar; more than 20 counts as
    // text drawn.
    for (int y = 0; y < 32; ++y)
        for (int x = 34; x < 724; ++x)
            titlePixels += shot.at(kFrame.left + x, kFrame.top + y) == rgbOfColour(kTitleColour) ? 1 : 0;
    std::printf("%s title text pixels: %d\n", titlePixels > 20 ? "ok  " : "FAIL", titlePixels);
    check.failures += titlePixels > 20 ? 0 : 1;

    // The top-left corner: white mask pixels are cut (the black root shows),
    // the others show the border.
    auto mask = package.loadBitmap(200);
    auto corner = package.loadBitmap(100);
    int cut = 0;
    if (mask && corner) {
        for (int y = 0; y < mask->height; ++y) {
            for (int x = 0; x < mask->width; ++x) {
                if (rgbOf(mask->at(x, y)) == 0xFFFFFF) {
                    check.expect("corner cut", x, y, 0x000000);
                    ++cut;
                } else if (x < corner->width && y < corner->height && rgbOf(corner->at(x, y)) != 0) {
                    check.expect("corner kept", x, y, rgbOf(corner->at(x, y)));
                }
            }
        }
    }
    // If either picture is missing, cut stays 0 and this check fails.
    std::printf("%s corner mask cuts %d pixels\n", cut > 0 ? "ok  " : "FAIL", cut);
    check.failures += cut > 0 ? 0 : 1;

    // The pointer over "close" shows its hover picture (cell 1), through the
    // real pointer events.
    const Rect close{984, 4, 1020, 28};
    // Runs the loop for ms milliseconds so that pointer events and repaints are processed;
    // ShowFrame::onTimer ends it.
    auto runFor = [&](int ms) {
        loop.startTimer(frame.id(), 1, std::chrono::milliseconds(ms));
        loop.run();
        loop.stopTimer(frame.id(), 1);
    };
    auto xdotool = [&](const std::string& args) {
        return std::system(("xdotool " + args).c_str()) == 0;
    };
    auto closeStrip = package.loadBitmap(568);
    // Puts the pointer at (18,12) in the close button, its centre, which is screen point 1052,56.
    if (closeStrip && xdotool("mousemove " + std::to_string(kFrame.left + close.left + 18) + " " +
                              std::to_string(kFrame.top + close.top + 12))) {
        runFor(500);
        if (std::system(command.c_str()) == 0 && readPpm(ppm, shot)) {
            int hx = -1;
            int hy = -1;
            // The strip holds its cells side by side, so cell 1 starts at x = close.width(); the
            // first pixel where cells 0 and 1 differ is checked, and if they are identical no
            // check is made.
            for (int y = 0; y < close.height() && hx < 0; ++y)
                for (int x = 0; x < close.width() && hx < 0; ++x)
                    if (closeStrip->at(x, y) != closeStrip->at(close.width() + x, y)) {
                        hx = x;
                        hy = y;
                    }
            if (hx >= 0)
                check.expect("close hovered (cell 1)", close.left + hx, close.top + hy,
                             rgbOf(closeStrip->at(close.width() + hx, hy)));
        }
    } else {
        std::printf("FAIL hover: xdotool or picture missing\n");
        ++check.failures;
    }

    // Dragging an empty part of the frame moves the window when the button comes up.
    Point from{kFrame.left + 500, kFrame.top + 400};
    // Presses at 550,440, moves twice and releases at 650,490; if xdotool fails, the drag check is
    // skipped without counting a failure.
    if (xdotool("mousemove " + std::to_string(from.x) + " " + std::to_string(from.y) +
                " mousedown 1 mousemove " + std::to_string(from.x + 60) + " " + std::to_string(from.y + 30) +
                " mousemove " + std::to_string(from.x + 100) + " " + std::to_string(from.y + 50) +
                " mouseup 1")) {
        runFor(700);
        Rect moved = window.frameRect();
        // The whole rectangle is compared, so the window must move by exactly the drag, to 150,90,
        // and keep its size.
        bool ok = moved == offsetBy(kFrame, 100, 50);
        std::printf("%s drag moved the window to %d,%d\n", ok ? "ok  " : "FAIL", moved.left, moved.top);
        check.failures += ok ? 0 : 1;
    }
    std::printf("%d failures\n", check.failures);
    // Exits with 1 if any check failed.
    return check.failures == 0 ? 0 : 1;
}
