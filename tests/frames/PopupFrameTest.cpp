/*
 * Checks popup browser frames: their placement, which of the two looks they take, skin changes,
 * fields and commands acting on the popup's own page, the popup blocker, and the web mail window.
 * The fixture builds a PopupFrames over fake graphics, loop, message box and browser factory, with
 * a window factory that records every FakeWindow it makes. Tests fire events on the newest fake
 * browser control and read the fakes back. A script-opened frame builds its layout only at
 * ReadyToShow, and a closed frame goes away only once the loop runs its pending work.
 */
#include "frames/PopupFrame.h"

#include "frames/PopupFrames.h"
#include "frames/TypedAddressList.h"
#include "frames/WebMail.h"
#include "ids/ControlIds.h"
#include "ids/LanguageResources.h"
#include "ids/MenuCommands.h"
#include "ids/Messages.h"

#include "fakes/FakeBrowserControl.h"
#include "fakes/FakeControls.h"
#include "fakes/FakeGraphics.h"
#include "fakes/FakeMessageBox.h"
#include "fakes/FakePopupMenus.h"
#include "fakes/FakeUiLoop.h"
#include "fakes/FakeWindow.h"
#include "platform/MemoryRegistry.h"
#include "settings/Settings.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace tolva::test {
namespace {

// The bare look adds its borders around the requested page area, so 400 x 300 at 100, 80 becomes
// 408 x 330 at the same place. A zero-sized request gets a 200 x 300 page area. A frame off the
// top left moves to 0, 0 and keeps its size. One past the right and bottom is pulled back to 1280
// - 408 = 872 and 1000 - 330 = 670. One bigger than the work area is cut to it. The full look
// ignores the request.
TEST(PopupFramePlacement, FullAndBareLooksStayOnTheWorkArea) {
    struct Case {
        const char* what;
        bool bare;
        Rect requested;
        Rect placed;
    };
    const Rect work{0, 0, 1280, 1000};
    // The bare look's frame adds 4 left, 26 top, 4 right and 4 bottom.
    const Case cases[] = {
        {"a bare page area at the place asked for", true, {100, 80, 500, 380}, {100, 80, 508, 410}},
        {"no size asked for: 200 x 300", true, {50, 60, 50, 60}, {50, 60, 258, 390}},
        {"off screen to the left and top", true, {-900, -50, -500, 250}, {0, 0, 408, 330}},
        {"past the right and bottom edges", true, {1200, 900, 1600, 1200}, {872, 670, 1280, 1000}},
        {"larger than the screen", true, {0, 0, 5000, 4000}, {0, 0, 1280, 1000}},
        {"the full look's fixed place, kept on screen", false, {300, 300, 400, 400}, {0, 93, 798, 653}},
    };
    for (const Case& c : cases) {
        // After the look and the request come the border widths, left, top, right and bottom, and
        // then the work area.
        PopupPlacementInput input{c.bare, c.requested, 4, 26, 4, 4, work};
        EXPECT_EQ(popupFrameRect(input), c.placed) << c.what;
    }
    // A monitor that does not start at 0, 0.
    EXPECT_EQ(clampToArea({0, 0, 100, 100}, {1280, 24, 2560, 1024}), (Rect{1280, 24, 1380, 124}));
}

// Answers every string id with empty text, so the frames get no language strings from here.
class NoStrings : public platform::LanguageStrings {
public:
    std::string string(int) const override { return {}; }
};

// Popup frames made with the shipped default skin, fake windows and fake controls.
class PopupFrameTest : public ::testing::Test {
protected:
    // Loads the default skin from the install folder and fails the test if it is missing. The
    // window factory keeps a raw pointer to each window before handing it over, so tests can reach
    // windows.back(). The blocker callback reads the fixture's flag on every call.
    void SetUp() override {
        auto loaded = SkinPackage::load(std::filesystem::path(TOLVA_INSTALL_DIR) / "skin" / "default.dll",
                                        LaunchMode::Primary);
        ASSERT_TRUE(loaded) << loaded.error();
        skin = std::move(*loaded);
        popups = std::make_unique<PopupFrames>(
            PopupFrames::Services{graphics, loop, messageBox, factory, strings,
                                  [this] {
                                      auto window = std::make_unique<FakeWindow>(Rect{0, 0, 0, 0});
                                      windows.push_back(window.get());
                                      return window;
                                  }},
            *skin);
        popups->setBlocker([this] { return blocker; });
    }
    // The control the factory made last; only meaningful once a frame has been opened.
    FakeBrowserControl& control() { return *factory.controls.back(); }
    // A page's window.open without tool bar and menu bar, at `geometry`, ready to show.
    PopupFrame* openBareScriptWindow(Rect geometry) {
        PopupFrame::Options options;
        options.scriptOpened = true;
        PopupFrame* frame = popups->open(options);
        if (!frame)
            return nullptr;
        // The window features are set before ReadyToShow because the look is chosen there; with
        // the tool bar left on, the frame takes the full look, as
        // AWindowWithAToolBarGetsTheFullLook shows.
        control().toolBar = false;
        control().menuBar = false;
        control().geometry = geometry;
        control().events->ReadyToShow();
        return frame;
    }

