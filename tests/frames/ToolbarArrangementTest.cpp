/*
 * Tests the text that stores which toolbar a frame uses and the order and visibility of its
 * buttons. parseToolbarArrangement reads it, applyToolbarArrangement puts it into a SkinLayout,
 * and formatToolbarArrangement writes it back. The text starts with 'v' or 'h'; the written forms
 * show that only 'v' is followed by a '-' (collapsed) or '+' flag. Each entry is '+' (shown) or
 * '-' (hidden), either bare and taken by position, or followed by a three-digit element index. The
 * horizontal toolbar holds the same buttons, so applying to one toolbar carries the same order and
 * visibility into the other.
 */
#include "frames/ToolbarArrangement.h"

#include <gtest/gtest.h>

using namespace tolva;

namespace {

// Two toolbars holding the same buttons: the vertical bar 1 has elements
// 2, 1, 3 and its "more" 4; the horizontal bar 2 has 7, 6, 8 and "more" 9.
// Bar 3 is the "vsep" bar, two pixels wide.
SkinLayout twoToolbars() {
    // The model has bars 0 to 3 and elements 0 to 9. Each element names its bar, which lets the
    // layout tell which toolbar holds a button. Elements 0 and 5 belong to no bar.
    LayoutModel model;
    model.elements.resize(10);
    model.bars.resize(4);
    model.bars[1].rect = {4, 70, 44, 26};
    model.bars[1].elements = {2, 1, 3, 4};
    model.bars[1].hasMore = true;
    // Bar 1 starts hidden, so a test that later finds it visible knows the arrangement showed it.
    model.bars[1].visible = false;
    model.bars[2].rect = {4, 70, 4, 106};
    model.bars[2].elements = {7, 6, 8, 9};
    model.bars[2].hasMore = true;
    model.bars[3].rect = {0, 0, 2, 26};
    model.bars[3].visible = false;
    // maxiy and maxix name the vertical and horizontal toolbars and vsep the separator; a later
    // test sets maxix to -1 to take the horizontal one away.
    model.specialBars.maxiy = 1;
    model.specialBars.maxix = 2;
    model.specialBars.vsep = 3;
    for (int i = 1; i <= 4; ++i)
        model.elements[static_cast<size_t>(i)].bar = 1;
    for (int i = 6; i <= 9; ++i)
        model.elements[static_cast<size_t>(i)].bar = 2;
    SkinLayout layout;
    layout.setModel(std::move(model));
    return layout;
}

// Only indices 1 to 9 are passed here, all within the model's ten elements.
bool visible(const SkinLayout& layout, int index) {
    return layout.element(index)->visible;
}

} // namespace

TEST(ToolbarArrangement, ReadsBothFormsAndStopsAtTheFirstBadEntry) {
    // The collapsed vertical form: 'v', the '-' flag, then two indexed entries.
    ToolbarArrangement a = parseToolbarArrangement("v-+001-002");
    EXPECT_EQ(a.choice, ToolbarChoice::Vertical);
    EXPECT_TRUE(a.collapsed);
    ASSERT_TRUE(a.indexed);
    ASSERT_EQ(a.entries.size(), 2u);
    EXPECT_TRUE(a.entries[0].shown);
    EXPECT_EQ(a.entries[0].element, 1);
    EXPECT_FALSE(a.entries[1].shown);
    EXPECT_EQ(a.entries[1].element, 2);

    // The legacy form has no indices. 'h' takes no flag, so "+-+" gives three entries and the
    // middle one is hidden.
    ToolbarArrangement legacy = parseToolbarArrangement("h+-+");
    EXPECT_EQ(legacy.choice, ToolbarChoice::Horizontal);
    EXPECT_FALSE(legacy.indexed);
    ASSERT_EQ(legacy.entries.size(), 3u);
    EXPECT_FALSE(legacy.entries[1].shown);

    // Parsing stops at the first bad entry and keeps what came before it. "-0x2" is not three
    // digits, so only "+001" survives, and "+00" is too short to give any entry.
    EXPECT_EQ(parseToolbarArrangement("h+001-0x2+003").entries.size(), 1u);
    EXPECT_EQ(parseToolbarArrangement("v+00").entries.size(), 0u);
    // Each of these lacks a valid toolbar letter or, after 'v', a valid flag, so nothing is
    // chosen.
    for (std::string_view none : {"", "x+001", "v", "vx+001"})
        EXPECT_EQ(parseToolbarArrangement(none).choice, ToolbarChoice::None) << none;
}

