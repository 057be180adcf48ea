/*
 * Tests BrowserPanel against fakes: each panel is built as the main frame builds it, from its
 * kMainFramePanels entry, inside a fake frame window. Each test then calls the event sink of the
 * fake control directly and checks what reaches the owner. The factory keeps every control and
 * host it has made, so checks read the last one, which belongs to the panel made most recently.
 * The owner fake records, per control id, the events its receiver got. It also records frame moves
 * and posted messages, and holds the screen areas that decide context menus.
 */
#include "web/BrowserPanel.h"
#include "WebTestSupport.h"
#include "fakes/FakeMessageBox.h"
#include "ids/Messages.h"
#include "web/ExternalObject.h"
#include "web/MainFramePanels.h"

#include <gtest/gtest.h>

namespace tolva::test {
namespace {

using Kind = platform::WindowChangeRequest::Kind;

class BrowserPanelTest : public ::testing::Test {
protected:
    // Makes the panel of `controlId` as the main frame makes it, at `bounds`.
    BrowserPanel& make(int controlId, Rect bounds = {10, 40, 610, 440}) {
        // The spec comes from the main frame's table by control id. An id missing from the table
        // leaves spec null, so make takes only listed ids.
        const PanelSpec* spec = nullptr;
        for (const PanelSpec& s : kMainFramePanels)
            if (s.controlId == controlId)
                spec = &s;
        // Assigning the new panel destroys the one made before, along with its window.
        panel = std::make_unique<BrowserPanel>(controlId, 0, 0, spec->extraWidth, spec->extraHeight, owner);
        EXPECT_TRUE(panel->Create(factory, owner.frameWindow, messageBox, spec->visibleAtCreation));
        panel->setBounds(bounds);
        return *panel;
    }
    // The factory keeps every control it made; back() is the one for the panel made last.
    FakeBrowserControl& control() { return *factory.controls.back(); }