    FakeGraphics graphics;
    FakeUiLoop loop;
    FakeMessageBox messageBox;
    FakeBrowserFactory factory;
    NoStrings strings;
    std::unique_ptr<SkinPackage> skin;
    std::vector<FakeWindow*> windows;
    // Declared last so it is destroyed first, before the skin and the fakes its frames refer to.
    std::unique_ptr<PopupFrames> popups;
    // Read by the blocker callback; true keeps the popup blocker on.
    bool blocker = true;
};

// The frame stays hidden until ReadyToShow. The window then takes the bare placement from the
// table above, 100, 80, 508, 410. The view sits inside the borders from 4, 26 to 404, 326, which
// is 400 x 300.
TEST_F(PopupFrameTest, AScriptWindowWithoutBarsGetsTheBareLookAtItsSize) {
    PopupFrame::Options options;
    options.scriptOpened = true;
    PopupFrame* frame = popups->open(options);
    ASSERT_TRUE(frame);
    EXPECT_FALSE(windows.back()->visible) << "nothing shows before the page says how";
    control().toolBar = false;
    control().menuBar = false;
    control().geometry = {100, 80, 500, 380};
    control().events->ReadyToShow();
    EXPECT_TRUE(frame->layoutBuilt());
    EXPECT_TRUE(frame->bare());
    EXPECT_EQ(windows.back()->frame, (Rect{100, 80, 508, 410}));
    EXPECT_TRUE(windows.back()->visible);
    // The view fills the page area inside the frame.
    EXPECT_EQ(factory.hosts.back()->bounds, (Rect{4, 26, 404, 326}));
}

// After useSkin, the open frame draws from the new package even once the old one is destroyed. It
// keeps its look and place, and frames opened later take the new package too.
TEST_F(PopupFrameTest, AnOpenFrameTakesTheNewSkinWhenTheOldPackageGoes) {
    PopupFrame::Options options;
    options.scriptOpened = true;
    PopupFrame* frame = openBareScriptWindow({100, 80, 500, 380});
    ASSERT_TRUE(frame);
    const Rect placed = windows.back()->frame;

    auto night = SkinPackage::load(std::filesystem::path(TOLVA_INSTALL_DIR) / "skin" / "night.dll",
                                   LaunchMode::Primary);
    ASSERT_TRUE(night) << night.error();
    popups->useSkin(**night);
    // The package the frame was drawn with is gone, as after a skin change.
    skin.reset();
    EXPECT_EQ(frame->package(), night->get());
    EXPECT_TRUE(frame->bare());
    EXPECT_EQ(windows.back()->frame, placed) << "a new skin does not move the window";
    // A frame opened afterwards draws with the new package too.
    PopupFrame* later = popups->open(options);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->package(), night->get());
    // The new package moves into the fixture so it outlives popups, which is destroyed first and
    // whose frames still point at it.
    skin = std::move(*night);
}