TEST(ToolbarArrangement, CollapsedVerticalToolbarTakesTheStoredOrderInBothToolbars) {
    SkinLayout layout = twoToolbars();
    EXPECT_EQ(applyToolbarArrangement(layout, parseToolbarArrangement("v-+001-002")),
              ToolbarChoice::Vertical);

    const LayoutModel& m = layout.model();
    // Collapsing shows the vertical toolbar and hides the horizontal one.
    EXPECT_TRUE(m.bars[1].visible);
    EXPECT_FALSE(m.bars[2].visible);
    // Position 0 holds element 1 (shown), position 1 element 2 (hidden); the rest keep their order.
    EXPECT_EQ(m.bars[1].elements, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(visible(layout, 1));
    EXPECT_FALSE(visible(layout, 2));
    // The horizontal toolbar follows, shifted by the distance of the first elements (7 - 2).
    EXPECT_EQ(m.bars[2].elements, (std::vector<int>{6, 7, 8, 9}));
    EXPECT_TRUE(visible(layout, 6));
    EXPECT_FALSE(visible(layout, 7));
    // The separator stands right of the collapsed toolbar.
    EXPECT_TRUE(m.bars[3].visible);
    // The separator keeps its two-pixel width. Its left is bar 1's right edge (44), its right is
    // 44 + 2, and its top is bar 1's top (70).
    EXPECT_EQ(m.bars[3].rect.left, 44);
    EXPECT_EQ(m.bars[3].rect.right, 46);
    EXPECT_EQ(m.bars[3].rect.top, 70);

    // The written form lists every position of bar 1 in its new order, including the "more"
    // element 4.
    EXPECT_EQ(formatToolbarArrangement(layout, ToolbarChoice::Vertical, true), "v-+001-002+003+004");
}

TEST(ToolbarArrangement, HorizontalChoiceHidesTheVerticalToolbarAndSeparator) {
    SkinLayout layout = twoToolbars();
    // Both bars are made visible first, so the test shows that the horizontal choice is what hides
    // them.
    layout.setBarVisible(1, true);
    layout.setBarVisible(3, true);
    EXPECT_EQ(applyToolbarArrangement(layout, parseToolbarArrangement("h+006+007-008+009")),
              ToolbarChoice::Horizontal);
    EXPECT_FALSE(layout.model().bars[1].visible);
    EXPECT_FALSE(layout.model().bars[3].visible);
    EXPECT_TRUE(layout.model().bars[2].visible);
    EXPECT_EQ(layout.model().bars[2].elements, (std::vector<int>{6, 7, 8, 9}));
    // Element 8 was marked '-' in the entries.
    EXPECT_FALSE(visible(layout, 8));
    EXPECT_FALSE(visible(layout, 3)); // the same button in the other toolbar
    EXPECT_EQ(formatToolbarArrangement(layout, ToolbarChoice::Horizontal, false), "h+006+007-008+009");
}

TEST(ToolbarArrangement, LegacyFormSetsVisibilityByPosition) {
    SkinLayout layout = twoToolbars();
    // The vertical flag is '+', leaving "-+" as two positional entries. Position 0 (element 2) is
    // hidden, position 1 (element 1) is shown, and the order stays unchanged.
    applyToolbarArrangement(layout, parseToolbarArrangement("v+-+"));
    EXPECT_EQ(layout.model().bars[1].elements, (std::vector<int>{2, 1, 3, 4}));
    EXPECT_FALSE(visible(layout, 2)); // position 0
    EXPECT_TRUE(visible(layout, 1));
    EXPECT_FALSE(layout.model().bars[3].visible); // not collapsed: the separator stays as the skin has it
}

TEST(ToolbarArrangement, EntriesThatDoNotDescribeTheToolbarAreNotApplied) {
    // Another skin's arrangement, a repeated element, an index past the elements.
    for (std::string_view text : {"v+006+007", "v+001+001", "v+001+999", "v+001+002+003+004+001"}) {
        SkinLayout layout = twoToolbars();
        // The choice is still returned although no entry is applied; the order and every element's
        // visibility stay as built.
        EXPECT_EQ(applyToolbarArrangement(layout, parseToolbarArrangement(text)), ToolbarChoice::Vertical)
            << text;
        EXPECT_EQ(layout.model().bars[1].elements, (std::vector<int>{2, 1, 3, 4})) << text;
        for (int i = 1; i <= 9; ++i)
            EXPECT_TRUE(visible(layout, i)) << text << " element " << i;
    }
}

TEST(ToolbarArrangement, MoreElementStaysLast) {
    SkinLayout layout = twoToolbars();
    // Element 4 is bar 1's "more" element and ends up last even though an entry names it first.
    // Element 3 moves to the front, and 2 and 1 keep their order.
    applyToolbarArrangement(layout, parseToolbarArrangement("v++004+003"));
    EXPECT_EQ(layout.model().bars[1].elements, (std::vector<int>{3, 2, 1, 4}));
}

TEST(ToolbarArrangement, NothingChosenStoresEmptyAndAMissingBarChoosesNothing) {
    SkinLayout layout = twoToolbars();
    // With no toolbar chosen, nothing is stored.
    EXPECT_EQ(formatToolbarArrangement(layout, ToolbarChoice::None, false), "");
    LayoutModel withoutHorizontal = layout.model();
    // A model without a horizontal toolbar makes the 'h' choice fail both ways: apply returns None
    // and format writes nothing.
    withoutHorizontal.specialBars.maxix = -1;
    layout.setModel(std::move(withoutHorizontal));
    EXPECT_EQ(applyToolbarArrangement(layout, parseToolbarArrangement("h+006")), ToolbarChoice::None);
    EXPECT_EQ(formatToolbarArrangement(layout, ToolbarChoice::Horizontal, false), "");
}

TEST(ToolbarArrangement, StoredTextKeepsWholeEntriesWithinTheField) {
    SkinLayout layout = twoToolbars();
    // A field size of 11 leaves room for "v++002+001" (10 characters). The next entry "+003" would
    // overrun it, so that entry is dropped whole rather than cut.
    EXPECT_EQ(formatToolbarArrangement(layout, ToolbarChoice::Vertical, false, 11), "v++002+001");
}
