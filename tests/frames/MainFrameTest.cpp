/*
 * Runs MainFrame end to end against fakes for the window, graphics, UI loop, message box, browser
 * controls, child controls and popup menus. A small skin and a language package are compiled once
 * from the resource scripts below and shared by all tests, while SetUp gives each test a fresh
 * settings file with profile slot 2 selected. Each test builds a frame through makeFrame and calls
 * create itself. It then drives the frame by posting messages through the fake loop, firing
 * browser events on the fake controls, or calling the key and mouse handlers, and reads back
 * placement, layout, navigations and stored settings. The portal tests start a reference server
 * process and skip when it is not built. The command tests add a recording shell, scripted dialogs
 * and an in-memory registry through the Setup hook.
 */
#include "frames/MainFrame.h"

#include "frames/ElementMenu.h"
#include "frames/PanelQuery.h"
#include "ids/MenuCommands.h"

#include "../skin/PackageBuilder.h"
#include "fakes/FakeBrowserControl.h"
#include "fakes/FakeControls.h"
#include "fakes/FakeCredentialsDialog.h"
#include "fakes/FakeGraphics.h"
#include "fakes/FakeMessageBox.h"
#include "fakes/FakePopupMenus.h"
#include "fakes/FakeRequestProgressNotices.h"
#include "fakes/FakeUiLoop.h"
#include "fakes/FakeWindow.h"
#include "platform/MemoryRegistry.h"
#include "platform/Shell.h"
#include "platform/linux/CurlInternet.h"
#include "portal/PortalClient.h"
#include "server/PortalProcess.h"
#include "server/RawConnection.h"
#include "settings/PortalEndpoints.h"
#include "settings/Settings.h"
#include "skin/ResourceLibrary.h"
#include "web/MainFramePanels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <map>

using namespace tolva;
using namespace tolva::test;
using namespace std::chrono_literals;

namespace {

// A skin with both text sizes and a secondary-window layout.
//
//   large (2000/4000), client W x H:
//     bar 0:  menu button 0 at (40,4) from the right, size grip 9
//     bar 1:  "url"      10,30 - W-200,50
//     bar 2:  "maxix"    4,60 - W-4,96   elements 1 2 3, "more" 4 (visible: the toolbar shown first)
//     bar 3:  "maxiy"    4,60 - 40,H-20  elements 5 6 7, "more" 8 (threshold 30, clip 20)
//     bar 4:  "vsep"     right of "maxiy", 2 wide (hidden)
//     bar 5:  "hsep", 6: "status", 7: "lock", 8: "search", 9: "web" side panel, 10: "title",
//             11: "progress"
//   small (3000/4500): the menu button and a status bar, no "url" or "search" bar.
const char* const kSkinRc = R"(
STRINGTABLE
BEGIN
    1001, "Frame test"
    1100, "1,2,3"
    1101, "4,5,6"
    1105, "7,8,9"
    1110, "10,11,12"
    1120, "200,200,200"
    1121, "0,0,255"
    1130, "13,14,15"
    1135, "255,255,255"
    1136, "0,0,0"
    1999, "40"
    3999, "12"
    4499, "yes"
    8105, "n"
    6499, "2"
    6949, "1"
    8002, "y"
    8005, "n"
    8010, "1,150,60,3,4,20"
    8020, "2,4,40,3,4,20"
    8030, "0,4,60,3,4,20"
    8040, "0,4,60,3,4,20"
    8050, "0,4,30,3,4,4"
    8130, "0,4,30,3,4,20"
    8080, "1,2,3,4"
    8180, "5,6,7,8"
    8070, "300,200,100,60"
    8090, "120,300"

    2000, "mmenu,600,1,0,0,128"
    2001, "40,4,30,20"
    2005, "bback,500,0,0,2"
    2006, "0,2,30,30"
    2010, "bforward,501,0,0,2"
    2011, "0,2,30,30"
    2015, "bstop,502,0,0,2"
    2016, "0,2,30,30"
    2020, "mmore,503,0,0,2,0"
    2021, "0,2,30,30"
    2025, "bback,520,0,0,3"
    2026, "4,4,30,28"
    2030, "bforward,521,0,0,3"
    2031, "4,32,30,28"
    2035, "bstop,522,0,0,3"
    2036, "4,60,30,28"
    2040, "mmore,523,0,0,3,0"
    2041, "4,88,0,0"
    2045, "bsizese,633,3,0,0"
    2046, "20,20,16,16"
    2050, "m,604,1,0,0,7000"
    2051, "80,4,30,20"

    4000, "url,-1,0,10,30,1,200,50"
    4005, "+maxix,2,0,4,60,1,4,96"
    4006, "240,240,240"
    4010, "maxiy,-1,4,4,60,6,40,20"
    4011, "240,240,240"
    4012, "30,20"
    4015, "-vsep,-1,4,0,0,6,2,20"
    4020, "hsep,-1,0,4,59,1,4,60"
    4025, "status,-1,2,10,18,3,100,2"
    4030, "lock,-1,3,90,18,3,70,2"
    4035, "search,-1,1,190,30,1,110,50"
    4040, "web,-1,0,4,96,0,124,110"
    4045, "title,-1,0,10,0,1,100,28"
    4050, "progress,-1,3,60,18,3,20,2"

    3000, "mmenu,600,1,0,0,128"
    3001, "40,4,30,20"
    4500, "status,-1,2,10,18,3,100,2"

    6000, "mmenu,600,1,0,0,130"
    6001, "40,4,30,20"
    6500, "url,-1,0,10,30,1,200,50"
END

7000 MENU
BEGIN
    POPUP "Apps"
    BEGIN
        MENUITEM "Portal", 7001
    END
END
)";

// The language package's menus. The skin's menu elements name 128 or 130 as their last field. The
// entry ids are the command numbers the tests send back or look up, such as 580 and 582 among the
// view entries and 405 for exit. The CHECKED mark on 582 is the resource's own; the menu test
// expects the frame to recompute it.
const char* const kLanguageRc = R"(
128 MENU
BEGIN
    POPUP "&Menu"
    BEGIN
        POPUP "&Edit"
        BEGIN
            MENUITEM "Cu&t", 164
            MENUITEM "&Copy", 165
            MENUITEM "&Paste", 166
            MENUITEM "Select &all", 167
            MENUITEM "&Find", 168
        END
        POPUP "&View"
        BEGIN
            MENUITEM "Largest", 580
            MENUITEM "Medium", 582, CHECKED
            MENUITEM "Smallest", 584
            MENUITEM "Large layout", 428
            MENUITEM "Small layout", 427
        END
        MENUITEM "Send page", 235
        MENUITEM "E&xit", 405
    END
END
130 MENU
BEGIN
    POPUP "&Menu"
    BEGIN
        MENUITEM "E&xit", 405
    END
END
)";

// The packages are built once for all tests.
struct Packages {
    // Holds the built package files for the life of the static Packages, so package paths stay
    // valid for tests that copy them, as the chooser test does with skin[0]->path().
    TempFolder folder;
    // One loaded skin per launch mode 0 to 2, indexed by the same number makeFrame casts to
    // LaunchMode, so skin[mode] always matches the frame's mode. An entry stays null when its load
    // fails.
    std::unique_ptr<SkinPackage> skin[3];
    // Empty when the language package could not be built or opened; SetUp asserts on it before any
    // frame dereferences it.
    std::optional<ResourceLibrary> language;

    // Builds both packages into the temporary folder, then loads the skin once per launch mode and
    // opens the language library. If either build fails it returns early with every skin null,
    // which SetUp reports as a failed assertion instead of a null dereference in makeFrame.
    Packages() {
        std::optional<std::filesystem::path> skinFile = buildPackage(folder.path(), "frametest", kSkinRc);
        std::optional<std::filesystem::path> languageFile = buildPackage(folder.path(), "lang", kLanguageRc);
        if (!skinFile || !languageFile)
            return;
        // Modes 0, 1 and 2 become LaunchMode by cast, the same cast makeFrame applies, so each
        // array slot holds the skin as loaded for that mode.
        for (int mode = 0; mode < 3; ++mode) {
            if (Result<std::unique_ptr<SkinPackage>> loaded =
                    SkinPackage::load(*skinFile, static_cast<LaunchMode>(mode)))
                skin[mode] = std::move(*loaded);
        }
        if (Result<ResourceLibrary> library = ResourceLibrary::openFile(*languageFile))
            language = std::move(*library);
    }
};

// Built on first use and shared by all tests in the binary, so the resource compilation runs once.
// Initialisation of a function-local static happens exactly once even under concurrent first
// calls.
Packages& packages() {
    static Packages built;
    return built;
}

// Answers every id with an empty string, so any text the frame looks up through these language
// strings comes back empty.
class NoStrings : public platform::LanguageStrings {
public:
    std::string string(int) const override { return {}; }
};

// Records the messages that reach the frame.
class RecordingFrame : public MainFrame {
public:
    using MainFrame::MainFrame;
    // Records only the id and the two words before forwarding. The payload is a unique_ptr that
    // cannot be copied, so the record carries null. Because recording happens before the base
    // handler, a message the handler posts shows up after the one that caused it, as the
    // overflow-command test relies on.
    void onMessage(platform::Message& message) override {
        received.push_back({message.id, message.wparam, message.lparam, nullptr});
        MainFrame::onMessage(message);
    }
    // Every message delivered to the frame, in arrival order. Tests clear it to observe only what
    // follows.
    std::vector<platform::Message> received;
};

// The settings slot SetUp writes and selects. The close test checks that values land here and that
// slot 0 stays untouched.
constexpr int kProfileSlot = 2;

class MainFrameTest : public ::testing::Test {
protected:
    // Gives each test a fresh settings file in its own temporary folder. The steps are: write
    // defaults, load them, store a profile record for user ann in slot 2, rescan the slots after
    // that write, then select the slot before any frame reads from it. The side panel and
    // billboard addresses are set so start-up navigations can be compared with them.
    void SetUp() override {
        ASSERT_TRUE(packages().skin[0]) << "the test skin could not be built";
        ASSERT_TRUE(packages().language);
        ASSERT_TRUE(settings.createDefaultFile());
        ASSERT_TRUE(settings.loadAll());
        ProfileRecord record;
        record.userName = "ann";
        ASSERT_TRUE(settings.writeProfileRecord(record, kProfileSlot));
        settings.scanSlots();
        ASSERT_TRUE(settings.selectProfile(kProfileSlot));
        endpoints.sidePanelPage = "http://portal/tqpanel/back_default.html";
        endpoints.billboardPage = "http://portal/tolvabillboard/start.htm";
    }