// The tool bar is left on, so ReadyToShow gives the full look at its fixed place; the earlier
// NavigateComplete2 builds nothing.
TEST_F(PopupFrameTest, AWindowWithAToolBarGetsTheFullLook) {
    PopupFrame::Options options;
    options.scriptOpened = true;
    PopupFrame* frame = popups->open(options);
    ASSERT_TRUE(frame);
    control().events->NavigateComplete2("http://x.test/", true);
    EXPECT_FALSE(frame->layoutBuilt()) << "the window features are known when it is ready to show";
    control().events->ReadyToShow();
    EXPECT_FALSE(frame->bare());
    EXPECT_EQ(windows.back()->frame, (Rect{0, 93, 798, 653}));
}

// A full-look frame wired to main-frame pages the way the program wires it.
class FullLookTest : public PopupFrameTest {
protected:
    // Wires the frames to main-frame pages through fixed callbacks. Home, help and voice return
    // set addresses; search refuses empty text and appends anything else to its prefix; every
    // main-frame command is recorded in forwarded.
    void SetUp() override {
        PopupFrameTest::SetUp();
        PopupFrameLinks links;
        links.controls = &controls;
        links.menus = &menus;
        links.registry = &registry;
        links.homePage = [] {
            return std::string("http://portal.test/tolvamain.htm");
        };
        links.helpPage = [] {
            return std::string("http://portal.test/help.htm?en");
        };
        links.voicePage = [] {
            return std::string("http://portal.test/voice.htm?v=1&l=en");
        };
        links.searchPage = [](const std::string& text) -> std::optional<std::string> {
            if (text.empty())
                return std::nullopt;
            return "http://search.test/?q=" + text;
        };
        links.typedContext = [] {
            AddressNavigationContext context;
            context.searchEnabled = true;
            context.searchPrefix = "http://search.test/?q=";
            context.billboardAnnounces = true;
            return context;
        };
        links.mainFrameCommand = [this](uint32_t command) {
            forwarded.push_back(command);
        };
        popups->setLinks(links);
    }
    // A frame made to show a page (the full look), with that page arrived.
    PopupFrame* openAtStartPage() {
        // Opened with an address rather than by a script. No ReadyToShow is sent, and the tests
        // still expect the full look with its fields.
        PopupFrame::Options options;
        options.address = "http://x.test/start.htm";
        PopupFrame* frame = popups->open(options);
        if (frame)
            control().events->NavigateComplete2("http://x.test/start.htm", true);
        return frame;
    }
    void send(PopupFrame& frame, platform::MessageId id, uint64_t word = 0) {
        platform::Message message{id, word, 0, nullptr};
        frame.onMessage(message);
    }

    FakeControls controls;
    FakePopupMenus menus;
    platform::MemoryRegistry registry;
    std::vector<uint32_t> forwarded;
};

