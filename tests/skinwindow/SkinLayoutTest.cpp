/*
 * Checks SkinWindow's layout pass, hit testing, cell choice and mouse handling against hand-built
 * models. Each test builds a model with ModelBuilder and hands it to a FrameFixture. It then feeds
 * move, down and up events and reads back element rectangles, runtime states, cursors, tracking
 * rectangles, the frame and the messages the recording loop captured. Placement cases are
 * table-driven through LayoutCase, while the press, hover, cursor, tracking and maximize tests
 * each set up their own window.
 */
#include "ids/Messages.h"
#include "skinwindow/SkinFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace tolva::test {
namespace {

// The fixture's window has a 640 x 480 client area.
struct LayoutCase {
    // Trace label for the case.
    const char* name;
    // Fills a fresh ModelBuilder; the bars it adds are numbered from 1, after bar 0.
    std::function<void(ModelBuilder&)> build;
    std::vector<std::pair<int, Rect>> elementRects; // element index -> expected rectangle
    std::vector<std::pair<int, bool>> shown;        // element index -> expected shown mark
    std::vector<std::pair<int, Rect>> barRects;
    // -1 when every element of the bar fit.
    std::vector<std::pair<int, int>> firstOverflow; // bar -> first overflowing element
};

TEST(SkinLayoutPass, PlacesBarsAndElementsForEachCase) {
    const std::vector<LayoutCase> cases = {
        {"anchors 0-3 measure from the named corner of the bar",
         [](ModelBuilder& m) {
             // Anchors pick the corner that x and y count from. In the 640-wide client, x=40 from
             // the right gives left 600, and y=30 from the bottom gives top 450.
             m.addButton(0, 10, 20, 30, 16, 0x46E, kAnchorTopLeft);
             m.addButton(0, 40, 20, 30, 16, 0x46E, kAnchorTopRight);
             m.addButton(0, 10, 30, 30, 16, 0x46E, kAnchorBottomLeft);
             m.addButton(0, 40, 30, 30, 16, 0x46E, kAnchorBottomRight);
             // kAnchorUnset places the button as top-left does.
             m.addButton(0, 10, 20, 30, 16, 0x46E, kAnchorUnset);
         },
         {{0, {10, 20, 40, 36}},
          {1, {600, 20, 630, 36}},
          {2, {10, 450, 40, 466}},
          {3, {600, 450, 630, 466}},
          {4, {10, 20, 40, 36}}},
         {},
         {},
         {}},
        {"elements of an anchored bar are placed inside the bar",
         [](ModelBuilder& m) {
             // Each rectangle field measures from the corner its anchor names: left 640-100=540,
             // top 50, right 640-10=630, bottom 480-10=470.
             int b = m.addBar({100, 50, 10, 10}, -1, kAnchorTopRight, kAnchorBottomRight);
             // Placed from the bar's bottom-right corner: left 630-25=605, top 470-26=444.
             m.addButton(b, 25, 26, 20, 20, 0x46E, kAnchorBottomRight);
         },
         {{0, {605, 444, 625, 464}}},
         {{0, true}},
         {{1, {540, 50, 630, 470}}},
         {}},
        {"stretch ranges widen a left-anchored bar to the right and a right-anchored one to the left",
         [](ModelBuilder& m) {
             int left = m.addBar({0, 0, 100, 20});
             // Each from/to pair adds the part of the client width that falls inside it. Width 640
             // covers all of 200..400 (200) and 40 of 600..700, so right grows from 100 by 240 to
             // 340.
             m.bar(left).stretch = {{{200, 400}, {600, 700}, {0, 0}}};
             int right = m.addBar({300, 0, 10, 20}, -1, kAnchorTopRight, kAnchorTopRight);
             // Only 200..250 lies within 640, adding 50, so the left edge moves from 640-300=340
             // to 290.
             m.bar(right).stretch = {{{700, 900}, {200, 250}, {0, 0}}};
         },
         {},
         {},
         {{1, {0, 0, 100 + 200 + 40, 20}}, {2, {640 - 350, 0, 630, 20}}},
         {}},
        {"a flowing row hides everything from the first element that does not fit",
         [](ModelBuilder& m) {
             // With spacing 2 the buttons land at 2..32, 34..64 and 66..96. The fourth would end
             // at 128, past the bar's right edge at 100, so it and everything after it are hidden.
             int b = m.addBar({0, 0, 100, 32}, 2);
             for (int i = 0; i < 4; ++i)
                 m.addButton(b, 0, 1, 30, 30);
         },
         {{0, {2, 1, 32, 31}}, {1, {34, 1, 64, 31}}, {2, {66, 1, 96, 31}}},
         {{0, true}, {1, true}, {2, true}, {3, false}},
         {},
         {{1, 3}}},
        {"with a \"more\" element the row keeps room for it and shows it after the last that fits",
         [](ModelBuilder& m) {
             int b = m.addBar({0, 0, 100, 32}, 2);
             for (int i = 0; i < 4; ++i)
                 m.addButton(b, 0, 1, 30, 30);
             // 0x472 is the command the name table gives "more".
             int more = m.addButton(b, 0, 1, 20, 30, 0x472);
             m.el(more).shown = false;
             // Keeping room for the 20-wide more element, a third button would need 96+2+20=118 >
             // 100. The row therefore stops after two buttons, and the more element takes 66..86.
             m.bar(b).hasMore = true;
         },
         {{4, {66, 1, 86, 31}}},
         {{0, true}, {1, true}, {2, false}, {3, false}, {4, true}},
         {},
         {{1, 2}}},
        {"the \"more\" element stays hidden when everything fits, unless always shown",
         [](ModelBuilder& m) {
             int b = m.addBar({0, 0, 300, 32}, 2);
             m.addButton(b, 0, 1, 30, 30);
             int more = m.addButton(b, 0, 1, 20, 30, 0x472);
             m.bar(b).hasMore = true;
             // The same row with moreAlwaysShown: the more element follows the last button at
             // 34..54 although nothing overflows.
             int always = m.addBar({0, 40, 300, 72}, 2);
             m.addButton(always, 0, 1, 30, 30);
             int more2 = m.addButton(always, 0, 1, 20, 30, 0x472);
             m.el(more).shown = m.el(more2).shown = false;
             m.bar(always).hasMore = m.bar(always).moreAlwaysShown = true;
         },
         {{3, {34, 41, 54, 71}}},
         {{0, true}, {1, false}, {2, true}, {3, true}},
         {},
         {{1, -1}, {2, -1}}},
        {"a \"one\" bar keeps room for its marked element and puts it after the last that fits",
         [](ModelBuilder& m) {
             // lastMarked names the element the row keeps room for; it is placed after the last
             // one that fits, not in record order.
             int b = m.addBar({0, 0, 100, 32}, 2);
             m.bar(b).type = BarType::SingleRow;
             for (int i = 0; i < 4; ++i)
                 m.addButton(b, 0, 1, 30, 30);
             // After elements 0 and 2 (2..32, 34..64) the marked button takes 66..96. Fitting
             // element 3 as well would push it to 98..128, so element 3 overflows.
             m.bar(b).lastMarked = 1;
         },
         {{0, {2, 1, 32, 31}}, {2, {34, 1, 64, 31}}, {1, {66, 1, 96, 31}}},
         {{0, true}, {2, true}, {3, false}, {1, true}},
         {},
         {{1, 3}}},
        {"an element that cannot be drawn ends the row",
         [](ModelBuilder& m) {
             int b = m.addBar({0, 0, 300, 32}, 2);
             m.addButton(b, 0, 1, 30, 30);
             // Not visible, so the row ends here, and element 2 is hidden too although the
             // 300-wide bar has room.
             int hidden = m.addButton(b, 0, 1, 30, 30);
             m.el(hidden).visible = false;
             m.addButton(b, 0, 1, 30, 30);
         },
         {},
         {{0, true}, {1, false}, {2, false}},
         {},
         {{1, 1}}},
        {"bar 0 keeps its elements' shown marks",
         [](ModelBuilder& m) {
             // Elements of bar 0 are not flowed: the image keeps shown false, and the button at x
             // 700, outside the 640 client, keeps shown true.
             int image = m.addButton(0, 0, 0, 300, 30);
             m.el(image).kind = ElementKind::Image;
             m.el(image).shown = false;
             m.addButton(0, 700, 0, 30, 30);
         },
         {},
         {{0, false}, {1, true}},
         {},
         {}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new window and model, so no state carries between cases.
        FrameFixture f;
        ModelBuilder m;
        c.build(m);
        f.use(std::move(m.model));
        // Only the listed indexes are checked; an empty list checks nothing of that kind.
        for (auto [index, rect] : c.elementRects)
            EXPECT_EQ(f.layout().elementRect(index), rect) << "element " << index;
        for (auto [index, shown] : c.shown)
            EXPECT_EQ(f.layout().element(index)->shown, shown) << "element " << index;
        for (auto [k, rect] : c.barRects)
            EXPECT_EQ(f.layout().barRect(k), rect) << "bar " << k;
        for (auto [k, first] : c.firstOverflow)
            EXPECT_EQ(f.layout().bar(k)->firstOverflow, first) << "bar " << k;
    }
}

TEST(SkinLayoutPass, LaysOutAgainOnlyAfterASizeChange) {
    FrameFixture f;
    ModelBuilder m;
    // Right-anchored 40 from the edge: left is 640-40=600 now, and 800-40=760 once the frame is
    // 800 wide and layout() runs again.
    m.addButton(0, 40, 4, 30, 20, 0x469, kAnchorTopRight);
    f.use(std::move(m.model));
    EXPECT_EQ(f.layout().elementRect(0).left, 600);
    f.window.setFrameRect({100, 100, 900, 700});
    f.layout().layout();
    EXPECT_EQ(f.layout().elementRect(0).left, 760);
}

TEST(SkinHitTest, LeavesTwoPixelsAtEveryEdgeAndUsesTheClipWidth) {
    FrameFixture f;
    ModelBuilder m;
    // The hit area shrinks by 2 on every side: 10..42 answers for 12..39 in both x and y.
    m.addButton(0, 10, 10, 32, 32); // 10..42
    int b = m.addBar({100, 0, 300, 50});
    m.bar(b).clipWidth = 20;
    // clipWidth 20 cuts the drawn span to 100..120, and the 2-pixel inset leaves 102..117 to hit.
    m.addButton(b, 0, 0, 40, 40); // 100..140, drawn 100..120
    f.use(std::move(m.model));
    const std::vector<std::pair<Point, int>> cases = {
        {{11, 20}, -1},  {{12, 20}, 0},   {{39, 20}, 0},    {{40, 20}, -1}, {{20, 11}, -1},
        {{20, 12}, 0},   {{20, 39}, 0},   {{20, 40}, -1},   {{102, 10}, 1}, {{117, 10}, 1},
        {{118, 10}, -1}, {{130, 10}, -1}, {{500, 200}, -1},
    };
    for (auto [p, expected] : cases)
        EXPECT_EQ(f.layout().hitTest(p), expected) << p.x << "," << p.y;
}

TEST(SkinHitTest, SkipsElementsThatCannotBeDrawn) {
    FrameFixture f;
    ModelBuilder m;
    // bitmap 0 means no picture, and such an element cannot be hit.
    int noPicture = m.addButton(0, 0, 0, 30, 30, 0x46E, 0, 0);
    int invisible = m.addButton(0, 40, 0, 30, 30);
    m.el(invisible).visible = false;
    int hiddenBar = m.addBar({0, 100, 200, 200});
    // An element on a hidden bar cannot be hit either.
    m.bar(hiddenBar).visible = false;
    m.addButton(hiddenBar, 0, 0, 30, 30);
    f.use(std::move(m.model));
    EXPECT_EQ(f.layout().hitTest({10, 10}), -1) << noPicture;
    EXPECT_EQ(f.layout().hitTest({50, 10}), -1);
    EXPECT_EQ(f.layout().hitTest({10, 110}), -1);
}

TEST(SkinCells, FollowTheStateTable) {
    struct Row {
        int state;
        int normal, latched, disabled, latchedDisabled;
    };
    // Columns give the cell for enabled, enabled and latched, disabled, and disabled and latched.
    // Disabled always wins, and latched shows the pressed cell unless disabled.
    const Row rows[] = {
        {kStateNormal, kCellNormal, kCellPressed, kCellDisabled, kCellDisabled},
        {kStateDisabled, kCellDisabled, kCellDisabled, kCellDisabled, kCellDisabled},
        {kStateHover, kCellHover, kCellPressed, kCellDisabled, kCellDisabled},
        {kStatePressed, kCellPressed, kCellPressed, kCellDisabled, kCellDisabled},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(chooseCell(r.state, true, false), r.normal) << r.state;
        EXPECT_EQ(chooseCell(r.state, true, true), r.latched) << r.state;
        EXPECT_EQ(chooseCell(r.state, false, false), r.disabled) << r.state;
        EXPECT_EQ(chooseCell(r.state, false, true), r.latchedDisabled) << r.state;
    }
}

// Three buttons in a toolbar: two toggles of group 3 and a plain one.
struct PressFixture : FrameFixture {
    PressFixture() {
        ModelBuilder m;
        // Three 40x40 buttons on bar 0 at x 100, 200 and 300, all at y 100.
        toggleA = m.addButton(0, 100, 100, 40, 40, 0x474);
        toggleB = m.addButton(0, 200, 100, 40, 40, 0x48B);
        plain = m.addButton(0, 300, 100, 40, 40, 0x465);
        for (int t : {toggleA, toggleB}) {
            m.el(t).toggle = true;
            m.el(t).group = 3;
        }
        use(std::move(m.model));
    }
    int toggleA, toggleB, plain;
};

TEST(SkinPress, ClickPostsTheCommandOnReleaseWithTheElementIndex) {
    PressFixture f;
    f.move(320, 120);
    f.down(320, 120);
    // The press posts nothing; the plain button only enters the pressed state.
    EXPECT_TRUE(f.loop.posted.empty());
    EXPECT_EQ(f.layout().runtime(f.plain)->state, kStatePressed);
    f.up(320, 120);
    ASSERT_EQ(f.loop.posted.size(), 1u);
    EXPECT_EQ(f.loop.posted[0].id, 0x465u);
    // wparam carries the pressed element's index and lparam is 0; the target is the skin window's
    // own id.
    EXPECT_EQ(f.loop.posted[0].wparam, static_cast<uint64_t>(f.plain));
    EXPECT_EQ(f.loop.posted[0].lparam, 0);
    EXPECT_EQ(f.loop.posted[0].target, f.skin->id());
    // Back to hover, since the pointer is still on the element.
    EXPECT_EQ(f.layout().runtime(f.plain)->state, kStateHover);
}

TEST(SkinPress, ReleaseOutsideThePressedElementPostsNothing) {
    PressFixture f;
    // Released beside the element, with no move in between.
    f.move(320, 120);
    f.down(320, 120);
    // 345 is past the button's right edge at 340.
    f.up(345, 120);
    // Dragged off before the release.
    f.move(320, 120);
    f.down(320, 120);
    f.move(500, 300);
    f.up(500, 300);
    // Pressed on one element, released on another.
    f.move(320, 120);
    f.down(320, 120);
    f.move(220, 120);
    f.up(220, 120);
    EXPECT_TRUE(f.loop.posted.empty());
    // Normal at the end, because the last move left the plain button for toggleB.
    EXPECT_EQ(f.layout().runtime(f.plain)->state, kStateNormal);
}

TEST(SkinPress, TogglePostsOnPressAndReleasesTheOthersOfItsGroup) {
    PressFixture f;
    // A toggle posts on press, so this click's single message comes from the press, and the toggle
    // stays latched (released is false).
    f.click(120, 120);
    EXPECT_EQ(f.loop.ids(), std::vector<platform::MessageId>{0x474});
    EXPECT_FALSE(f.layout().runtime(f.toggleA)->released);

    f.click(220, 120);
    EXPECT_EQ(f.loop.ids(), (std::vector<platform::MessageId>{0x474, 0x48B}));
    // Latching toggleB releases toggleA of the same group and returns it to normal.
    EXPECT_TRUE(f.layout().runtime(f.toggleA)->released);
    EXPECT_EQ(f.layout().runtime(f.toggleA)->state, kStateNormal);
    EXPECT_FALSE(f.layout().runtime(f.toggleB)->released);

    // A second press unlatches without touching the group.
    f.click(220, 120);
    EXPECT_TRUE(f.layout().runtime(f.toggleB)->released);
    // The unlatching press posts as well, making three messages.
    EXPECT_EQ(f.loop.ids().size(), 3u);
}

TEST(SkinPress, DisabledElementTakesThePressAndPostsNothing) {
    PressFixture f;
    // A disabled element still takes the press, yet nothing is posted and the window does not
    // capture the mouse.
    f.layout().setEnabled(f.plain, false);
    f.click(320, 120);
    EXPECT_TRUE(f.loop.posted.empty());
    EXPECT_FALSE(f.window.captured);
}

TEST(SkinPress, MenuClosedOnItsButtonSwallowsTheNextPress) {
    FrameFixture f;
    ModelBuilder m;
    int menu = m.addButton(0, 100, 100, 40, 40, 0x470);
    // A toggle menu button of group 0, so its press posts 0x470 at once.
    m.el(menu).kind = ElementKind::MenuButton;
    m.el(menu).toggle = true;
    m.el(menu).group = 0;
    f.use(std::move(m.model));
    f.click(120, 120);
    EXPECT_EQ(f.loop.ids(), std::vector<platform::MessageId>{0x470});
    // menuClosed with true leaves the button in hover and released.
    f.layout().menuClosed(menu, true);
    EXPECT_EQ(f.layout().runtime(menu)->state, kStateHover);
    EXPECT_TRUE(f.layout().runtime(menu)->released);
    f.move(120, 120);
    f.down(120, 120); // the press that closed the menu
    EXPECT_EQ(f.loop.ids().size(), 1u);
    // Once that press is released, the next click posts again.
    f.up(120, 120);
    f.click(120, 120);
    EXPECT_EQ(f.loop.ids().size(), 2u);
}

TEST(SkinHover, EntersAndLeavesWithTheirMessagesAndCursor) {
    PressFixture f;
    // 0x500 is posted on entering the plain button and 0x501 on leaving it.
    f.layout().setHoverMessages(f.plain, 0x500, 0x501);
    f.move(320, 120);
    EXPECT_EQ(f.layout().hovered(), f.plain);
    EXPECT_EQ(f.layout().runtime(f.plain)->state, kStateHover);
    // Hand cursor over an element, arrow over empty area.
    EXPECT_EQ(f.window.cursor, platform::Cursor::Hand);
    f.move(321, 121); // staying on it posts nothing more
    f.move(220, 120);
    EXPECT_EQ(f.layout().runtime(f.plain)->state, kStateNormal);
    // Moving straight onto toggleB posts no leave message for plain; the count below is still one.
    EXPECT_EQ(f.layout().hovered(), f.toggleB);
    f.move(500, 300);
    EXPECT_EQ(f.layout().hovered(), -1);
    EXPECT_EQ(f.window.cursor, platform::Cursor::Arrow);
    ASSERT_EQ(f.loop.posted.size(), 1u);
    EXPECT_EQ(f.loop.posted[0].id, 0x500u);
    f.move(320, 120);
    f.move(500, 300);
    // Entering again posts 0x500, and leaving for empty space posts 0x501.
    EXPECT_EQ(f.loop.ids(), (std::vector<platform::MessageId>{0x500, 0x500, 0x501}));
}

TEST(SkinCursor, EdgeZonesPickCursorAndMode) {
    FrameFixture f;
    ModelBuilder m;
    // A 16x16 grip placed from the bottom-right covers 620..636 by 460..476 in the 640x480 client.
    int grip = m.addButton(0, 20, 20, 16, 16, kNoCommand, kAnchorBottomRight);
    f.use(std::move(m.model));
    f.layout().setSizeGrip(grip);
    struct Case {
        Point p;
        platform::Cursor cursor;
        TrackingMode mode;
    };
    // The edge zones in this 640x480 client: x 4 and below is left, 636 and up is right, y 4 is
    // top and 476 is bottom. At (3,3) top wins over left.
    const Case cases[] = {
        {{3, 200}, platform::Cursor::SizeWE, TrackingMode::Left},
        {{4, 200}, platform::Cursor::SizeWE, TrackingMode::Left},
        {{5, 200}, platform::Cursor::Arrow, TrackingMode::None},
        {{636, 200}, platform::Cursor::SizeWE, TrackingMode::Right},
        {{635, 200}, platform::Cursor::Arrow, TrackingMode::None},
        {{300, 4}, platform::Cursor::SizeNS, TrackingMode::Top},
        {{300, 476}, platform::Cursor::SizeNS, TrackingMode::Bottom},
        {{3, 3}, platform::Cursor::SizeNS, TrackingMode::Top},
        {{625, 465}, platform::Cursor::SizeNWSE, TrackingMode::SizeGrip},
    };
    for (const Case& c : cases) {
        f.move(c.p.x, c.p.y);
        EXPECT_EQ(f.window.cursor, c.cursor) << c.p.x << "," << c.p.y;
        EXPECT_EQ(f.layout().trackingMode(), c.mode) << c.p.x << "," << c.p.y;
    }
}

TEST(SkinTracking, LeftEdgeDragResizesButNeverBelowTheMinimum) {
    FrameFixture f; // frame 100..740 x 100..580
    f.use(ModelBuilder().model);
    // The frame may not shrink below 400 wide or 300 tall.
    f.skin->setMinimumTrackSize({400, 300});
    f.move(3, 200);
    // Pressing in the left zone captures the mouse and starts tracking.
    f.down(3, 200);
    EXPECT_TRUE(f.window.captured);
    f.move(-47, 200); // 50 pixels further left
    // The left edge follows the pointer's screen x: 100 + (-47) = 53.
    EXPECT_EQ(f.layout().trackingRect(), (Rect{53, 100, 740, 580}));
    EXPECT_TRUE(f.outline.visible);
    f.move(400, 200); // would leave 237 pixels: refused
    EXPECT_EQ(f.layout().trackingRect(), (Rect{53, 100, 740, 580}));
    // Screen x 340 leaves 740-340=400, exactly the minimum, so it is accepted.
    f.move(240, 200); // leaves exactly 400
    EXPECT_EQ(f.layout().trackingRect(), (Rect{340, 100, 740, 580}));
    // Release applies the tracked rectangle to the frame, drops the capture and hides the outline.
    f.up(240, 200);
    EXPECT_FALSE(f.window.captured);
    EXPECT_FALSE(f.outline.visible);
    EXPECT_EQ(f.window.frame, (Rect{340, 100, 740, 580}));
}

TEST(SkinTracking, SizeGripAndBottomEdgeKeepTheMinimum) {
    FrameFixture f;
    ModelBuilder m;
    int grip = m.addButton(0, 20, 20, 16, 16, kNoCommand, kAnchorBottomRight);
    f.use(std::move(m.model));
    f.layout().setSizeGrip(grip);
    f.skin->setMinimumTrackSize({300, 200});
    f.move(625, 465);
    f.down(625, 465);
    // Screen (225,165) would make the frame smaller than 300x200, so the rectangle stays as it
    // was.
    f.move(125, 65); // far up-left of the minimum: nothing changes
    EXPECT_EQ(f.layout().trackingRect(), (Rect{100, 100, 740, 580}));
    // From the press at screen (725,565) to (825,615) the pointer moved +100, +50, which the right
    // and bottom edges take.
    f.move(725, 515);
    EXPECT_EQ(f.layout().trackingRect(), (Rect{100, 100, 840, 630}));
    f.up(725, 515);
    EXPECT_EQ(f.window.frame, (Rect{100, 100, 840, 630}));
}

TEST(SkinTracking, DragOnEmptyAreaMovesTheWindowOnlyOnRelease) {
    FrameFixture f;
    f.use(ModelBuilder().model);
    f.move(300, 200);
    f.down(300, 200);
    // On empty area, the outline follows the drag by (+30,+40) while the frame stays put.
    f.skin->onMouseMove(f.at(300 + 30, 200 + 40));
    EXPECT_EQ(f.window.frame, (Rect{100, 100, 740, 580}));
    EXPECT_EQ(f.outline.shown.back(), (Rect{130, 140, 770, 620}));
    f.skin->onMouseUp(f.at(330, 240));
    EXPECT_EQ(f.window.frame, (Rect{130, 140, 770, 620}));
    // Moving the window posts no message.
    EXPECT_TRUE(f.loop.posted.empty());
}

TEST(SkinTracking, ReleaseWhereTheDragStartedChangesNothing) {
    FrameFixture f;
    f.use(ModelBuilder().model);
    // Press and release at one point with no move in between.
    f.down(300, 200);
    f.up(300, 200);
    EXPECT_TRUE(f.window.moves.empty());
}

TEST(SkinMaximize, FillsTheWorkAreaRestoresAndBlocksDrags) {
    FrameFixture f;
    // Maximizing fills this 1024x740 work area.
    f.window.work = {0, 0, 1024, 740};
    f.use(ModelBuilder().model);
    f.skin->toggleMaximize();
    EXPECT_TRUE(f.layout().isMaximized());
    EXPECT_EQ(f.window.frame, (Rect{0, 0, 1024, 740}));

    // Neither an edge nor the empty middle starts tracking now.
    for (Point p : {Point{2, 300}, Point{500, 300}}) {
        f.move(p.x, p.y);
        EXPECT_EQ(f.window.cursor, platform::Cursor::Arrow);
        f.down(p.x, p.y);
        // An 80-pixel drag that changes nothing while the frame is maximized.
        f.skin->onMouseMove(f.at(p.x + 80, p.y + 80));
        f.up(p.x + 80, p.y + 80);
        EXPECT_FALSE(f.window.captured);
    }
    EXPECT_EQ(f.window.frame, (Rect{0, 0, 1024, 740}));

    f.skin->toggleMaximize();
    EXPECT_FALSE(f.layout().isMaximized());
    // Restore brings back the frame held before maximizing.
    EXPECT_EQ(f.window.frame, (Rect{100, 100, 740, 580}));
}

TEST(SkinFrameCommands, DoubleClickOnEmptyAreaMaximizesAndCloseIsPosted) {
    PressFixture f;
    // A double-click on empty area posts kMaximizeRestore.
    f.skin->onDoubleClick(f.at(500, 300));
    f.skin->onDoubleClick(f.at(320, 120)); // on an element: nothing
    // onCloseRequest returns false and posts kCloseFrame.
    EXPECT_FALSE(f.skin->onCloseRequest());
    EXPECT_EQ(f.loop.ids(), (std::vector<platform::MessageId>{kMaximizeRestore, kCloseFrame}));
}

TEST(SkinFrameCommands, MinimumTrackQueryReportsBothOrNeither) {
    FrameFixture f;
    f.window.work = {0, 0, 1024, 740};
    // A minimum with a zero part is reported as no minimum at all.
    f.skin->setMinimumTrackSize({400, 0});
    EXPECT_EQ(f.skin->trackLimits().minimum, (Size{0, 0}));
    f.skin->setMinimumTrackSize({400, 300});
    EXPECT_EQ(f.skin->trackLimits().minimum, (Size{400, 300}));
    // The maximum is the size of the work area.
    EXPECT_EQ(f.skin->trackLimits().maximum, (Size{1024, 740}));
}

} // namespace
} // namespace tolva::test