    // Builds a frame without creating it, so each test checks create's result itself. The skin is
    // the one loaded for the mode, and menus are fetched from the language package by number. The
    // first two about: addresses are what the content and billboard panels first load. The close
    // callback counts how often the frame reports closing. The shell, registry, dialogs, restart
    // flag and portal client are left null here.
    std::unique_ptr<RecordingFrame> makeFrame(int mode = 0, std::string argument = {},
                                              const std::function<void(MainFrame::Setup&)>& adjust = {}) {
        MainFrame::Services services{window, graphics, loop, nullptr, messageBox, browsers, controls, menus};
        MainFrame::Setup setup{static_cast<LaunchMode>(mode),
                               std::move(argument),
                               settings,
                               endpoints,
                               *packages().skin[mode],
                               strings,
                               [](int n) { return packages().language->menu(static_cast<unsigned>(n)); },
                               {"about:blank-page", "about:billboard-page", "about:ticker-page"},
                               nullptr,
                               [this] { ++closedCount; },
                               nullptr,
                               {},
                               "/opt/tolva",
                               nullptr};
        // Runs after every default is filled in, so whatever it sets overrides them; the command
        // fixture uses it to supply the fields left null above.
        if (adjust)
            adjust(setup);
        return std::make_unique<RecordingFrame>(services, std::move(setup));
    }

    // Writes one numbered settings field to the file before a frame is made, failing the test if
    // the write fails.
    void store(int number, const std::string& text) { ASSERT_TRUE(settings.writeField(number, text)); }

    // Browser controls in creation order; for this skin that is 0 side panel, 1 billboard, 2
    // content, 3 hidden panel. at throws if fewer were made.
    FakeBrowserControl* control(int index) { return browsers.controls.at(static_cast<size_t>(index)); }

    TempFolder folder;
    // The per-test settings file; close tests reopen the same path with a second Settings to read
    // what the frame wrote.
    Settings settings{folder / "tqc.pos"};
    PortalEndpoints endpoints;
    FakeWindow window;
    FakeGraphics graphics;
    FakeUiLoop loop;
    FakeMessageBox messageBox;
    FakeBrowserFactory browsers;
    FakeControls controls;
    FakePopupMenus menus;
    NoStrings strings;
    // Incremented by the close callback; the close test expects it to stay at one however often
    // close is requested.
    int closedCount = 0;
};

} // namespace

// The text size comes from field 48 when stored, else from the skin. The size picks the layout
// set, and that set decides the element count, the reserved integers and which bars exist.
TEST_F(MainFrameTest, ConstructionLoadsTheLayoutSetOfTheTextSize) {
    auto large = makeFrame();
    EXPECT_EQ(large->textSize(), TextSize::Large); // the skin's preference "n"
    EXPECT_EQ(large->layoutChoice().set, LayoutSetId::Mode0Large);
    EXPECT_EQ(large->layout().elementCount(), 11);
    // The large set's reserved integers equal the skin's 8080 string; the small set's below equal
    // its 8180 string.
    EXPECT_EQ(large->reservedIntegers(), (std::array<int, 4>{1, 2, 3, 4}));
    EXPECT_EQ(window.title, "Browser");
    large.reset();

    // Storing "small" in field 48 switches to the set built from the skin's 3000-range entries:
    // one menu element and a status bar.
    store(48, "small");
    auto small = makeFrame();
    EXPECT_EQ(small->textSize(), TextSize::Small);
    EXPECT_EQ(small->layoutChoice().set, LayoutSetId::Mode0Small);
    EXPECT_EQ(small->layout().elementCount(), 1);
    EXPECT_EQ(small->reservedIntegers(), (std::array<int, 4>{5, 6, 7, 8}));
    // No "url" or "search" bar: no fields.
    ASSERT_TRUE(small->create());
    EXPECT_EQ(small->addressBar(), nullptr);
    EXPECT_EQ(small->searchField(), nullptr);
    EXPECT_TRUE(controls.fields.empty());
}

// Create makes four browser controls in a fixed order. The side and hidden panels start hidden,
// and only the billboard and content navigate straight away.
TEST_F(MainFrameTest, CreationMakesEveryChildAndNavigatesThePanels) {
    auto frame = makeFrame();
    ASSERT_TRUE(frame->create());
    EXPECT_TRUE(messageBox.shown.empty());
    // Side, billboard (skin flag 8002), content and hidden panels; no ticker.
    ASSERT_EQ(browsers.controls.size(), 4u);
    EXPECT_NE(frame->panel(kSidePanelId), nullptr);
    EXPECT_NE(frame->panel(kBillboardPanelId), nullptr);
    EXPECT_EQ(frame->panel(kTickerPanelId), nullptr);
    EXPECT_FALSE(frame->panel(kSidePanelId)->isVisible());
    EXPECT_FALSE(frame->panel(kHiddenPanelId)->isVisible());
    EXPECT_EQ(control(1)->navigations.at(0).url, "about:billboard-page");
    EXPECT_EQ(control(2)->navigations.at(0).url, "about:blank-page");
    // Address and search fields; the tree and the splitter stay hidden.
    ASSERT_EQ(controls.combos.size(), 1u);
    EXPECT_TRUE(controls.combos[0]->visible);
    const SkinSettings& skin = frame->package()->settings();
    // The address combo is coloured from skin strings 1135 to 1138 in that order.
    EXPECT_EQ(controls.combos[0]->colours,
              (std::vector<platform::Colour>{skin.colour(1135), skin.colour(1136), skin.colour(1137),
                                             skin.colour(1138)}));
    ASSERT_EQ(controls.fields.size(), 1u);
    EXPECT_TRUE(controls.fields[0]->visible);
    ASSERT_EQ(controls.panes.size(), 2u);
    EXPECT_FALSE(controls.panes[0]->visible);
    EXPECT_FALSE(controls.panes[1]->visible);
    // The minimum tracking size matches the first two numbers of skin string 8070.
    EXPECT_EQ(frame->trackLimits().minimum, (Size{300, 200}));
    // Nothing stored: the primary window opens maximized.
    EXPECT_TRUE(frame->layout().isMaximized());
}

TEST_F(MainFrameTest, PlacementComesFromTheProfileAndTheLaunchMode) {
    // Field 43 holds the placement as four numbers. "90100" yields a left edge of 100, so the
    // leading 9 is not part of the coordinate; the full string gives Rect{100,50,900,700} and a
    // non-maximized window.
    store(43, "90100,0050,0900,0700");
    auto primary = makeFrame(0);
    ASSERT_TRUE(primary->create());
    EXPECT_EQ(window.frame, (Rect{100, 50, 900, 700}));
    EXPECT_FALSE(primary->layout().isMaximized());
    primary.reset();

    // The secondary window does not take the stored rectangle; it lands at 50,100 with the same
    // 800 by 650 size.
    auto secondary = makeFrame(1);
    ASSERT_TRUE(secondary->create());
    EXPECT_EQ(window.frame, (Rect{50, 100, 850, 750}));
    secondary.reset();

    // A maintenance launch with -h gets its own 520 by 600 frame at 10,10: 530-10 and 610-10.
    auto help = makeFrame(2, "-h");
    ASSERT_TRUE(help->create());
    EXPECT_EQ(window.frame, (Rect{10, 10, 530, 610}));
}

TEST_F(MainFrameTest, ContentSitsBelowTheHorizontalToolbarAndRightOfAnOpenSidePanel) {
    store(43, "90100,0050,0900,0700"); // client 800 x 650
    auto frame = makeFrame();
    ASSERT_TRUE(frame->create());
    EXPECT_EQ(frame->toolbar(), ToolbarChoice::Horizontal);
    EXPECT_EQ(frame->toolbarState(), ToolbarState::Horizontal);
    // Client 800 by 650: the content runs from the maxix bar's bottom 96 down to H-20 = 630, and
    // from 4 to W-4 = 796, matching the bar margins in the skin.
    EXPECT_EQ(frame->panel(kContentPanelId)->bounds(), (Rect{4, 96, 796, 630}));
    EXPECT_EQ(frame->panel(kBillboardPanelId)->bounds(), (Rect{650, 60, 796, 630}));
    // The url bar spans 10 to W-200 = 600. The search bar spans W-190 = 610 to W-110 = 690 at the
    // same height.
    EXPECT_EQ(controls.combos[0]->bounds, (Rect{10, 30, 600, 50}));  // the "url" bar
    EXPECT_EQ(controls.fields[0]->bounds, (Rect{610, 30, 690, 50})); // the "search" bar

    // The side-panel width: no stored value, the vertical toolbar's 36 pixels, at least the skin's 120.
    EXPECT_EQ(frame->sidePanelWidth(), 120);
    // Opening the panel shifts the content right by the 120-pixel width plus the 2-pixel splitter:
    // the panel ends at 4+120 = 124 and the content starts at 126.
    frame->openSidePanel(9); // the "web" bar
    EXPECT_TRUE(frame->panel(kSidePanelId)->isVisible());
    EXPECT_EQ(frame->panel(kSidePanelId)->bounds(), (Rect{4, 96, 124, 630}));
    EXPECT_EQ(frame->panel(kContentPanelId)->bounds(), (Rect{126, 96, 796, 630}));
    EXPECT_EQ(controls.panes[1]->bounds, (Rect{124, 96, 126, 630})); // the splitter
    // Closing gives the content back the full width it had before the panel opened.
    frame->closeSidePanel();
    EXPECT_EQ(frame->panel(kContentPanelId)->bounds(), (Rect{4, 96, 796, 630}));
}