TEST_F(FullLookTest, TheAddressFieldFollowsThePageAndOpensTypedAddressesInThePopup) {
    PopupFrame* frame = openAtStartPage();
    ASSERT_TRUE(frame);
    FakeBrowserControl& view = control();
    ASSERT_FALSE(frame->bare());
    ASSERT_EQ(controls.combos.size(), 1u);
    ASSERT_EQ(controls.fields.size(), 1u) << "the search field";
    FakeAddressCombo& combo = *controls.combos[0];
    EXPECT_TRUE(combo.visible);
    EXPECT_FALSE(isEmpty(combo.bounds)) << "placed on the url bar";
    EXPECT_FALSE(isEmpty(controls.fields[0]->bounds)) << "placed on the search bar";
    EXPECT_EQ(combo.text(), "http://x.test/start.htm");
    // A link followed inside the popup shows its address.
    view.events->DocumentComplete("http://x.test/next.htm", true);
    EXPECT_EQ(combo.text(), "http://x.test/next.htm");

    struct Case {
        const char* typed;
        const char* opened;
    };
    const Case cases[] = {
        {"example.org/page", "http://example.org/page"},
        {"  http://example.org/x  ", "http://example.org/x"},
        {"tolva", "http://search.test/?q=tolva"}, // a word is searched
    };
    for (const Case& c : cases) {
        combo.userEdit(c.typed);
        combo.events.enter();
        // The navigation is checked only after queued work has run.
        loop.runPending();
        EXPECT_EQ(view.navigations.back().url, c.opened) << c.typed;
    }
    EXPECT_EQ(combo.text(), "tolva") << "a search shows what was typed";
    EXPECT_EQ(factory.controls.size(), 1u) << "everything opened in the popup's own view";

    // The typed page completes: it is remembered, and written when the frame closes.
    combo.userEdit("example.org/typed");
    combo.events.enter();
    loop.runPending();
    view.events->DocumentComplete("http://example.org/typed", true);
    // Closing is what writes the list, so the registry is read afterwards.
    send(*frame, kCloseFrame);
    EXPECT_EQ(registry.queryString(platform::RootKey::CurrentUser, TypedAddressList::kRegistryKey, "url1"),
              "http://example.org/typed");
}

// Home, help, voice, search and the help menu item each navigate the popup's own view exactly
// once, and the padded search text is trimmed to skins. Print runs with a prompt, and the first
// zoom item sets this page's text zoom. The block-popups item is forwarded to the main frame,
// while exit closes the popup and forwards nothing.
TEST_F(FullLookTest, ButtonsAndMenuCommandsActOnThePopupsOwnPage) {
    PopupFrame* frame = openAtStartPage();
    ASSERT_TRUE(frame);
    FakeBrowserControl& view = control();
    ASSERT_EQ(controls.fields.size(), 1u);
    controls.fields[0]->value = "  skins  ";

    struct Case {
        platform::MessageId message;
        uint64_t word;
        const char* opened;
    };
    const Case cases[] = {
        {kHome, 0, "http://portal.test/tolvamain.htm"},
        {kHelpPage, 0, "http://portal.test/help.htm?en"},
        {kVoicePage, 0, "http://portal.test/voice.htm?v=1&l=en"},
        {kSearch, 0, "http://search.test/?q=skins"},
        {kMenuCommand, kHelpItem, "http://portal.test/help.htm?en"},
    };
    for (const Case& c : cases) {
        view.navigations.clear();
        send(*frame, c.message, c.word);
        ASSERT_EQ(view.navigations.size(), 1u) << c.opened;
        EXPECT_EQ(view.navigations.back().url, c.opened);
    }
    // Enter in the search field searches too.
    view.navigations.clear();
    // Enter in the search field runs the same search through the loop.
    controls.fields[0]->onEnter();
    loop.runPending();
    ASSERT_EQ(view.navigations.size(), 1u);

    // Print asks the user first; the menu's zoom is this page's.
    send(*frame, kPrint);
    ASSERT_FALSE(view.execs.empty());
    EXPECT_EQ(view.execs.back().command, platform::BrowserCommand::Print);
    EXPECT_TRUE(view.execs.back().prompt);
    send(*frame, kMenuCommand, kFirstZoomItem);
    EXPECT_EQ(view.execs.back().command, platform::BrowserCommand::TextZoom);
    EXPECT_EQ(view.execs.back().value, 4);

    // The popup blocker and the like are the main frame's; exit closes only the popup.
    send(*frame, kMenuCommand, kBlockPopupsItem);
    EXPECT_EQ(forwarded, std::vector<uint32_t>{kBlockPopupsItem});
    send(*frame, kMenuCommand, kExitItem);
    EXPECT_TRUE(frame->isClosed());
    EXPECT_EQ(forwarded.size(), 1u);
}

