/*
 * Tests how a skinned frame paints, masks its corner, redraws single elements and reports hover,
 * on fake window, graphics and loop objects. PaintFixture builds a skin package from generated
 * bitmaps, gives the frame its border bitmaps and a layout model, and invalidates everything. Each
 * test then calls window.paint for the whole frame or for one rectangle, and compares screen
 * pixels with the TestColour values. TitledFrame stands in for the SkinWindow hooks so that tests
 * can set the view, the excluded rectangle and the address, and read back hover calls. The last
 * test runs SkinElementList over the same layout and loop.
 */
#include "ids/Messages.h"
#include "skinwindow/SkinFixture.h"
#include "skinwindow/TestPackage.h"

#include <gtest/gtest.h>

namespace tolva::test {
namespace {

// Adds full alpha so a 0xRRGGBB colour matches a screen pixel; for example opaque(0x336699) is
// 0xFF336699.
constexpr uint32_t opaque(uint32_t rgb) {
    return 0xFF000000u | rgb;
}

// Hooks SkinWindow calls while painting and on mouse moves; the public fields let each test choose
// what those hooks return.
class TitledFrame : public SkinWindow {
public:
    using SkinWindow::SkinWindow;
    bool showsTitle() const override { return true; }
    platform::Colour titleColour() const override { return platform::rgb(255, 255, 255); }
    Rect viewRect() const override { return view; }
    Rect excludedRect() const override { return excluded; }
    std::string currentAddress() const override { return address; }
    void pointerOverElement(int index) override { hover.push_back(index); }
    void pointerLeftElements() override { hover.push_back(-1); }

    Rect view;
    Rect excluded;
    std::string address;
    std::vector<int> hover; // the elements the pointer rested on, -1 where it left them
};

// A 640 x 480 frame on the test skin:
//   bar 1 "title"   60..300 x 0..24
//   bar 2 toolbar   6..400 x 30..60, coloured, two flowing buttons (elements 0, 1)
//   bar 3 "search"  420..600 x 30..60
//   bar 0           the masked badge (element 2) at 500,100 and a button (element 3) at 20,100
struct PaintFixture : ::testing::Test {
    // The same colour that SetUp gives the toolbar bar through platform::rgb(0x33, 0x66, 0x99).
    static constexpr uint32_t kToolbar = 0x336699;

    void SetUp() override {
        package = buildTestPackage(folder.path());
        // An ASSERT in SetUp ends the test, so no test runs without a package.
        ASSERT_TRUE(package) << "windres or ld failed";
        frame =
            std::make_unique<TitledFrame>(SkinWindow::Services{window, graphics, loop, &outline}, true, true);
        // Each id names a BITMAP resource from buildTestPackage (100 to 132 are border pieces, 200
        // the corner mask); the last three slots get -1.
        const int bitmaps[16] = {100, 102, 101, 122, 120, 121, 132, 130, 131, 110, 112, 111, 200, -1, -1, -1};
        for (int i = 0; i < 16; ++i)
            frame->layout().setFrameBitmap(i, bitmaps[i]);
        ModelBuilder m;
        int title = m.addBar({60, 0, 300, 24});
        int toolbar = m.addBar({6, 30, 400, 60}, 2);
        m.bar(toolbar).hasColour = true;
        m.bar(toolbar).colour = platform::rgb(0x33, 0x66, 0x99);
        int search = m.addBar({420, 30, 600, 60});
        // The two toolbar buttons take the same arguments; the tests expect the first at 8..28 x
        // 35..55 and the second from x 30 to 50.
        m.addButton(toolbar, 0, 5, 20, 20);
        m.addButton(toolbar, 0, 5, 20, 20);
        // The badge draws bitmap 501 and is masked, so its magenta centre lets the fill through:
        // pixel 505,105 is expected to be Fill.
        int badge = m.addButton(0, 500, 100, 10, 10, kNoCommand, 0, 501);
        m.el(badge).masked = true;
        m.addButton(0, 20, 100, 20, 20);
        m.model.namedBars[static_cast<size_t>(NamedBar::Title)] = title;
        m.model.namedBars[static_cast<size_t>(NamedBar::Search)] = search;
        // The package is set before the model, and the whole frame is invalidated afterwards, so
        // the first paint draws everything.
        frame->setPackage(package.get());
        frame->layout().setModel(std::move(m.model));
        frame->invalidateAll();
    }
    FakeCanvas& background() { return dynamic_cast<FakeCanvas&>(*frame->backgroundCanvas()); }
    uint32_t screen(int x, int y) const { return window.screen.at(x, y); }