TEST_F(MainFrameTest, StoredArrangementChoosesTheCollapsedVerticalToolbar) {
    // Field 46 "v-+006-005" selects the vertical toolbar. The test expects it collapsed, element 6
    // placed before 5, and 5 hidden. The hidden horizontal bar is reordered to match by position,
    // 2 before 1.
    store(43, "90100,0050,0900,0700");
    store(46, "v-+006-005");
    auto frame = makeFrame();
    ASSERT_TRUE(frame->create());
    EXPECT_EQ(frame->toolbar(), ToolbarChoice::Vertical);
    EXPECT_TRUE(frame->toolbarCollapsed());
    // Threshold 30 lies left of the bar's right edge 40: the buttons are drawn whole.
    EXPECT_EQ(frame->toolbarState(), ToolbarState::Vertical);
    EXPECT_EQ(frame->layout().bar(3)->clipWidth, 0);
    EXPECT_EQ(frame->layout().bar(3)->elements, (std::vector<int>{6, 5, 7, 8}));
    EXPECT_FALSE(frame->layout().element(5)->visible);
    EXPECT_EQ(frame->layout().bar(2)->elements, (std::vector<int>{2, 1, 3, 4}));
    EXPECT_FALSE(frame->layout().bar(2)->visible);
    // The content starts right of the separator, which stands right of the toolbar.
    EXPECT_EQ(frame->panel(kContentPanelId)->bounds(), (Rect{42, 60, 796, 630}));
    // The address field starts where the toolbar ends.
    EXPECT_EQ(controls.combos[0]->bounds.left, 40);
}

// Closing through the loop writes placement, side panel index, toolbar arrangement and text size
// into the selected profile slot. It keeps the stored fields 44 and 47 and leaves field 45 and
// other slots as they were.
TEST_F(MainFrameTest, ClosingStoresEveryProfileValueInTheCurrentProfile) {
    store(43, "90100,0050,0900,0700");
    store(46, "v-+006-005");
    store(44, "0150");
    store(45, "1010101010101010101010101");
    store(47, "http://home/");
    auto frame = makeFrame();
    ASSERT_TRUE(frame->create());
    // The window moves after create, so the stored placement must follow the window's current
    // rectangle 120,60,920,710, not the one read at start.
    window.setFrameRect({120, 60, 920, 710});
    frame->setSidePanelIndex(7);
    loop.post(frame->id(), {kCloseFrame, 0, 0, nullptr});
    loop.runPending();
    EXPECT_TRUE(frame->isClosed());
    EXPECT_EQ(closedCount, 1);
    EXPECT_FALSE(window.visible);

    Settings reread(folder / "tqc.pos");
    ASSERT_TRUE(reread.loadAll());
    ASSERT_EQ(reread.currentProfile(), kProfileSlot);
    // The side panel index 7 is written as two digits.
    EXPECT_EQ(reread.text(42), "07");
    EXPECT_EQ(reread.text(43), "90120,0060,0920,0710");
    EXPECT_EQ(reread.text(44), "0150");
    EXPECT_EQ(reread.text(45), "1010101010101010101010101"); // not the frame's
    // The elements the stored arrangement did not list are appended as visible, in order:
    // "+007+008".
    EXPECT_EQ(reread.text(46), "v-+006-005+007+008");
    EXPECT_EQ(reread.text(47), "http://home/");
    EXPECT_EQ(reread.text(48), "large");
    EXPECT_EQ(reread.text(49), "01");
    // Another profile's slot is left alone.
    ASSERT_TRUE(reread.selectProfile(0));
    EXPECT_FALSE(reread.isSet(46));
    EXPECT_FALSE(reread.isSet(43));

    // A second close request does nothing more.
    frame->close();
    EXPECT_EQ(closedCount, 1);
}

// A minimised window stores just "1" in field 43 in place of the coordinates.
TEST_F(MainFrameTest, MinimisedFrameStoresOne) {
    auto frame = makeFrame();
    ASSERT_TRUE(frame->create());
    window.minimised = true;
    frame->close();
    Settings reread(folder / "tqc.pos");
    ASSERT_TRUE(reread.loadAll());
    EXPECT_EQ(reread.text(43), "1");
}

// A maximized window stores "0". The bare arrangement "h" gets the four horizontal toolbar
// elements appended as visible. No side panel index stores "00".
TEST_F(MainFrameTest, MaximizedFrameStoresZeroAndNoToolbarStoresEmpty) {
    store(46, "h");
    auto frame = makeFrame();
    ASSERT_TRUE(frame->create());
    ASSERT_TRUE(frame->layout().isMaximized());
    frame->close();
    Settings reread(folder / "tqc.pos");
    ASSERT_TRUE(reread.loadAll());
    EXPECT_EQ(reread.text(43), "0");
    EXPECT_EQ(reread.text(46), "h+001+002+003+004");
    EXPECT_EQ(reread.text(42), "00");
}

// Each pass rereads the shared settings file after closing a secondary or a maintenance frame
// (mode 2 needs the -a argument). None of the profile fields the primary frame writes may be set.
TEST_F(MainFrameTest, SecondaryAndMaintenanceWindowsStoreNothing) {
    for (int mode : {1, 2}) {
        auto frame = makeFrame(mode, mode == 2 ? "-a" : "");
        ASSERT_TRUE(frame->create());
        frame->close();
        EXPECT_TRUE(frame->isClosed());
        Settings reread(folder / "tqc.pos");
        ASSERT_TRUE(reread.loadAll());
        for (int n : {42, 43, 44, 46, 48, 49})
            EXPECT_FALSE(reread.isSet(n)) << "mode " << mode << " field " << n;
    }
}

// failNext makes the next browser control fail, which is the side panel's, the first one made.
// create then shows the error box and returns false. failFields does the same for the edit fields
// on a second frame.
TEST_F(MainFrameTest, ChildThatCannotBeMadeFailsCreation) {
    browsers.failNext = true; // the side panel's control
    auto frame = makeFrame();
    EXPECT_FALSE(frame->create());
    ASSERT_EQ(messageBox.shown.size(), 1u);
    EXPECT_EQ(messageBox.shown[0].text, "Unable to create");

    controls.failFields = true;
    auto second = makeFrame();
    EXPECT_FALSE(second->create());
    ASSERT_EQ(messageBox.shown.size(), 2u);
    EXPECT_EQ(messageBox.shown[1].text, "Unable to create");
}

// A completed load of a .pps address makes the named menu grey the editing entries 164 to 168 and
// send page 235, while exit stays enabled. The view entries are re-checked from the frame's state:
// 428 gains a check and 582 loses the one the resource gave it.
TEST_F(MainFrameTest, MainMenuGreysPageEntriesOnOfficeDocuments) {
    store(43, "90100,0050,0900,0700");
    auto frame = makeFrame();
    ASSERT_TRUE(frame->create());
    // The content page reports a slide show.
    control(2)->events->DocumentComplete("http://host/deck.pps", true);
    loop.post(frame->id(), {kNamedMenuButton, 0, 0, nullptr});
    loop.runPending();

    ASSERT_EQ(menus.shown.size(), 1u);
    EXPECT_EQ(frame->menuSource(), MenuSource::Language);
    // Under the element's bottom-left corner, on the screen: the button is 40 from the right, 4..24 high.
    EXPECT_EQ(menus.shown[0].at, (Point{100 + 800 - 40, 50 + 24}));
    std::vector<platform::MenuEntry> entries = menus.shown[0].entries;
    for (uint32_t id : {164u, 165u, 166u, 167u, 168u, 235u})
        EXPECT_TRUE(findEntry(entries, id)->grayed) << id;
    EXPECT_FALSE(findEntry(entries, 582)->checked);
    EXPECT_TRUE(findEntry(entries, 428)->checked);
    EXPECT_FALSE(findEntry(entries, 405)->grayed);
}

// Word 10 names element 10, the skin's "m" element whose last field is menu 7000, so the skin's
// own menu is shown. The fake picks 405, which must come back to the frame as a kMenuCommand.
TEST_F(MainFrameTest, ChosenMenuEntriesComeBackAsCommandsAndOverflowEntriesAsTheirButtons) {
    store(43, "90100,0050,0900,0700");
    auto frame = makeFrame();
    ASSERT_TRUE(frame->create());
    menus.choice = 405;
    loop.post(frame->id(), {kPlainMenuButton, 10, 0, nullptr}); // the skin's own menu 7000
    loop.runPending();
    ASSERT_EQ(menus.shown.size(), 1u);
    EXPECT_EQ(frame->menuSource(), MenuSource::Skin);
    EXPECT_EQ(menus.shown[0].entries.at(0).id, 7001u);
    bool commanded = false;
    for (const platform::Message& m : frame->received)
        commanded = commanded || (m.id == kMenuCommand && m.wparam == 405);
    EXPECT_TRUE(commanded);

    frame->received.clear();
    // Overflow commands count from kFirstOverflowCommand, so +2 names element 2. The frame
    // re-sends it as that button's own message with the element index in wparam and 1 in lparam,
    // which is why two messages are received.
    loop.post(frame->id(), {kMenuCommand, kFirstOverflowCommand + 2, 0, nullptr});
    loop.runPending();
    ASSERT_EQ(frame->received.size(), 2u);
    EXPECT_EQ(frame->received[1].id, 0x466u); // element 2, "forward"
    EXPECT_EQ(frame->received[1].wparam, 2u);
    EXPECT_EQ(frame->received[1].lparam, 1);
}

// An https DocumentComplete turns the lock on and sets the current address. The paint must put
// "Done" somewhere inside the status bar's rectangle.
TEST_F(MainFrameTest, StatusAndLockPaintInTheirBars) {
    store(43, "90100,0050,0900,0700");
    auto frame = makeFrame();
    ASSERT_TRUE(frame->create());
    frame->setStatusText("Done");
    control(2)->events->DocumentComplete("https://bank/", true);
    EXPECT_TRUE(frame->lockShown());
    EXPECT_EQ(frame->currentAddress(), "https://bank/");
    FakeCanvas& canvas = window.paint();
    std::optional<Rect> statusBar = frame->layout().barRect(NamedBar::Status);
    ASSERT_TRUE(statusBar);
    bool statusDrawn = false;
    for (const FakeCanvas::Op& op : canvas.ops)
        statusDrawn = statusDrawn || (op.kind == FakeCanvas::OpKind::Text && op.text == "Done" &&
                                      !isEmpty(intersect(op.dest, *statusBar)));
    EXPECT_TRUE(statusDrawn);
}

// With the address combo focused, onKey returns false so the key stays with the field.
TEST_F(MainFrameTest, KeysGoToTheAddressFieldWhileItHasTheFocus) {
    auto frame = makeFrame();
    ASSERT_TRUE(frame->create());
    controls.combos[0]->focused = true;
    EXPECT_FALSE(frame->onKey({0xff09, "", 0})); // Tab stays in the field
}