// An empty geometry still gives the bare look, which makes neither an address combo nor a search
// field; the home command navigates without them.
TEST_F(FullLookTest, TheBareLookHasNoFields) {
    PopupFrame* frame = openBareScriptWindow({});
    ASSERT_TRUE(frame);
    ASSERT_TRUE(frame->bare());
    EXPECT_TRUE(controls.combos.empty());
    EXPECT_TRUE(controls.fields.empty());
    // Its page still goes home from a command without a field in the way.
    send(*frame, kHome);
    EXPECT_EQ(control().navigations.back().url, "http://portal.test/tolvamain.htm");
}

// With the blocker on, a new window without a click is cancelled and reported on the status line.
// After a user gesture, one new window opens in a view related to its opener, and a second request
// is cancelled again. Two WindowClosing events close the frame once. It leaves only after the loop
// runs, and the window it opened stays.
TEST_F(PopupFrameTest, PagesOfAPopupFollowThePolicyAndCloseTheirWindowOnce) {
    PopupFrame::Options options;
    options.scriptOpened = true;
    PopupFrame* frame = popups->open(options);
    ASSERT_TRUE(frame);
    FakeBrowserControl& view = control();
    view.events->NavigateComplete2("http://x.test/", true);

    // With the blocker on and no click: blocked, and the status line says so.
    bool cancel = false;
    // Blocking returns no control, sets the cancel flag and adds no frame.
    EXPECT_EQ(view.events->NewWindow2({"http://y.test/", false, {}}, cancel), nullptr);
    EXPECT_TRUE(cancel);
    EXPECT_EQ(frame->statusText(), "A popup window was blocked.");
    EXPECT_EQ(popups->count(), 1u);

    // A press on a link opens one window, and only one.
    view.events->UserGesture();
    cancel = false;
    platform::BrowserControl* opened = view.events->NewWindow2({"http://y.test/", true, {}}, cancel);
    EXPECT_FALSE(cancel);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(factory.controls.back()->related, &view) << "the new view shares its opener's process";
    EXPECT_EQ(popups->count(), 2u);
    cancel = false;
    EXPECT_EQ(view.events->NewWindow2({"http://z.test/", true, {}}, cancel), nullptr);
    EXPECT_TRUE(cancel);

    // window.close: the frame closes once and is destroyed after its message.
    view.events->WindowClosing();
    view.events->WindowClosing();
    loop.runPending();
    // Its window went with it; the window it opened stays.
    EXPECT_EQ(popups->count(), 1u);
}

// The web mail at http://portal.test/mail/webmail.htm, titled "Portal Mail".
bool writeWebMailSettings(Settings& settings) {
    return settings.writeField(field::kReportingBase, "http://portal.test/") &&
           settings.writeField(field::kWebMailPath, "mail/webmail.htm") &&
           settings.writeField(field::kWebMailTitle, "Portal Mail");
}