    TempFolder folder;
    std::unique_ptr<SkinPackage> package;
    FakeWindow window;
    FakeGraphics graphics;
    RecordingUiLoop loop;
    FakeTrackingOutline outline;
    std::unique_ptr<TitledFrame> frame;
};

TEST_F(PaintFixture, FullPaintDrawsBorderBarsElementsAndMaskedPictures) {
    window.paint();
    using namespace TestColour;
    const std::vector<std::pair<Point, uint32_t>> samples = {
        {{1, 1}, Top},         {{639, 23}, Top},         {{2, 300}, Side},
        {{637, 300}, Side},    {{5, 479}, Bottom},       {{320, 200}, Fill},
        {{200, 35}, kToolbar}, {{8 + 10, 40}, Cells[0]}, {{30 + 10, 40}, Cells[0]},
        {{501, 101}, Badge},   {{505, 105}, Fill},       {{25, 105}, Cells[0]},
    };
    for (auto [p, rgb] : samples)
        EXPECT_EQ(screen(p.x, p.y), opaque(rgb)) << p.x << "," << p.y;
}

TEST_F(PaintFixture, CornerMaskCutsWhitePixelsExceptWhileMaximized) {
    window.paint();
    ASSERT_TRUE(window.shape);
    for (Point p : {Point{0, 0}, Point{2, 0}, Point{0, 2}, Point{1, 1}})
        EXPECT_FALSE(window.shape->contains(p)) << p.x << "," << p.y;
    for (Point p : {Point{3, 0}, Point{2, 1}, Point{4, 4}, Point{639, 0}, Point{0, 479}, Point{639, 479}})
        EXPECT_TRUE(window.shape->contains(p)) << p.x << "," << p.y;
    // The mask's white triangle, x + y < 3, covers 1 + 2 + 3 = 6 pixels, so the shape loses
    // exactly those; (3,0) and (2,1) have x + y = 3 and stay in it.
    EXPECT_EQ(window.shape->area(), 640 * 480 - 6);

    // The maximized frame takes the 800 x 600 work area, and its shape is then the full rectangle
    // with no corner cut.
    window.work = {0, 0, 800, 600};
    frame->toggleMaximize();
    window.paint();
    ASSERT_TRUE(window.shape);
    EXPECT_EQ(window.shape->area(), 800 * 600);
}

TEST_F(PaintFixture, StateChangeRedrawsOnlyTheElementsRectangle) {
    window.paint();
    background().resetLog();
    window.invalidated.clear();
    const Rect button = frame->layout().elementRect(0);
    ASSERT_EQ(button, (Rect{8, 35, 28, 55}));

    // Hover selects cell 1 of the strip; only the button's 20 x 20 rectangle is redrawn into the
    // background and invalidated.
    frame->layout().setState(0, kStateHover);
    EXPECT_TRUE(background().wroteOnlyInside(button));
    EXPECT_GT(background().pixelsWritten, 0);
    EXPECT_EQ(window.invalidated, std::vector<Rect>{button});

    FakeCanvas& painted = window.paint(button);
    EXPECT_EQ(painted.pixelsWritten, 20 * 20);
    EXPECT_EQ(screen(15, 45), opaque(TestColour::Cells[1]));
    EXPECT_EQ(screen(30 + 10, 40), opaque(TestColour::Cells[0]));
}

TEST_F(PaintFixture, DisabledAndLatchedElementsShowTheirCells) {
    window.paint();
    // A disabled element shows cell 3, and a latched toggle in its normal state shows cell 2.
    frame->layout().setEnabled(3, false);
    window.paint(frame->layout().elementRect(3));
    EXPECT_EQ(screen(25, 105), opaque(TestColour::Cells[3]));

    LayoutModel withToggle = frame->layout().model();
    withToggle.elements[1].toggle = true;
    frame->layout().setModel(std::move(withToggle));
    window.paint();
    frame->layout().setLatched(1, true);
    frame->layout().setState(1, kStateNormal);
    window.paint(frame->layout().elementRect(1));
    EXPECT_EQ(screen(40, 40), opaque(TestColour::Cells[2]));
}

TEST_F(PaintFixture, ViewAndSearchBarAreLeftForTheirChildWindows) {
    frame->view = {6, 60, 634, 470};
    frame->excluded = {300, 200, 340, 240};
    // The screen is cleared to 0, so any pixel that is still 0 after painting was left for a child
    // window.
    window.screen.pixels.assign(window.screen.pixels.size(), 0);
    window.paint();
    EXPECT_EQ(screen(320, 100), 0u);                       // inside the view
    EXPECT_EQ(screen(500, 45), 0u);                        // the search bar
    EXPECT_EQ(screen(320, 220), opaque(TestColour::Fill)); // the excluded part is painted
    EXPECT_EQ(screen(320, 475), opaque(TestColour::Bottom));
    EXPECT_EQ(screen(200, 35), opaque(kToolbar));
}

TEST_F(PaintFixture, AboutTitlesAreNotDrawn) {
    struct Case {
        const char* title;
        const char* address;
        bool fullPaint;
        bool titleOnly;
    };
    const Case cases[] = {
        {"Example page", "http://example.test/", true, true},
        {"about:blank", "", false, false},
        {"ABOUT:blank", "", false, true}, // the title-only repaint compares case-sensitively
        {"Script", "javascript:void(0)", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        frame->address = c.address;
        frame->setTitle(c.title);
        frame->invalidateAll();
        window.paint();
        // The white from titleColour, searched for across the title bar's 60..300 x 0..24.
        uint32_t titleColour = opaque(0xFFFFFF);
        auto titleDrawn = [&] {
            for (int x = 60; x < 300; ++x)
                for (int y = 0; y < 24; ++y)
                    if (screen(x, y) == titleColour)
                        return true;
            return false;
        };
        EXPECT_EQ(titleDrawn(), c.fullPaint);
        // The title is set again, and only the title bar is repainted, to check the title-only
        // path apart from the full paint.
        frame->setTitle(c.title);
        window.paint(*frame->layout().barRect(NamedBar::Title));
        EXPECT_EQ(titleDrawn(), c.titleOnly);
    }
}

TEST_F(PaintFixture, HoverTellsTheFrameEachElementAndTheWayOut) {
    ModelBuilder m;
    // Button i spans x 30i+10 to 30i+30, so element 11 covers 340..360 and element 10 covers
    // 310..330.
    for (int i = 0; i < 12; ++i)
        m.addButton(0, 30 * i + 10, 100, 20, 20);
    frame->layout().setModel(std::move(m.model));
    frame->invalidateAll();
    window.paint();
    auto at = [&](int x, int y) {
        platform::MouseEvent e;
        e.pos = e.screen = {x, y};
        return e;
    };
    // Each move over an element reports it, even the same one twice, but leaving all elements is
    // reported once: 11, 11, 10, -1.
    frame->onMouseMove(at(30 * 11 + 20, 110));
    frame->onMouseMove(at(30 * 11 + 21, 111));
    frame->onMouseMove(at(30 * 10 + 20, 110));
    frame->onMouseMove(at(600, 300));
    frame->onMouseMove(at(610, 300));
    EXPECT_EQ(frame->hover, (std::vector<int>{11, 11, 10, -1}));
    // A second move outside every element adds nothing to hover.
    EXPECT_TRUE(loop.ids().empty()); // the window base posts nothing of its own
}

} // namespace
} // namespace tolva::test

#include "skin/SkinElementList.h"

namespace tolva::test {
namespace {

TEST_F(PaintFixture, ElementListDrawsTheSecondPictureAndPostsTheTarget) {
    SkinLayout& layout = frame->layout();
    LayoutModel model = layout.model();
    for (int i : {0, 1}) {
        SkinElement& e = model.elements[static_cast<size_t>(i)];
        // Both elements get strip 500 as their second picture, with 20 x 20 cells.
        e.bitmap2 = 500;
        e.cellWidth2 = 20;
        e.cellHeight2 = 20;
    }
    model.elements[1].target = "http://example.test/a";
    layout.setModel(std::move(model));
    SkinElementList list(layout, loop, frame->id());
    // Each list item is 24 high; the picture lands at rows 2..21 and columns 40..59 of the item.
    EXPECT_EQ(list.itemHeight(2), 24);

    FakeBitmap picture(Size{100, 48});
    FakeCanvas canvas(picture);
    list.drawItem(canvas, {0, 0, 100, 24}, SkinElementList::itemData(1), false);
    // The second item is drawn selected, and it shows cell 1 where the unselected one shows cell
    // 0.
    list.drawItem(canvas, {0, 24, 100, 48}, SkinElementList::itemData(1), true);
    EXPECT_EQ(picture.at(40, 2), opaque(TestColour::Cells[0]));
    EXPECT_EQ(picture.at(59, 21), opaque(TestColour::Cells[0]));
    EXPECT_EQ(picture.at(39, 2), 0u);
    EXPECT_EQ(picture.at(40, 26), opaque(TestColour::Cells[1]));
    EXPECT_EQ(picture.at(40, 1), 0u);

    list.selectionChanged(SkinElementList::itemData(1));
    // Item 999 posts nothing, so the only message is kOpenAddress carrying element 1's target.
    list.selectionChanged(SkinElementList::itemData(999));
    EXPECT_EQ(loop.ids(), std::vector<platform::MessageId>{kOpenAddress});
    EXPECT_EQ(loop.payloadTexts, std::vector<std::string>{"http://example.test/a"});
}

} // namespace
} // namespace tolva::test