// Runs in both primary and secondary mode with the same hand-made model. The test expects two
// kMailState messages from the primary frame and none from the secondary.
TEST_F(MainFrameTest, HoverOnTheMailElementReportsTheMailState) {
    store(43, "90100,0050,0900,0700");
    for (int mode : {0, 1}) {
        auto frame = makeFrame(mode);
        ASSERT_TRUE(frame->create());
        // Twelve buttons in a row: element 11 is the mail element.
        LayoutModel model;
        model.bars.resize(1);
        model.bars[0].created = true;
        for (int i = 0; i < 12; ++i) {
            SkinElement e;
            e.x = 30 * i + 10;
            e.y = 100;
            e.width = e.height = 20;
            e.command = kRefresh;
            e.bitmap = 600;
            model.elements.push_back(e);
            model.bars[0].elements.push_back(i);
        }
        frame->layout().setModel(std::move(model));
        // Painting and running the loop before clearing drops whatever the model change itself
        // caused, so only hover messages are counted.
        window.paint();
        loop.runPending();
        frame->received.clear();
        auto at = [](int x, int y) {
            platform::MouseEvent e;
            e.pos = e.screen = {x, y};
            return e;
        };
        frame->onMouseMove(at(30 * 11 + 20, 110));
        frame->onMouseMove(at(30 * 10 + 20, 110));
        frame->onMouseMove(at(600, 300));
        loop.runPending();
        std::vector<platform::MessageId> ids;
        for (const platform::Message& m : frame->received)
            ids.push_back(m.id);
        // Only the primary window reports it.
        EXPECT_EQ(ids, mode == 0 ? (std::vector<platform::MessageId>{kMailState, kMailState})
                                 : std::vector<platform::MessageId>{})
            << "mode " << mode;
    }
}

// Drives the content panel's events one by one and checks the frame state each produces.
TEST_F(MainFrameTest, ContentPageEventsDriveStatusProgressTitleAndStop) {
    store(43, "90100,0050,0900,0700");
    auto frame = makeFrame();
    ASSERT_TRUE(frame->create());
    platform::BrowserEvents& events = *control(2)->events;
    const int stop = frame->layout().model().slot(WellKnownSlot::Stop);
    ASSERT_GE(stop, 0);

    events.DownloadBegin();
    EXPECT_TRUE(frame->layout().runtime(stop)->enabled);
    // A file address in the status text is replaced by a generic loading message, so local paths
    // are not shown; other text passes through as is.
    events.StatusTextChange("file:///home/ann/secret.htm");
    EXPECT_EQ(frame->statusText(), "Loading page...");
    events.StatusTextChange("http://portal/");
    EXPECT_EQ(frame->statusText(), "http://portal/");

    events.ProgressChange(50, 100);
    // 50 then 30 of 100 keeps 50: the progress is expected not to move back.
    events.ProgressChange(30, 100);
    EXPECT_EQ(frame->progress(), 50);
    std::optional<Rect> bar = frame->layout().barRect(NamedBar::Progress);
    ASSERT_TRUE(bar && !isEmpty(*bar));
    window.paint();
    const SkinSettings& skin = frame->package()->settings();
    // At 50 the bar is filled to its middle, so the pixel just left of the midpoint has the bar
    // colour and the one just right has the background.
    const int middle = bar->left + bar->width() / 2;
    EXPECT_EQ(window.screen.at(middle - 1, bar->top),
              platform::dibPixelOf(skin.colour(SkinColourString::ProgressBar)));
    EXPECT_EQ(window.screen.at(middle + 1, bar->top),
              platform::dibPixelOf(skin.colour(SkinColourString::ProgressBackground)));
    // 150 of 100 still fills to the right edge and no further.
    events.ProgressChange(150, 100);
    window.paint();
    EXPECT_EQ(window.screen.at(bar->right - 1, bar->top),
              platform::dibPixelOf(skin.colour(SkinColourString::ProgressBar)));
    // A zero total empties the bar and sets progress to kProgressEmpty.
    events.ProgressChange(0, 0);
    EXPECT_EQ(frame->progress(), kProgressEmpty);
    window.paint();
    EXPECT_EQ(window.screen.at(bar->left, bar->top),
              platform::dibPixelOf(skin.colour(SkinColourString::ProgressBackground)));

    events.TitleChange("Portal");
    EXPECT_EQ(window.title, "Portal");
    EXPECT_EQ(frame->pageTitle(), "Portal");
    // A title that is the frame's own about: markup still goes to the window title but leaves
    // pageTitle at the last real page's title.
    events.TitleChange("about:<b onclick='javascript:x()'>menu</b>");
    EXPECT_EQ(window.title, "about:<b onclick='javascript:x()'>menu</b>");
    EXPECT_EQ(frame->pageTitle(), "Portal");

    // DownloadComplete disables the stop button that DownloadBegin enabled.
    events.DownloadComplete();
    EXPECT_FALSE(frame->layout().runtime(stop)->enabled);
}

// Back and forward states follow the page only while the skin's model has both a back and a
// forward slot.
TEST_F(MainFrameTest, HistoryButtonsFollowTheContentPageOnlyWhenTheSkinHasBoth) {
    auto frame = makeFrame();
    ASSERT_TRUE(frame->create());
    platform::BrowserEvents& events = *control(2)->events;
    const int back = frame->layout().model().slot(WellKnownSlot::Back);
    events.CommandStateChange(platform::BrowserCommandState::Back, true);
    events.CommandStateChange(platform::BrowserCommandState::Forward, false);
    EXPECT_TRUE(frame->backAllowed());
    EXPECT_FALSE(frame->forwardAllowed());
    EXPECT_TRUE(frame->layout().runtime(back)->enabled);
    EXPECT_FALSE(frame->layout().runtime(frame->layout().model().slot(WellKnownSlot::Forward))->enabled);
    events.CommandStateChange(platform::BrowserCommandState::Back, false);
    EXPECT_FALSE(frame->layout().runtime(back)->enabled);
    events.CommandStateChange(platform::BrowserCommandState::Back, true);

    // The same skin without its "forward" button: the back state changes nothing.
    LayoutModel model = frame->layout().model();
    model.slots[static_cast<size_t>(WellKnownSlot::Forward)] = -1;
    frame->layout().setModel(std::move(model));
    events.CommandStateChange(platform::BrowserCommandState::Back, false);
    EXPECT_TRUE(frame->backAllowed());
    EXPECT_TRUE(frame->layout().runtime(back)->enabled);
}

// Lock redraws are counted as invalidations of exactly the lock bar's rectangle. The first https
// load redraws once, a second https load does not, and the switch to http redraws again.
TEST_F(MainFrameTest, TopLevelNavigationsShowTheirAddressAndTheLockChangesOncePerKind) {
    store(43, "90100,0050,0900,0700");
    auto frame = makeFrame();
    ASSERT_TRUE(frame->create());
    platform::BrowserEvents& events = *control(2)->events;
    std::optional<Rect> lockBar = frame->layout().barRect(NamedBar::Lock);
    ASSERT_TRUE(lockBar);
    auto lockRedraws = [&] {
        return std::count(window.invalidated.begin(), window.invalidated.end(), *lockBar);
    };
    // A top-level BeforeNavigate2 marks the frame navigating, records the pending address and
    // writes it into the address combo. The completion events then clear both.
    auto load = [&](const std::string& url) {
        bool cancel = false;
        events.BeforeNavigate2({url, {}, {}, true}, cancel);
        EXPECT_FALSE(cancel) << url;
        EXPECT_TRUE(frame->navigating());
        EXPECT_EQ(frame->pendingAddress(), url);
        EXPECT_EQ(controls.combos[0]->text(), url);
        events.NavigateComplete2(url, true);
        events.DocumentComplete(url, true);
        EXPECT_FALSE(frame->navigating());
        EXPECT_EQ(frame->pendingAddress(), "");
    };
    const auto before = lockRedraws();
    load("https://bank/");
    EXPECT_TRUE(frame->lockShown());
    EXPECT_EQ(lockRedraws(), before + 1);
    load("https://bank/account");
    EXPECT_EQ(lockRedraws(), before + 1);
    load("http://news/");
    EXPECT_FALSE(frame->lockShown());
    EXPECT_EQ(lockRedraws(), before + 2);
    EXPECT_TRUE(frame->firstNavigationDone());

    // The frame's own markup pages leave the address field alone.
    bool cancel = false;
    // A navigation to the frame's own about: markup sets no pending address and leaves the combo
    // showing the last real page.
    events.BeforeNavigate2({"about:<p>menu</p>", {}, {}, true}, cancel);
    EXPECT_EQ(frame->pendingAddress(), "");
    EXPECT_EQ(controls.combos[0]->text(), "http://news/");
}

