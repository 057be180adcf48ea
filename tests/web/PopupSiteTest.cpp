/*
 * Tests two helpers. popupsite turns a page's move and resize requests into placeFrame calls on
 * its PopupSiteOwner, bounded in size and position, and keeps the resulting rect. ContextMenuArea
 * decides which of the content, side or shown billboard rects holds a point.
 */
#include "web/popupsite.h"
#include "web/ContextMenuArea.h"

#include <gtest/gtest.h>

#include <climits>

namespace tolva::test {
namespace {

using Kind = platform::WindowChangeRequest::Kind;

// The frame starts 400 wide and 300 high at 300,200, and each placement is recorded.
struct FakePopupFrame : PopupSiteOwner {
    bool frameExists() const override { return exists; }
    Rect frameRect() const override { return frame; }
    void placeFrame(const Rect& rect) override { placed.push_back(rect); }
    bool exists = true;
    Rect frame{300, 200, 700, 500};
    std::vector<Rect> placed;
};

TEST(PopupSite, PageRequestsMoveAndSizeThePopupFrame) {
    struct Case {
        platform::WindowChangeRequest request;
        Rect placed;
    };
    // MoveBy -50,5 gives left 250 and top 205, and the size stays 400 by 300, so 650,505. Sizes
    // are held between 100 and 16384, so 0,-5 becomes 100 by 100. Positions are held within 1 <<
    // 24 either way, with the size kept.
    const Case cases[] = {
        {{Kind::MoveTo, 10, 20}, {10, 20, 410, 320}},
        {{Kind::MoveBy, -50, 5}, {250, 205, 650, 505}},
        {{Kind::ResizeTo, 640, 480}, {300, 200, 940, 680}},
        {{Kind::ResizeBy, 10, -10}, {300, 200, 710, 490}},
        // Hostile sizes are kept to what a screen can show.
        {{Kind::ResizeTo, 0, -5}, {300, 200, 400, 300}},
        {{Kind::ResizeTo, INT_MAX, INT_MAX}, {300, 200, 300 + 16384, 200 + 16384}},
        {{Kind::ResizeBy, INT_MIN, INT_MAX}, {300, 200, 400, 200 + 16384}},
        {{Kind::MoveBy, INT_MAX, INT_MIN}, {1 << 24, -(1 << 24), (1 << 24) + 400, -(1 << 24) + 300}},
    };
    for (const Case& c : cases) {
        // A fresh frame for each row, so each row expects exactly one placement.
        FakePopupFrame frame;
        popupsite site(&frame, nullptr);
        site.WindowChangeRequested(c.request);
        ASSERT_EQ(frame.placed.size(), 1u);
        EXPECT_EQ(frame.placed[0], c.placed);
        EXPECT_EQ(site.rect(), c.placed);
    }
}

// With no frame, requests place nothing, but OnPosRectChange still sets the rect. The orphan site
// has no owner, and its call is checked only by returning.
TEST(PopupSite, NothingMovesOnceTheFrameIsGone) {
    FakePopupFrame frame;
    frame.exists = false;
    popupsite site(&frame, nullptr);
    site.WindowChangeRequested({Kind::MoveTo, 10, 10});
    site.OnPosRectChange({1, 2, 3, 4});
    EXPECT_TRUE(frame.placed.empty());
    EXPECT_EQ(site.rect(), (Rect{1, 2, 3, 4}));
    popupsite orphan(nullptr, nullptr);
    orphan.WindowChangeRequested({Kind::ResizeTo, 10, 10});
}

// Rects include their left and top edges but not their right and bottom ones. So 100,100 is
// content, 500,299 falls past content into the billboard, and 500,300 is in no area. A hidden
// billboard or a missing side panel covers nothing.
TEST(ContextMenuArea, ContentThenSideThenShownBillboard) {
    ContextMenuAreas areas;
    areas.content = {100, 100, 500, 500};
    areas.side = Rect{0, 100, 100, 500};
    areas.billboard = Rect{500, 100, 700, 300};
    areas.billboardEnabled = true;
    EXPECT_EQ(ContextMenuArea({100, 100}, areas), kContentArea);
    EXPECT_EQ(ContextMenuArea({99, 499}, areas), kSidePanelArea);
    EXPECT_EQ(ContextMenuArea({500, 299}, areas), kBillboardArea);
    EXPECT_EQ(ContextMenuArea({500, 300}, areas), kNoArea);
    areas.billboardEnabled = false;
    EXPECT_EQ(ContextMenuArea({600, 200}, areas), kNoArea);
    areas.side.reset();
    EXPECT_EQ(ContextMenuArea({50, 200}, areas), kNoArea);
}

} // namespace
} // namespace tolva::test
