/*
 * Checks the two choices that set up the main frame. chooseTextSize turns an optional stored
 * profile value and the skin's small-layout flags into Large or Small. chooseMainFrameLayout turns
 * a launch mode and that size into a layout set plus the ids of the frame's rects. Each test runs
 * a table of rows and prints the row's inputs when a check fails.
 */
#include "frames/TextSize.h"

#include <gtest/gtest.h>

using namespace tolva;

namespace {

// Builds skin settings with only the two small-layout flags set; every other field keeps its
// default.
SkinSettings skin(bool hasSmall, bool prefersSmall) {
    SkinSettings s;
    s.hasSmallLayout = hasSmall;
    s.smallLayoutPreferred = prefersSmall;
    return s;
}

} // namespace

// The rows trace the rule. With no small layout the result is Large whatever is stored. An unset
// value follows smallLayoutPreferred. Only "small" or "large" override it.
TEST(TextSize, StoredValueWinsOnlyWhenTheSkinHasASmallLayout) {
    struct Case {
        std::optional<std::string_view> stored;
        bool hasSmall;
        bool prefersSmall;
        TextSize expected;
    };
    const Case cases[] = {
        {std::nullopt, true, false, TextSize::Large}, // the skin's preference "n"
        {std::nullopt, true, true, TextSize::Small},  // the skin's preference "y"
        {"small", true, false, TextSize::Small},      // the profile overrides the preference
        {"large", true, true, TextSize::Large},
        {"small", false, true, TextSize::Large}, // no small layout: always large
        {std::nullopt, false, true, TextSize::Large},
        {"medium", true, true, TextSize::Small}, // a damaged value leaves it to the skin
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chooseTextSize(c.stored, skin(c.hasSmall, c.prefersSmall)), c.expected)
            << (c.stored ? *c.stored : "(unset)") << " small layout " << c.hasSmall;
    }
}

TEST(TextSize, LayoutSetFollowsLaunchModeAndTextSize) {
    struct Case {
        int mode;
        TextSize size;
        int firstElement, firstBar, content, billboard, ticker, four;
    };
    const Case cases[] = {
        {0, TextSize::Large, 2000, 4000, 8030, 8010, 8020, 8080},
        {0, TextSize::Small, 3000, 4500, 8130, 0, 0, 8180}, // never reads 8010 or 8020
        {1, TextSize::Small, 6000, 6500, 8040, 0, 0, 0},    // the text size is for mode 0 only
        {2, TextSize::Large, 6800, 6950, 8050, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The mode is cast from the table's int, so rows 0, 1 and 2 stand for the first three
        // enumerators.
        MainFrameLayout choice = chooseMainFrameLayout(static_cast<LaunchMode>(c.mode), c.size);
        // The two string ids come from the looked-up set; the rect ids and the reserved value come
        // from the choice itself.
        const LayoutSet& set = layoutSet(choice.set);
        EXPECT_EQ(set.firstElementString, c.firstElement) << "mode " << c.mode;
        EXPECT_EQ(set.firstBarString, c.firstBar) << "mode " << c.mode;
        EXPECT_EQ(choice.contentRect, c.content) << "mode " << c.mode;
        EXPECT_EQ(choice.billboardRect, c.billboard) << "mode " << c.mode;
        EXPECT_EQ(choice.tickerRect, c.ticker) << "mode " << c.mode;
        // Rows expect 0 where the choice has no billboard, ticker or reserved value; only mode 0
        // with Large has all of them.
        EXPECT_EQ(choice.reservedIntegers, c.four) << "mode " << c.mode;
    }
}