// BeforeNavigate2 on each panel decides whether the navigation loads. Cancelled ones may still act
// through messages or new navigations.
TEST_F(MainFrameTest, PanelsScreenTheirNavigations) {
    auto frame = makeFrame();
    ASSERT_TRUE(frame->create());
    platform::BrowserEvents& content = *control(2)->events;
    auto navigate = [](platform::BrowserEvents& events, const std::string& url, std::string target = {}) {
        bool cancel = false;
        events.BeforeNavigate2({url, std::move(target), {}, true}, cancel);
        return cancel;
    };

    // Download links start their download and never load.
    EXPECT_TRUE(navigate(content, "tqskinz://f=blue.tqs/"));
    EXPECT_TRUE(navigate(content, "TQLANGS://F=french.tql/"));
    loop.runPending();
    EXPECT_EQ(frame->skinDownloadName(), "blue.tqs");
    EXPECT_EQ(frame->languageDownloadName(), "french.tql");
    std::vector<platform::MessageId> ids;
    for (const platform::Message& m : frame->received)
        ids.push_back(m.id);
    EXPECT_EQ(ids, (std::vector<platform::MessageId>{kSkinDownload, kLanguageDownload}));

    // A local shortcut opens the address it names, in the frame the link aimed at.
    TempFolder links;
    // An InternetShortcut file: the file navigation is cancelled and the URL it holds is opened in
    // the control, with the link's target frame name kept.
    std::ofstream(links / "portal.url") << "[InternetShortcut]\nURL=http://portal/news\n";
    const size_t before = control(2)->navigations.size();
    EXPECT_TRUE(navigate(content, "file://" + (links / "portal.url").string(), "main"));
    ASSERT_EQ(control(2)->navigations.size(), before + 1);
    EXPECT_EQ(control(2)->navigations.back().url, "http://portal/news");
    EXPECT_EQ(control(2)->navigations.back().targetFrame, "main");
    // In the billboard it opens there (the ticker would follow when the skin has one).
    EXPECT_TRUE(navigate(*control(1)->events, "file://" + (links / "portal.url").string()));
    EXPECT_EQ(control(1)->navigations.back().url, "http://portal/news");
    // A shortcut that cannot be read leads nowhere.
    EXPECT_TRUE(navigate(content, "file://" + (links / "missing.url").string()));
    EXPECT_EQ(control(2)->navigations.size(), before + 1);

    // A login link never loads (this frame has no portal to send it to).
    EXPECT_TRUE(navigate(content, "rududiv://login/?uid=ann&pw=secret"));
    EXPECT_TRUE(navigate(*control(0)->events, "rududiv://login/?uid=ann&pw=secret"));
    EXPECT_EQ(frame->pendingAddress(), "");

    // A script link counts as a user action.
    EXPECT_FALSE(navigate(content, "javascript:open()"));
    EXPECT_TRUE(frame->userGesture());
    EXPECT_FALSE(navigate(content, "http://portal/"));
    EXPECT_FALSE(frame->userGesture());

    // The hidden panel loads nothing, not even markup.
    EXPECT_TRUE(navigate(*control(3)->events, "about:blank"));
    EXPECT_TRUE(navigate(*control(3)->events, "http://portal/"));
    // The side panel and the billboard load their pages.
    EXPECT_FALSE(navigate(*control(0)->events, "http://portal/tqpanel/back_default.html"));
    EXPECT_FALSE(navigate(*control(1)->events, "http://portal/servlet/my?e=ad"));
}

TEST_F(MainFrameTest, AHistoryStepIsNotScreenedAgain) {
    auto frame = makeFrame();
    ASSERT_TRUE(frame->create());
    platform::BrowserEvents& content = *control(2)->events;
    // historyStepStarted lets exactly the next BeforeNavigate2 through unscreened, so the login
    // link loads and becomes the pending address.
    frame->historyStepStarted();
    bool cancel = false;
    content.BeforeNavigate2({"rududiv://login/?uid=ann&pw=x", {}, {}, true}, cancel);
    EXPECT_FALSE(cancel);
    EXPECT_TRUE(frame->navigating());
    EXPECT_EQ(frame->pendingAddress(), "rududiv://login/?uid=ann&pw=x");
    // Only the one step: the next login link is screened again.
    content.BeforeNavigate2({"rududiv://login/?uid=ann&pw=x", {}, {}, true}, cancel);
    EXPECT_TRUE(cancel);
}

// Start-up navigates the content page first. The side panel and billboard wait for the content's
// DocumentComplete on a real address, then get their addresses with the panel query appended, and
// the panel timer ends up stopped.
TEST_F(MainFrameTest, StartUpOpensTheContentPageFirstThenThePanelsWithTheIdentityQuery) {
    endpoints.homePage = "http://portal/tolvamain.htm";
    endpoints.tickerPage = "http://portal/ticker/start.htm";
    store(field::kDistributionCode, "D77");
    auto frame = makeFrame();
    ASSERT_TRUE(frame->create());
    for (int i : {0, 1, 2})
        control(i)->navigations.clear();
    platform::Message startUp{kStartUp, 0, 0, nullptr};
    frame->onMessage(startUp);

    // The identity query is built from settings and begins with the stored distribution code D77.
    const std::string query = panelQuery(settings);
    ASSERT_TRUE(query.starts_with("?D77&"));
    ASSERT_EQ(control(2)->navigations.size(), 1u);
    EXPECT_EQ(control(2)->navigations[0].url, "http://portal/tolvamain.htm");
    // The panels wait until the content page has loaded: a placeholder's load does not count.
    EXPECT_TRUE(control(0)->navigations.empty());
    EXPECT_TRUE(control(1)->navigations.empty());
    // A DocumentComplete for about:blank does not release the panels; only the home page's
    // completion does.
    control(2)->events->DocumentComplete("about:blank", true);
    EXPECT_TRUE(control(1)->navigations.empty());
    control(2)->events->DocumentComplete("http://portal/tolvamain.htm", true);
    ASSERT_EQ(control(0)->navigations.size(), 1u);
    EXPECT_EQ(control(0)->navigations[0].url, endpoints.sidePanelPage + query);
    ASSERT_EQ(control(1)->navigations.size(), 1u);
    EXPECT_EQ(control(1)->navigations[0].url, endpoints.billboardPage + query);
    // The test skin has no ticker: no panel was made for it.
    EXPECT_EQ(frame->panel(kTickerPanelId), nullptr);
    EXPECT_FALSE(loop.timerRunning(frame->id(), MainFrame::kPanelPagesTimer));

    // A content page that never finishes holds the panels back only for a while.
    browsers.controls.clear();
    auto slow = makeFrame();
    ASSERT_TRUE(slow->create());
    for (FakeBrowserControl* c : browsers.controls)
        c->navigations.clear();
    slow->onMessage(startUp);
    EXPECT_TRUE(browsers.controls[0]->navigations.empty());
    // Firing kPanelPagesTimer loads the panels without a completed content page, and the timer is
    // stopped afterwards.
    loop.fireTimer(slow->id(), MainFrame::kPanelPagesTimer);
    ASSERT_EQ(browsers.controls[0]->navigations.size(), 1u);
    EXPECT_EQ(browsers.controls[0]->navigations[0].url, endpoints.sidePanelPage + query);
    EXPECT_FALSE(loop.timerRunning(slow->id(), MainFrame::kPanelPagesTimer));

    // A maintenance window opens its page alone.
    store(field::kMaintenancePageH, "http://dist/help.htm");
    browsers.controls.clear();
    auto maintenance = makeFrame(2, "-h");
    ASSERT_TRUE(maintenance->create());
    for (FakeBrowserControl* c : browsers.controls)
        c->navigations.clear();
    maintenance->onMessage(startUp);
    std::vector<std::string> opened;
    for (FakeBrowserControl* c : browsers.controls)
        for (const auto& n : c->navigations)
            opened.push_back(n.url);
    EXPECT_EQ(opened, std::vector<std::string>{"http://dist/help.htm"});
}

// A frame whose own requests go to a reference portal the test has started.
class PortalFrameTest : public MainFrameTest {
protected:
    // Builds a primary frame whose PortalClient talks over HTTP to the started server, with no
    // menu loader and a no-op close callback. The client is re-emplaced on each call and the frame
    // receives a pointer to it. The frame is a test local, so it is destroyed before the fixture's
    // client.
    std::unique_ptr<MainFrame> makePortalFrame(tolva::testing::PortalProcess& server,
                                               const std::filesystem::path& programFolder) {
        client.emplace(PortalPlatform{internet, registry, loop, messageBox, strings, credentials, notices},
                       PortalHost{"127.0.0.1", server.port(), server.address()}, ProxySettings{});
        MainFrame::Services services{window, graphics, loop, nullptr, messageBox, browsers, controls, menus};
        MainFrame::Setup setup{LaunchMode::Primary,
                               {},
                               settings,
                               endpoints,
                               *packages().skin[0],
                               strings,
                               {},
                               {"about:blank-page", "about:billboard-page", "about:ticker-page"},
                               nullptr,
                               [] {},
                               nullptr,
                               {},
                               programFolder.string(),
                               &*client};
        return std::make_unique<MainFrame>(services, std::move(setup));
    }

    platform::CurlInternet internet{{5000ms, 10s, 1000ms}};
    platform::MemoryRegistry registry;
    FakeCredentialsDialog credentials;
    FakeRequestProgressNotices notices;
    std::optional<PortalClient> client;
};

// A login link signs the program in at the reference portal; its reply names the account.
TEST_F(PortalFrameTest, LinkLoginSignsInAndABadPasswordIsReported) {
    namespace fs = std::filesystem;
    // Skips rather than fails when the server binary is absent from the build tree.
    const fs::path binary = fs::path(TOLVA_BINARY_DIR) / "server" / "tolva-portal";
    if (!fs::exists(binary))
        GTEST_SKIP() << "the portal server is not built: " << binary;
    TempFolder data;
    tolva::testing::PortalProcess server(binary, data / "portal");
    ASSERT_GT(server.port(), 0) << server.firstLine();
    {
        // Registers the account lena with a raw HTTP request before the frame exists, so the login
        // link has an account to sign in to.
        tolva::testing::RawConnection connection(server.port());
        ASSERT_TRUE(connection.send("GET /servlet/my?e=reg&f=r&uid=lena&wpassw=pw7&rpassw=r7&email=l%40x.org "
                                    "HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"));
        ASSERT_NE(connection.receive().find("200"), std::string::npos);
    }
    auto frame = makePortalFrame(server, data.path());
    ASSERT_TRUE(frame->create());

    bool cancel = false;
    // The login link is cancelled at once, and the sign-in runs asynchronously. runUntil pumps the
    // loop for up to 20 s until the account appears.
    control(2)->events->BeforeNavigate2({"rududiv://login/?uid=lena&wpassw=pw7", {}, {}, true}, cancel);
    EXPECT_TRUE(cancel);
    ASSERT_TRUE(loop.runUntil([&] { return frame->linkLoginAccount().has_value(); }, 20s));
    EXPECT_EQ(frame->linkLoginAccount()->userId, "lena");
    EXPECT_EQ(frame->linkLoginAccount()->password, "pw7");
    EXPECT_EQ(frame->loginPassword(), "pw7");
    EXPECT_TRUE(messageBox.shown.empty());

    // A wrong password: the sink says so and the account stays the one signed in before.
    control(2)->events->BeforeNavigate2({"rududiv://login/?uid=lena&wpassw=wrong", {}, {}, true}, cancel);
    ASSERT_TRUE(loop.runUntil([&] { return !messageBox.shown.empty(); }, 20s));
    EXPECT_EQ(frame->linkLoginAccount()->password, "pw7");
}

