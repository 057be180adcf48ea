#include "frames/FrameSizing.h"

#include <gtest/gtest.h>

using namespace tolva;

TEST(FrameSizing, RectangleStringAnchorsMeasureFromTheClientEdges) {
    const Rect client{0, 0, 1000, 700};
    struct Case {
        FrameRect spec;
        Rect expected;
    };
    const Case cases[] = {
        {{0, 3, {4, 70, 4, 26}}, {4, 70, 996, 674}},
        {{1, 3, {244, 106, 4, 26}}, {756, 106, 996, 674}},
        {{2, 3, {4, 46, 4, 26}}, {4, 654, 996, 674}},
        {{3, 0, {300, 200, 900, 690}}, {700, 500, 900, 690}}, // second anchor 0: absolute
        {{0, 1, {4, 70, 900, 600}}, {4, 70, 900, 600}},       // only 3 measures from the far edges
    };
    for (const Case& c : cases)
        EXPECT_EQ(placeFrameRect(c.spec, client), c.expected);
}

TEST(FrameSizing, ToolbarsAndSidePanelMoveTheContent) {
    FrameSizingInput base;
    base.client = {0, 0, 1000, 700};
    base.content = {0, 3, {4, 70, 4, 26}}; // 4,70 - 996,674
    const Rect horizontalBar{4, 70, 996, 106};
    const Rect verticalBar{4, 70, 44, 674};
    const Rect vsep{44, 70, 46, 674};

    struct Case {
        const char* what;
        bool side;
        ToolbarChoice toolbar;
        std::optional<Rect> bar;
        std::optional<Rect> vsep;
        FrameSizing expected;
    };
    const Case cases[] = {
        {"no toolbar", false, ToolbarChoice::None, std::nullopt, std::nullopt, {{4, 70, 996, 674}, {}, {}}},
        {"horizontal",
         false,
         ToolbarChoice::Horizontal,
         horizontalBar,
         std::nullopt,
         {{4, 106, 996, 674}, {}, {}}},
        {"vertical with vsep",
         false,
         ToolbarChoice::Vertical,
         verticalBar,
         vsep,
         {{46, 70, 996, 674}, {}, {}}},
        {"vertical alone",
         false,
         ToolbarChoice::Vertical,
         verticalBar,
         std::nullopt,
         {{44, 70, 996, 674}, {}, {}}},
        {"hidden toolbar", false, ToolbarChoice::Vertical, std::nullopt, vsep, {{4, 70, 996, 674}, {}, {}}},
        {"side panel, horizontal",
         true,
         ToolbarChoice::Horizontal,
         horizontalBar,
         std::nullopt,
         {{206, 106, 996, 674}, {4, 106, 204, 674}, {204, 106, 206, 674}}},
        {"side panel, vertical",
         true,
         ToolbarChoice::Vertical,
         verticalBar,
         vsep,
         {{206, 70, 996, 674}, {4, 70, 204, 674}, {204, 70, 206, 674}}},
    };
    for (const Case& c : cases) {
        FrameSizingInput input = base;
        input.sidePanelOpen = c.side;
        input.sidePanelWidth = 200;
        input.toolbar = c.toolbar;
        input.toolbarRect = c.bar;
        input.vsepRect = c.vsep;
        FrameSizing s = computeFrameSizing(input);
        EXPECT_EQ(s.content, c.expected.content) << c.what;
        EXPECT_EQ(s.sideArea, c.expected.sideArea) << c.what;
        EXPECT_EQ(s.splitter, c.expected.splitter) << c.what;
    }
}