// The web mail address joins the reporting base and the path. Its frame opens at the default
// placement, puts the configured title before the page's own, and is found again by that title.
// Compose minimises it and runs the compose script in its view. The compose window passes the
// blocker and, though its title starts the same, is not taken for the web mail. Once closed, the
// web mail opens next time where it was, not minimised.
TEST_F(PopupFrameTest, WebMailIsFoundByItsTitleAndOpensWhereItLastClosed) {
    testing::TempFolder folder;
    Settings settings(folder / "tqc.pos");
    ASSERT_TRUE(writeWebMailSettings(settings));
    ASSERT_TRUE(settings.writeField(field::kComposeWindowTitle, "Portal Mail - Compose"));
    platform::MemoryRegistry registry;
    WebMail mail(*popups, settings, &registry);

    PopupFrame* first = mail.open();
    ASSERT_TRUE(first);
    EXPECT_EQ(control().navigations.back().url, "http://portal.test/mail/webmail.htm");
    control().events->NavigateComplete2("http://portal.test/mail/webmail.htm", true);
    EXPECT_EQ(windows.back()->frame, WebMail::kDefaultPlacement);
    control().events->TitleChange("Inbox");
    EXPECT_EQ(first->title(), "Portal Mail - Inbox");
    EXPECT_EQ(mail.open(), first) << "found again by its title";
    EXPECT_EQ(popups->count(), 1u);

    // Compose: the web mail window is minimised and its page opens the compose window, which
    // the popup blocker lets through: the user chose the command.
    FakeBrowserControl& mailView = control();
    FakeWindow* mailWindow = windows.back();
    mail.compose();
    // Compose minimises the web mail window each time: once here, twice after the second compose.
    EXPECT_EQ(mailWindow->minimiseCount, 1);
    EXPECT_EQ(mailView.navigations.back().url, WebMail::kComposeScript);
    bool cancel = false;
    ASSERT_NE(mailView.events->NewWindow2({"http://portal.test/mail/compose.htm", true, {}}, cancel),
              nullptr);
    EXPECT_FALSE(cancel);
    ASSERT_EQ(popups->count(), 2u);
    // Its title begins with the web mail's: each is still found for what it is.
    control().events->TitleChange("Portal Mail - Compose");
    FakeWindow* composeWindow = windows.back();
    EXPECT_EQ(mail.open(), first) << "the compose window is not the web mail window";
    // Recorded so the second compose can be seen to bring the open compose window forward rather
    // than open another.
    const int presented = composeWindow->presentCount;
    mail.compose();
    EXPECT_EQ(composeWindow->presentCount, presented + 1) << "the open compose window comes forward";
    EXPECT_EQ(mailWindow->minimiseCount, 2);
    PopupFrame* composeFrame = popups->findByTitle("Portal Mail - Compose");
    ASSERT_TRUE(composeFrame && composeFrame != first);
    platform::Message closeCompose{kCloseFrame, 0, 0, nullptr};
    composeFrame->onMessage(closeCompose);
    loop.runPending();
    ASSERT_EQ(popups->count(), 1u);

    // Closed by its close button (0x469), it opens next time where it was.
    mailWindow->frame = {200, 150, 900, 700};
    platform::Message closeMessage{kCloseFrame, 0, 0, nullptr};
    first->onMessage(closeMessage);
    loop.runPending();
    EXPECT_EQ(popups->count(), 0u);
    ASSERT_TRUE(mail.open());
    control().events->NavigateComplete2("http://portal.test/mail/webmail.htm", true);
    EXPECT_EQ(windows.back()->frame, (Rect{200, 150, 900, 700}));
    EXPECT_EQ(windows.back()->minimiseCount, 0);
}

// Opening with true shows the window, minimised in the task bar. Asking again with false returns
// the same frame without minimising it again. No registry is given here.
TEST_F(PopupFrameTest, WebMailOpenedWhileTheProgramIsMinimisedStartsMinimised) {
    testing::TempFolder folder;
    Settings settings(folder / "tqc.pos");
    ASSERT_TRUE(writeWebMailSettings(settings));
    WebMail mail(*popups, settings, nullptr);

    PopupFrame* frame = mail.open(true);
    ASSERT_TRUE(frame);
    control().events->NavigateComplete2("http://portal.test/mail/webmail.htm", true);
    EXPECT_TRUE(windows.back()->visible) << "it is there, in the task bar";
    EXPECT_EQ(windows.back()->minimiseCount, 1);
    // Asked for again, the open window is brought forward as usual.
    EXPECT_EQ(mail.open(false), frame);
    EXPECT_EQ(windows.back()->minimiseCount, 1);
}

} // namespace
} // namespace tolva::test