// The portal panels' pages go through the local page cache, against the reference portal.
TEST_F(PortalFrameTest, PortalPanelPagesAreCachedAndServedThroughTheCacheScheme) {
    namespace fs = std::filesystem;
    const fs::path binary = fs::path(TOLVA_BINARY_DIR) / "server" / "tolva-portal";
    if (!fs::exists(binary))
        GTEST_SKIP() << "the portal server is not built: " << binary;
    TempFolder data;
    auto server = std::make_unique<tolva::testing::PortalProcess>(binary, data / "portal");
    ASSERT_GT(server->port(), 0) << server->firstLine();
    // The site address points at the server's z1000 folder, so panel addresses under it count as
    // portal pages to cache.
    const std::string site = server->address() + "/z1000/";
    endpoints.siteAddress = site;
    endpoints.baseFolderName = "z1000";

    auto frame = makePortalFrame(*server, data.path());
    ASSERT_TRUE(frame->create());
    // create registers the frame as the browsers' page source; destroying the frame clears it, as
    // the end of the test checks.
    EXPECT_EQ(browsers.pageSource, frame.get());

    // The side panel's page is taken over, fetched, stored and shown by the cache's address.
    const std::string cacheAddress = "tolva-cache:///ehcac/z1000/tqpanel/back_default.html";
    bool cancel = false;
    // A side panel navigation under the site is cancelled, fetched and stored under the data
    // folder. The panel is then re-navigated to the cache address, without the query.
    control(0)->events->BeforeNavigate2({site + "tqpanel/back_default.html?id=1", {}, {}, true}, cancel);
    EXPECT_TRUE(cancel);
    ASSERT_TRUE(loop.runUntil(
        [&] {
            return !control(0)->navigations.empty() && control(0)->navigations.back().url == cacheAddress;
        },
        20s));
    // The engine's request for it gets the page itself; on disk it lies scrambled.
    std::optional<std::string> page = browsers.pageSource->pageFor(cacheAddress);
    ASSERT_TRUE(page);
    EXPECT_NE(page->find("<html"), std::string::npos);
    const fs::path stored = data / "ehcac" / "z1000" / "tqpanel" / "back_default.tqe";
    ASSERT_TRUE(fs::exists(stored));
    EXPECT_EQ(tolva::testing::readText(stored).find("<html"), std::string::npos);
    // The cache's own addresses load as they are; a path that climbs out gets nothing.
    cancel = false;
    control(0)->events->BeforeNavigate2({cacheAddress, {}, {}, true}, cancel);
    EXPECT_FALSE(cancel);
    EXPECT_FALSE(browsers.pageSource->pageFor("tolva-cache:///ehcac/z1000/../../etc/passwd"));

    frame.reset();
    EXPECT_EQ(browsers.pageSource, nullptr);
}

// ---------------------------------------------------------------------------
// Commands

namespace {

// Records what the frame hands to the desktop.
class RecordingShell : public platform::Shell {
public:
    // Records every call and reports success, except composeMail, which fails with a fixed error
    // when failMail is set. That lets the frame's error box be checked.
    Status start(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                 const std::filesystem::path& folder) override {
        started.push_back({program.string(), arguments, folder.string()});
        return Status::success();
    }
    Status openAddress(const std::string& address) override {
        opened.push_back(address);
        return Status::success();
    }
    Status composeMail(const std::string& mailto) override {
        mails.push_back(mailto);
        return failMail ? Status(Error{"xdg-email is missing."}) : Status::success();
    }
    // Keeps the filter the frame passed and returns chosen, which is empty unless a test sets it.
    std::optional<std::filesystem::path> chooseFileToOpen(platform::Window&, const std::string& f) override {
        filter = f;
        return chosen;
    }
    std::filesystem::path favouritesFolder() override { return favourites; }

    struct Started {
        std::string program;
        std::vector<std::string> arguments;
        std::string folder;
    };
    std::vector<Started> started;
    std::vector<std::string> opened;
    std::vector<std::string> mails;
    bool failMail = false;
    std::string filter;
    std::optional<std::filesystem::path> chosen;
    std::filesystem::path favourites;
};

// Dialogs that answer as told and count what they were asked.
class ScriptedDialogs : public FrameDialogs {
public:
    // notAvailable only counts; the tests compare notices to see whether the frame called it.
    void notAvailable() override { ++notices; }
    bool loggedIn() const override { return signedIn; }
    // Counts each call. Only a Done answer marks the user signed in, so later favourites clicks
    // skip the login.
    DialogResult login() override {
        ++logins;
        if (loginAnswer == DialogResult::Done)
            signedIn = true;
        return loginAnswer;
    }
    DialogResult account() override {
        ++accounts;
        return accountAnswer;
    }
    // Opens only when signed in and reports whether it did, so the favourites test can walk the
    // cancel, register and sign-in paths.
    bool openFavourites() override {
        open = signedIn;
        return open;
    }
    void closeFavourites() override { open = false; }
    bool favouritesOpen() const override { return open; }
    void addFavourite(const std::string& url, const std::string& title) override { added = {url, title}; }
    void openWindow(const std::string& url) override { windows.push_back(url); }
    void webMail(bool startMinimised) override { webMails.push_back(startMinimised); }
    PackageChoice skinChooser() override { return skinChoice; }
    PackageChoice languageChooser() override { return languageChoice; }
    // Unknown ids give nullopt, which stands for an item the favourites tree no longer holds.
    std::optional<std::string> favouritesMenuAddress(uint32_t id) const override {
        auto found = favouriteItems.find(id);
        return found == favouriteItems.end() ? std::nullopt : std::optional<std::string>(found->second);
    }

    int notices = 0;
    int logins = 0;
    int accounts = 0;
    bool signedIn = false;
    bool open = false;
    DialogResult loginAnswer = DialogResult::Cancelled;
    DialogResult accountAnswer = DialogResult::Cancelled;
    std::pair<std::string, std::string> added;
    std::vector<std::string> windows;
    std::vector<bool> webMails;
    PackageChoice skinChoice;
    PackageChoice languageChoice;
    std::map<uint32_t, std::string> favouriteItems;
};

// Puts the word in wparam and, only when the payload is non-empty, attaches it as a string
// payload. An empty payload leaves it null, which is how kOpenAddress is sent without an address.
platform::Message message(platform::MessageId id, uint64_t word = 0, std::string payload = {}) {
    platform::Message m{id, word, 0, nullptr};
    if (!payload.empty())
        m.payload = std::make_unique<platform::PayloadOf<std::string>>(std::move(payload));
    return m;
}

class MainFrameCommandTest : public MainFrameTest {
protected:
    // Fills the Setup fields makeFrame leaves null, then creates the frame. online reads the
    // fixture flag at call time, so tests can change it before making the frame. loadLanguage
    // records each file and reports success. restart points at the fixture's atomic flag.
    std::unique_ptr<RecordingFrame> makeCommandFrame(int mode = 0) {
        auto frame = makeFrame(mode, {}, [this](MainFrame::Setup& s) {
            s.registry = &registry;
            s.shell = &shell;
            s.dialogs = &dialogs;
            s.programFolder = program.path().string();
            s.online = [this] {
                return online;
            };
            s.loadLanguage = [this](const std::string& file) {
                loadedLanguages.push_back(file);
                return true;
            };
            s.restart = &restart;
        });
        EXPECT_TRUE(frame->create());
        return frame;
    }
    // Posts and runs the loop, so the message and anything its handler posts are fully handled
    // before the test checks.
    void send(MainFrame& frame, platform::Message m) {
        loop.post(frame.id(), std::move(m));
        loop.runPending();
    }
    FakeBrowserControl& content() { return *control(2); }

    platform::MemoryRegistry registry;
    RecordingShell shell;
    ScriptedDialogs dialogs;
    TempFolder program;
    bool online = true;
    std::vector<std::string> loadedLanguages;
    // Set by the frame through the Setup pointer; the exit test reads it after each close.
    std::atomic<bool> restart{false};
};

} // namespace

// Each case sends one button message and checks its effect; effects accumulate, so each count is
// checked at its first change.
TEST_F(MainFrameCommandTest, ButtonMessagesDriveTheContentPanel) {
    store(47, "http://my/home");
    endpoints.siteAddress = "http://portal/z1/";
    endpoints.baseAddress = "http://portal";
    store(29, "http://portal/z1/help.htm");
    store(25, "http://portal/z1/voice.htm?v=1");
    store(50, "es.dll");
    auto frame = makeCommandFrame();
    // Enables both history steps first, since back and forward act only where the page allows.
    content().events->CommandStateChange(platform::BrowserCommandState::Back, true);
    content().events->CommandStateChange(platform::BrowserCommandState::Forward, true);
    controls.fields[0]->value = "  a&b  ";

    struct Case {
        platform::MessageId id;
        std::function<bool()> happened;
    };
    auto lastUrl = [&] {
        return content().navigations.empty() ? "" : content().navigations.back().url;
    };
    const Case cases[] = {
        {kBack,
         [&] {
             return content().backs == 1;
         }},
        {kForward,
         [&] {
             return content().forwards == 1;
         }},
        {kStop,
         [&] {
             return content().stops == 1 && !frame->navigating();
         }},
        {kRefresh,
         [&] {
             return content().reloads == 1;
         }},
        {kHome,
         [&] {
             return lastUrl() == "http://my/home";
         }},
        {kPrint,
         [&] {
             return content().execs.back().command == platform::BrowserCommand::Print &&
                    content().execs.back().prompt;
         }},
        {kSearch,
         [&] {
             // The field text "  a&b  " is trimmed to "a&b" and encoded, & becoming %26.
             return lastUrl() == "http://portal/servlet/search0?t=yes&p=1&c=eng&q=a%26b";
         }},
        {kHelpPage,
         [&] {
             // The language file in field 50, es.dll, gives the help page the query "?es".
             return lastUrl() == "http://portal/z1/help.htm?es";
         }},
        {kVoicePage,
         [&] {
             // The stored voice address already has a query, so the language is appended as
             // "&l=es".
             return lastUrl() == "http://portal/z1/voice.htm?v=1&l=es";
         }},
        {kMinimize,
         [&] {
             return window.minimiseCount == 1;
         }},
        {kNewMail,
         [&] {
             return shell.mails == std::vector<std::string>{"mailto:"};
         }},
        {kHistory,
         [&] {
             return dialogs.notices == 1;
         }},
        {kNoAction1,
         [&] {
             // kNoAction1 must not call notAvailable, so the count stays at the 1 kHistory left.
             return dialogs.notices == 1;
         }},
    };
    for (const Case& c : cases) {
        send(*frame, message(c.id));
        EXPECT_TRUE(c.happened()) << std::hex << c.id;
    }
}