    FakePanelOwner owner;
    FakeBrowserFactory factory;
    FakeMessageBox messageBox;
    std::unique_ptr<BrowserPanel> panel;
};

TEST_F(BrowserPanelTest, EachMainFramePanelGetsItsSizeVisibilityAndDropRule) {
    struct Expected {
        int id;
        Rect control; // panel 600x400
        bool visible;
        bool dropTarget;
    };
    // Only 100 gets its control at exactly the panel's 600x400 and accepts drops. The other ids
    // get 620x420, the panel plus the extra width and height from their table entries.
    const Expected cases[] = {
        {100, {0, 0, 600, 400}, true, true},   {101, {0, 0, 620, 420}, false, false},
        {102, {0, 0, 620, 420}, true, false},  {106, {0, 0, 620, 420}, true, false},
        {104, {0, 0, 620, 420}, false, false},
    };
    for (const Expected& e : cases) {
        SCOPED_TRACE(e.id);
        make(e.id);
        EXPECT_EQ(control().placed, e.control);
        // The host window takes the panel's bounds unchanged, while the control is placed relative
        // to the host.
        EXPECT_EQ(factory.hosts.back()->bounds, (Rect{10, 40, 610, 440}));
        EXPECT_EQ(factory.hosts.back()->visible, e.visible);
        EXPECT_EQ(control().dropTarget, e.dropTarget);
        EXPECT_EQ(control().host, factory.hosts.back());
        EXPECT_EQ(panel->browser().controlId(), e.id);
    }
}

TEST_F(BrowserPanelTest, ControlFollowsSizeChangesWithInsetsAndExtraSize) {
    // The control is shifted by the insets and sized as the panel plus the extra 20: a 300x200
    // panel gives left -3, top -4, right -3 + 320 = 317, bottom -4 + 220 = 216.
    BrowserPanel inset(101, 3, 4, 20, 20, owner);
    ASSERT_TRUE(inset.Create(factory, owner.frameWindow, messageBox, true));
    inset.setBounds({0, 0, 300, 200});
    EXPECT_EQ(control().placed, (Rect{-3, -4, 317, 216}));
    // Moving the panel moves only the host; the control keeps its offset and follows the new size:
    // 100x30 gives right 117 and bottom 46.
    inset.setBounds({50, 60, 150, 90});
    EXPECT_EQ(control().placed, (Rect{-3, -4, 117, 46}));
    EXPECT_EQ(factory.hosts.back()->bounds, (Rect{50, 60, 150, 90}));
}

TEST_F(BrowserPanelTest, FailedControlSaysUnableToCreateAndLeavesNoWindow) {
    // failNext makes the factory's next control creation fail.
    factory.failNext = true;
    BrowserPanel failing(100, 0, 0, 0, 0, owner);
    EXPECT_FALSE(failing.Create(factory, owner.frameWindow, messageBox, true));
    EXPECT_FALSE(failing.created());
    ASSERT_EQ(messageBox.shown.size(), 1u);
    EXPECT_EQ(messageBox.shown[0].text, "Unable to create");
    EXPECT_TRUE(owner.frameWindow.children.empty());
    // The frame carries on: the panel without a window ignores what it is told.
    failing.setBounds({0, 0, 10, 10});
    // A panel without a control takes these calls and does nothing; the test passes if they
    // return.
    failing.browser().Navigate("http://example.test/");
}

TEST_F(BrowserPanelTest, DestroyRemovesTheWindowFromTheFrame) {
    make(102);
    ASSERT_EQ(owner.frameWindow.children.size(), 1u);
    // Destroying the panel removes its host window from the frame's children.
    panel.reset();
    EXPECT_TRUE(owner.frameWindow.children.empty());
}

TEST_F(BrowserPanelTest, ControlEventsReachTheFramesReceiverForThatPanel) {
    make(102);
    platform::BrowserEvents& events = *control().events;
    // cancelNavigations makes the owner's receiver for 102 cancel navigations, so cancel coming
    // back true shows the call reached it.
    owner.events[102].cancelNavigations = true;
    bool cancel = false;
    events.BeforeNavigate2({"http://portal.test/a", "", "", true}, cancel);
    EXPECT_TRUE(cancel);
    events.DownloadBegin();
    events.NavigateComplete2("http://portal.test/a", true);
    events.ProgressChange(50, 100);
    events.StatusTextChange("x");
    events.TitleChange("T");
    events.CommandStateChange(platform::BrowserCommandState::Back, true);
    events.DocumentComplete("http://portal.test/a", true);
    events.DownloadComplete();
    // The log keeps the order in which the events were sent; CommandStateChange for Back is logged
    // as 2.
    EXPECT_EQ(owner.events[102].log,
              (std::vector<std::string>{"BeforeNavigate2 http://portal.test/a", "DownloadBegin",
                                        "NavigateComplete2 http://portal.test/a", "ProgressChange 50/100",
                                        "StatusTextChange x", "TitleChange T", "CommandStateChange 2 on",
                                        "DocumentComplete http://portal.test/a", "DownloadComplete"}));
    // The events of panel 102 leave nothing in panel 100's log.
    EXPECT_TRUE(owner.events[100].log.empty());
}

TEST_F(BrowserPanelTest, NewWindowHandsBackTheFramesControlOrCancels) {
    make(100);
    FakeBrowserControl popup;
    bool cancel = false;
    // Until the owner offers a window, a new window is cancelled and no control is returned. Once
    // newWindow is set, that control comes back and cancel stays false.
    EXPECT_EQ(control().events->NewWindow2({"http://a.test/", true, {}}, cancel), nullptr);
    EXPECT_TRUE(cancel);
    owner.events[100].newWindow = &popup;
    cancel = false;
    EXPECT_EQ(control().events->NewWindow2({"http://a.test/", true, {}}, cancel), &popup);
    EXPECT_FALSE(cancel);
}

// Frame at (200,150), content panel at (10,40) inside it, borders 5 and 30.
TEST_F(BrowserPanelTest, PageMovingItsWindowMovesTheFrameWithinTheBorderRule) {
    struct Case {
        const char* what;
        platform::WindowChangeRequest request;
        std::optional<Point> frameTo;
    };
    const Case cases[] = {
        {"moveTo puts the panel where asked", {Kind::MoveTo, 100, 100}, Point{90, 60}},
        {"up to the border height", {Kind::MoveTo, 300, 10}, Point{290, -30}},
        {"nothing positive: no move", {Kind::MoveTo, 0, 0}, std::nullopt},
        {"left of the border width: no move", {Kind::MoveTo, 4, 100}, std::nullopt},
        {"at the border width exactly", {Kind::MoveTo, 5, 100}, Point{-5, 60}},
        {"above the border height: no move", {Kind::MoveTo, 100, 9}, std::nullopt},
        {"moveBy from the panel's place", {Kind::MoveBy, 15, -5}, Point{215, 145}},
        {"resizing never resizes the frame", {Kind::ResizeTo, 300, 300}, std::nullopt},
        {"nor does resizeBy", {Kind::ResizeBy, 30, 30}, std::nullopt},
    };
    make(100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts the 800x600 frame at (200,150) with no recorded moves, so the cases do
        // not depend on each other.
        owner.frameWindow.frame = {200, 150, 1000, 750};
        owner.frameWindow.moves.clear();
        // MoveTo puts the panel's corner at the asked point, so the frame goes to x−10, y−40:
        // (100,100) gives (90,60). MoveBy shifts the frame by the offset: (15,−5) gives (215,145).
        // The size stays 800x600.
        control().events->WindowChangeRequested(c.request);
        if (c.frameTo) {
            ASSERT_EQ(owner.frameWindow.moves.size(), 1u);
            EXPECT_EQ(owner.frameWindow.moves[0],
                      (Rect{c.frameTo->x, c.frameTo->y, c.frameTo->x + 800, c.frameTo->y + 600}));
        } else {
            EXPECT_TRUE(owner.frameWindow.moves.empty());
        }
        // The page itself never moves inside its panel.
        EXPECT_EQ(control().placed, (Rect{0, 0, 600, 400}));
    }
}

TEST_F(BrowserPanelTest, PagesOutsideTheContentPanelCannotMoveTheFrame) {
    for (int id : {101, 102, 104, 106}) {
        // Each make replaces the previous panel; none of these four ids may move the frame.
        make(id);
        control().events->WindowChangeRequested({Kind::MoveTo, 100, 100});
    }
    EXPECT_TRUE(owner.frameWindow.moves.empty());
}

TEST_F(BrowserPanelTest, PageClosingItselfClosesTheMainWindowOnce) {
    make(100);
    // Two closing requests post a single kCloseWindow, delivered only when the loop runs its
    // pending work.
    control().events->WindowClosing();
    control().events->WindowClosing();
    owner.loop.runPending();
    EXPECT_EQ(owner.receiver.received, (std::vector<platform::MessageId>{kCloseWindow}));
}

TEST_F(BrowserPanelTest, PageClosingItselfPostsNothingWhileTheFrameCloses) {
    make(101);
    // With the owner already closing, a page closing itself posts nothing.
    owner.closing = true;
    control().events->WindowClosing();
    owner.loop.runPending();
    EXPECT_TRUE(owner.receiver.received.empty());
}

TEST_F(BrowserPanelTest, ContextMenuIsSuppressedOnlyOverTheShownBillboard) {
    owner.areas.content = {210, 190, 810, 590};
    owner.areas.side = Rect{100, 190, 200, 590};
    owner.areas.billboard = Rect{820, 190, 1000, 400};
    make(102);
    platform::BrowserEvents& events = *control().events;
    // The engine's menu is suppressed (true) only for a point inside the billboard while the
    // billboard is enabled.
    owner.areas.billboardEnabled = true;
    EXPECT_TRUE(events.ShowContextMenu({900, 200}));
    EXPECT_FALSE(events.ShowContextMenu({300, 300})); // content: the engine's own menu
    EXPECT_FALSE(events.ShowContextMenu({150, 300})); // side panel
    // Once the billboard is disabled, a point in its area gets the menu again.
    owner.areas.billboardEnabled = false;
    EXPECT_FALSE(events.ShowContextMenu({900, 200}));
}

TEST_F(BrowserPanelTest, ExternalMessagesReachTheExternalObjectWithTheirBrowser) {
    int added = 0;
    // The external object gets the portal's base address and a callback that counts each added
    // favourite in added.
    ExternalObject external("http://portal.test:8080/z1000/", "tolva-cache", {[&] { ++added; }, nullptr});
    BrowserPanel withExternal(100, 0, 0, 0, 0, owner, &external);
    ASSERT_TRUE(withExternal.Create(factory, owner.frameWindow, messageBox, true));
    control().pageUrl = "http://portal.test:8080/z1000/page.htm";
    // Fields are separated by \x1f, the ASCII unit separator: AddFavorite with a title and an
    // address calls the callback once and stores the address.
    control().events->ExternalCall("AddFavorite\x1fNews\x1fhttp://news.test/");
    EXPECT_EQ(added, 1);
    EXPECT_EQ(external.favouriteUrl(), "http://news.test/");
    // Without an external object the message is dropped.
    make(101);
    control().events->ExternalCall("AddFavorite\x1fx\x1fy");
    EXPECT_EQ(added, 1);
}

} // namespace
} // namespace tolva::test