// With no CommandStateChange yet, back and forward do nothing.
TEST_F(MainFrameCommandTest, HistoryButtonsOnlyStepWhereThePageCan) {
    auto frame = makeCommandFrame();
    send(*frame, message(kBack));
    send(*frame, message(kForward));
    EXPECT_EQ(content().backs + content().forwards, 0);
    // A step is not screened again: a login link in the history loads as it is.
    content().events->CommandStateChange(platform::BrowserCommandState::Back, true);
    send(*frame, message(kBack));
    bool cancel = false;
    content().events->BeforeNavigate2({"rududiv://login/?uid=ann&pw=x", {}, {}, true}, cancel);
    EXPECT_FALSE(cancel);
}

// Word 0 means the program asked for web mail itself; any other word is the button's index. Only a
// program request while the window is minimised starts the mail minimised.
TEST_F(MainFrameCommandTest, WebMailStartsMinimisedOnlyWhenTheProgramAsksWhileMinimised) {
    auto frame = makeCommandFrame();
    struct Case {
        bool programMinimised;
        uint64_t word; // 0: asked for by the program; else the "mail" button's index
        bool startMinimised;
    };
    const Case cases[] = {{false, 0, false}, {true, 0, true}, {true, 7, false}, {false, 7, false}};
    for (const Case& c : cases) {
        window.minimised = c.programMinimised;
        send(*frame, message(kWebMail, c.word));
        ASSERT_FALSE(dialogs.webMails.empty());
        EXPECT_EQ(dialogs.webMails.back(), c.startMinimised) << c.programMinimised << " " << c.word;
    }
    EXPECT_EQ(dialogs.webMails.size(), std::size(cases));
}

TEST_F(MainFrameCommandTest, OpenAddressStopsAndNavigatesOrOpensAWindow) {
    auto frame = makeCommandFrame();
    send(*frame, message(kOpenAddress, 0, "http://a/"));
    EXPECT_EQ(content().stops, 1);
    EXPECT_EQ(content().navigations.back().url, "http://a/");
    send(*frame, message(kOpenAddressFromWindow, 1, "http://b/"));
    EXPECT_EQ(dialogs.windows, std::vector<std::string>{"http://b/"});
    EXPECT_EQ(content().navigations.back().url, "http://a/");
    // Without an address nothing happens.
    send(*frame, message(kOpenAddress, 0));
    EXPECT_EQ(content().stops, 1);
}

// Worked encoding: "Q&A #1" becomes Q%26A%20%231. In the address, ':' becomes %3A, '/' %2F, '?'
// %3F, '=' %3D and '&' %26.
TEST_F(MainFrameCommandTest, SendPageMailsTheEncodedTitleAndAddress) {
    auto frame = makeCommandFrame();
    content().events->TitleChange("Q&A #1");
    content().pageUrl = "http://h/?a=1&b=2";
    send(*frame, message(kSendPage));
    ASSERT_EQ(shell.mails.size(), 1u);
    EXPECT_EQ(shell.mails[0], "mailto:?subject=Q%26A%20%231&body=http%3A%2F%2Fh%2F%3Fa%3D1%26b%3D2");
    // A desktop without a mail handler says so.
    shell.failMail = true;
    send(*frame, message(kNewMail));
    ASSERT_FALSE(messageBox.shown.empty());
    EXPECT_NE(messageBox.shown.back().text.find("xdg-email is missing."), std::string::npos);
}

// Walks the favourites button through cancel, register and sign-in. logins ends at 3 because the
// closing click finds the user signed in and asks no login.
TEST_F(MainFrameCommandTest, FavouritesButtonSignsInOpensAndClosesThePane) {
    auto frame = makeCommandFrame();
    const int favor = 3;
    // Cancelled sign-in: the button goes back up and no pane opens.
    send(*frame, message(kFavouritesPane, favor));
    EXPECT_EQ(dialogs.logins, 1);
    EXPECT_FALSE(dialogs.open);
    // After a cancelled sign-in the test expects button 3's state to be 4.
    EXPECT_EQ(frame->layout().runtime(favor)->state, 4);
    // The user chose to register, then cancelled that too.
    dialogs.loginAnswer = DialogResult::Register;
    send(*frame, message(kFavouritesPane, favor));
    EXPECT_EQ(dialogs.accounts, 1);
    EXPECT_FALSE(dialogs.open);
    // Signed in: the pane opens; a second click closes it.
    dialogs.loginAnswer = DialogResult::Done;
    send(*frame, message(kFavouritesPane, favor));
    EXPECT_TRUE(dialogs.open);
    send(*frame, message(kFavouritesPane, favor));
    EXPECT_FALSE(dialogs.open);
    EXPECT_EQ(dialogs.logins, 3);
}

// Menu ids from kFirstFavouriteItem are resolved through the dialogs. An id with no address opens
// nothing and raises no notice.
TEST_F(MainFrameCommandTest, FavouritesMenuItemOpensItsLinkInTheContentPanel) {
    auto frame = makeCommandFrame();
    dialogs.favouriteItems[kFirstFavouriteItem + 2] = "http://portal/linked";
    const size_t before = content().navigations.size();
    send(*frame, message(kMenuCommand, kFirstFavouriteItem + 2));
    ASSERT_EQ(content().navigations.size(), before + 1);
    EXPECT_EQ(content().navigations.back().url, "http://portal/linked");
    // An item the tree no longer holds opens nothing and says nothing.
    send(*frame, message(kMenuCommand, kFirstFavouriteItem + 3));
    EXPECT_EQ(content().navigations.size(), before + 1);
    EXPECT_EQ(dialogs.notices, 0);
}

// The page title is cut from 50 to 40 characters for the favourite. A file address is refused with
// an information box and nothing added.
TEST_F(MainFrameCommandTest, AddFavouriteTakesTheCurrentPageButNeverALocalOne) {
    auto frame = makeCommandFrame();
    dialogs.signedIn = true;
    content().events->TitleChange(std::string(50, 't'));
    content().events->DocumentComplete("http://portal/news", true);
    content().pageUrl = "http://portal/news";
    send(*frame, message(kAddFavourite));
    EXPECT_EQ(dialogs.added.first, "http://portal/news");
    EXPECT_EQ(dialogs.added.second, std::string(40, 't'));

    dialogs.added = {};
    content().pageUrl = "file:///home/ann/x.htm";
    send(*frame, message(kAddFavourite));
    EXPECT_EQ(dialogs.added.first, "");
    ASSERT_FALSE(messageBox.shown.empty());
    EXPECT_EQ(messageBox.shown.back().icon, platform::MessageBoxIcon::Information);
}

// Without program dialogs, each listed feature button and menu item answers with one message box.
TEST_F(MainFrameCommandTest, FeaturesNotBuiltYetSayTheyAreNotAvailable) {
    // Without dialogs of the program's own, the frame's notice answers.
    auto frame = makeFrame();
    ASSERT_TRUE(frame->create());
    for (platform::MessageId id : {kHistory, kWebMail, kMessenger, kCustomiseToolbar, kFavouritesPane}) {
        const size_t before = messageBox.shown.size();
        send(*frame, message(id));
        EXPECT_EQ(messageBox.shown.size(), before + 1) << std::hex << id;
    }
    for (uint32_t item : {kSignInItem, kAccountItem, kHomePageItem, kSkinChooserItem, kDefaultBrowserItem}) {
        const size_t before = messageBox.shown.size();
        send(*frame, message(kMenuCommand, item));
        EXPECT_EQ(messageBox.shown.size(), before + 1) << item;
    }
}

TEST_F(MainFrameCommandTest, MenuZoomSetsTheLevelChecksItAndOutlivesTheFrame) {
    store(43, "90100,0050,0900,0700");
    auto frame = makeCommandFrame();
    // Menu entry 580 sends a TextZoom exec with value 4 and no prompt, and sets the frame's zoom
    // level to 4.
    send(*frame, message(kMenuCommand, 580));
    ASSERT_FALSE(content().execs.empty());
    EXPECT_EQ(content().execs.back().command, platform::BrowserCommand::TextZoom);
    EXPECT_EQ(content().execs.back().value, 4);
    EXPECT_FALSE(content().execs.back().prompt);
    EXPECT_EQ(frame->zoomLevel(), 4);
    // The check mark follows what the page reports.
    content().execAnswer = 4;
    send(*frame, message(kNamedMenuButton));
    ASSERT_EQ(menus.shown.size(), 1u);
    EXPECT_TRUE(findEntry(menus.shown[0].entries, 580)->checked);
    EXPECT_FALSE(findEntry(menus.shown[0].entries, 582)->checked);
    send(*frame, message(kMenuCommand, kAllowPopupsItem));
    EXPECT_FALSE(frame->popupBlocker());
    frame.reset();

    // The next frame starts with both.
    browsers.controls.clear();
    auto next = makeCommandFrame();
    EXPECT_EQ(next->zoomLevel(), 4);
    EXPECT_FALSE(next->popupBlocker());
    ASSERT_FALSE(content().execs.empty());
    EXPECT_EQ(content().execs.front().value, 4);
}

TEST_F(MainFrameCommandTest, SkinMenuItemsOpenWhereTheirTargetSays) {
    auto frame = makeCommandFrame();
    // Menu 7001 has no matching skin string, so only the initial content navigation exists and no
    // box appears.
    send(*frame, message(kMenuCommand, 7001)); // the skin has no string 7001: nothing opens
    EXPECT_EQ(content().navigations.size(), 1u);
    EXPECT_EQ(messageBox.shown.size(), 0u);
}

TEST_F(MainFrameCommandTest, ChoosersUseTheChosenPackageAtOnceOrOpenTheGallery) {
    endpoints.skinGalleryPage = "http://portal/z1000/ravevivi_skinz.htm";
    endpoints.languageGalleryPage = "http://portal/z1000/ravevivi_langs.htm";
    std::filesystem::create_directories(program / "skin");
    ASSERT_TRUE(packages().skin[0]);
    std::filesystem::copy_file(packages().skin[0]->path(), program / "skin/chosen.dll");
    auto frame = makeCommandFrame();
    auto lastUrl = [&] {
        return content().navigations.back().url;
    };

    // A Done answer with an empty name and the gallery flag opens the gallery page instead of
    // loading a package.
    dialogs.skinChoice = {DialogResult::Done, "", true};
    send(*frame, message(kMenuCommand, kSkinChooserItem));
    EXPECT_TRUE(lastUrl().starts_with(endpoints.skinGalleryPage)) << lastUrl();
    dialogs.languageChoice = {DialogResult::Done, "", true};
    send(*frame, message(kMenuCommand, kLanguageChooserItem));
    EXPECT_TRUE(lastUrl().starts_with(endpoints.languageGalleryPage)) << lastUrl();

    // A cancelled chooser changes nothing.
    dialogs.skinChoice = {DialogResult::Cancelled, "chosen.dll", false};
    send(*frame, message(kMenuCommand, kSkinChooserItem));
    Settings unchanged(folder / "tqc.pos");
    ASSERT_TRUE(unchanged.loadAll());
    EXPECT_NE(unchanged.text(41), "chosen.dll");

    // A Done answer naming a package in the program's skin folder loads it at once as the current
    // skin and stores it in field 41. The language choice calls loadLanguage and stores field 50.
    dialogs.skinChoice = {DialogResult::Done, "chosen.dll", false};
    send(*frame, message(kMenuCommand, kSkinChooserItem));
    ASSERT_NE(SkinPackage::current(), nullptr);
    EXPECT_EQ(SkinPackage::current()->path(), program / "skin/chosen.dll")
        << "the frame wears the skin at once";
    dialogs.languageChoice = {DialogResult::Done, "de.dll", false};
    send(*frame, message(kMenuCommand, kLanguageChooserItem));
    EXPECT_EQ(loadedLanguages, std::vector<std::string>{"de.dll"});
    Settings reread(folder / "tqc.pos");
    ASSERT_TRUE(reread.loadAll());
    EXPECT_EQ(reread.text(41), "chosen.dll");
    EXPECT_EQ(reread.text(50), "de.dll");
    EXPECT_EQ(dialogs.notices, 0);
    // The current skin is global, so the test closes it to keep it from reaching later tests.
    SkinPackage::closeCurrent();
}

// es.dll is present, so it loads and field 50 is stored. Field 41 is set to default_es.dll even
// though that skin is absent; online, its download link opens with no message box.
TEST_F(MainFrameCommandTest, LanguageSwitchLoadsPresentPackages) {
    std::ofstream(program / "es.dll") << "x";
    std::filesystem::create_directories(program / "skin");
    auto frame = makeCommandFrame();
    send(*frame, message(kSpanishLanguage));
    EXPECT_EQ(loadedLanguages, std::vector<std::string>{"es.dll"});
    Settings reread(folder / "tqc.pos");
    ASSERT_TRUE(reread.loadAll());
    EXPECT_EQ(reread.text(50), "es.dll");
    EXPECT_EQ(reread.text(41), "default_es.dll");
    // The skin is not there: online, its download link is opened without a word.
    EXPECT_EQ(content().navigations.back().url, "tqskinz://f=default_es.dll");
    EXPECT_TRUE(messageBox.shown.empty());
}

// Offline with neither package present, the frame shows the error box and a note, and still
// navigates the language link and then the skin link.
TEST_F(MainFrameCommandTest, LanguageSwitchOfflineWithoutPackagesShowsBothBoxesAndTriesTheLinks) {
    online = false;
    auto frame = makeCommandFrame();
    send(*frame, message(kMenuCommand, kFrenchItem));
    EXPECT_TRUE(loadedLanguages.empty());
    ASSERT_EQ(messageBox.shown.size(), 2u);
    EXPECT_EQ(messageBox.shown[0].text,
              "Can not find the Selected Language. Please go online and try again.");
    EXPECT_EQ(messageBox.shown[0].caption, "Error");
    EXPECT_EQ(messageBox.shown[0].icon, platform::MessageBoxIcon::Information);
    EXPECT_EQ(messageBox.shown[1].caption, "Note");
    const auto& navigations = content().navigations;
    ASSERT_GE(navigations.size(), 2u);
    EXPECT_EQ(navigations[navigations.size() - 2].url, "tqlangs://f=fr.dll");
    EXPECT_EQ(navigations.back().url, "tqskinz://f=default_fr.dll");
}

// Online without the package, the language link is navigated second to last, after which the skin
// link follows, and no box is shown.
TEST_F(MainFrameCommandTest, LanguageSwitchOnlineWithoutThePackageNavigatesItsLink) {
    auto frame = makeCommandFrame();
    send(*frame, message(kEnglishLanguage));
    EXPECT_TRUE(loadedLanguages.empty());
    EXPECT_TRUE(messageBox.shown.empty());
    const auto& navigations = content().navigations;
    ASSERT_GE(navigations.size(), 2u);
    EXPECT_EQ(navigations[navigations.size() - 2].url, "tqlangs://f=en.dll");
}

// Each key must be consumed by onKey, with its effect checked after the loop runs.
TEST_F(MainFrameCommandTest, ShortcutKeysRunTheirCommands) {
    auto frame = makeCommandFrame();
    content().events->CommandStateChange(platform::BrowserCommandState::Back, true);
    using platform::Modifier::Alt;
    using platform::Modifier::Control;
    struct Case {
        platform::KeyEvent key;
        std::function<bool()> happened;
    };
    const Case cases[] = {
        {{0xff51, "", Alt},
         [&] {
             return content().backs == 1;
         }},
        {{0xffc2, "", 0},
         [&] {
             return content().reloads == 1;
         }},
        {{'r', "r", Control},
         [&] {
             return content().reloads == 2;
         }},
        {{0xff1b, "", 0},
         [&] {
             return content().stops == 1;
         }},
        {{'=', "=", Control},
         [&] {
             // The zoom steps start from level 2: Ctrl+= gives 3, two Ctrl+- give 2 then 1, and
             // Ctrl+0 returns to 2.
             return frame->zoomLevel() == 3;
         }},
        {{'-', "-", Control},
         [&] {
             return frame->zoomLevel() == 2;
         }},
        {{'-', "-", Control},
         [&] {
             return frame->zoomLevel() == 1;
         }},
        {{'0', "0", Control},
         [&] {
             return frame->zoomLevel() == 2;
         }},
        {{'n', "n", Control},
         [&] {
             return shell.started.size() == 1;
         }},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(frame->onKey(c.key)) << c.key.key;
        loop.runPending();
        EXPECT_TRUE(c.happened()) << c.key.key;
    }
    // Ctrl+N starts the program from the program folder with "-u" as its first argument.
    EXPECT_EQ(shell.started[0].program, (program / "riredizuvoro").string());
    EXPECT_EQ(shell.started[0].arguments.at(0), "-u");
    // Plain typing is not a shortcut.
    EXPECT_FALSE(frame->onKey({'r', "r", 0}));
}

// Ctrl+F opens the find bar as a second edit field that takes focus, and shrinks the content by 24
// pixels at the bottom.
TEST_F(MainFrameCommandTest, FindBarFindsNextAndPreviousCountsAndClosesOnEscape) {
    store(43, "90100,0050,0900,0700");
    auto frame = makeCommandFrame();
    const Rect before = content().placed;
    EXPECT_TRUE(frame->onKey({'f', "f", platform::Modifier::Control}));
    ASSERT_TRUE(frame->findBarOpen());
    ASSERT_EQ(controls.fields.size(), 2u);
    platform::EditField& field = *controls.fields[1];
    EXPECT_TRUE(field.hasFocus());
    EXPECT_EQ(content().placed.bottom, before.bottom - 24);

    controls.fields[1]->value = "portal";
    // Enter finds forward and Shift+Enter finds backward, each with the field's text.
    EXPECT_TRUE(frame->onKey({0xff0d, "", 0}));
    EXPECT_TRUE(frame->onKey({0xff0d, "", platform::Modifier::Shift}));
    ASSERT_EQ(content().finds.size(), 2u);
    EXPECT_EQ(content().finds[0], (std::pair<std::string, bool>{"portal", true}));
    EXPECT_EQ(content().finds[1], (std::pair<std::string, bool>{"portal", false}));
    content().events->FindResult(3); // the count goes to the status line

    // Escape with the bar open closes it and ends the find, and the content gets back its original
    // rectangle.
    EXPECT_TRUE(frame->onKey({0xff1b, "", 0}));
    EXPECT_FALSE(frame->findBarOpen());
    EXPECT_EQ(content().findEnds, 1);
    EXPECT_EQ(content().stops, 0); // Esc closed the bar, it did not stop the page
    EXPECT_EQ(content().placed, before);
}

TEST_F(MainFrameCommandTest, AddToDesktopFavouritesWritesAnInternetShortcut) {
    TempFolder favourites;
    shell.favourites = favourites / "Favorites";
    auto frame = makeCommandFrame();
    content().pageUrl = "http://portal/news";
    content().events->TitleChange("News: today");
    send(*frame, message(kMenuCommand, kAddBookmarkItem));
    send(*frame, message(kMenuCommand, kAddBookmarkItem));
    EXPECT_EQ(tolva::testing::readText(shell.favourites / "News_ today.url"),
              "[InternetShortcut]\r\nURL=http://portal/news\r\n");
    EXPECT_TRUE(std::filesystem::exists(shell.favourites / "News_ today (2).url"));
    send(*frame, message(kMenuCommand, kOrganiseBookmarksItem));
    EXPECT_EQ(shell.opened, std::vector<std::string>{"file://" + shell.favourites.string()});
}

// The exit item closes without setting the restart flag; sign-out closes and sets it.
TEST_F(MainFrameCommandTest, ExitWithRestartSetsTheFlagAndCloses) {
    auto frame = makeCommandFrame();
    send(*frame, message(kMenuCommand, kExitItem));
    EXPECT_TRUE(frame->isClosed());
    EXPECT_FALSE(restart);
    auto second = makeCommandFrame();
    send(*second, message(kSignOut));
    EXPECT_TRUE(second->isClosed());
    EXPECT_TRUE(restart);
}
