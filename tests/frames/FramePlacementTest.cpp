#include "frames/FramePlacement.h"

#include <gtest/gtest.h>

using namespace tolva;

TEST(FramePlacement, StoredRectangleReadsByItsFixedPositions) {
    EXPECT_EQ(parseStoredPlacement("90100,0050,0900,0700"), (Rect{100, 50, 900, 700}));
    EXPECT_EQ(parseStoredPlacement("9-005,0000,0795,0600"), (Rect{-5, 0, 795, 600}));
}

TEST(FramePlacement, TextsWithoutARectangleAreRefused) {
    for (std::string_view text :
         {"", "0", "1", "80100,0050,0900,0700", "90100,0050,0900", "90100,0050,0900,07x0",
          "90100;0050;0900;0700", "90900,0050,0100,0700", "90100,0050,0100,0050"}) {
        EXPECT_FALSE(parseStoredPlacement(text)) << text;
    }
}

TEST(FramePlacement, StoredFormReadsBackEvenForFarAwayWindows) {
    EXPECT_EQ(formatStoredPlacement({100, 50, 900, 700}), "90100,0050,0900,0700");
    EXPECT_EQ(formatStoredPlacement({-5, 93, 793, 653}), "9-005,0093,0793,0653");
    // Five digits would shift every later part: values stay within four characters.
    std::string far = formatStoredPlacement({-20000, 0, 12000, 800});
    EXPECT_EQ(far, "9-999,0000,9999,0800");
    EXPECT_EQ(parseStoredPlacement(far), (Rect{-999, 0, 9999, 800}));
}

TEST(FramePlacement, FirstPlacementByLaunchModeSwitchAndStoredRectangle) {
    struct Case {
        int mode;
        std::string_view argument;
        std::optional<std::string_view> stored;
        Placement expected;
    };
    const std::string_view saved = "90100,0050,0900,0700";
    const Case cases[] = {
        {0, "", saved, {false, {100, 50, 900, 700}}},                 // 800 x 650 at (100, 50)
        {1, "", saved, {false, {50, 100, 850, 750}}},                 // a second window: 50 left, 50 down
        {1, "", "90030,0050,0900,0700", {false, {0, 100, 870, 750}}}, // never left of 0, same size
        {0, "", std::nullopt, {true, {}}},                            // the primary window maximizes
        {0, "", "0", {true, {}}},                                     // stored while maximized
        {1, "", std::nullopt, {false, {-5, 93, 793, 653}}},           // 798 x 560
        {1, "", "garbage", {false, {-5, 93, 793, 653}}},
        {2, "-h", saved, {false, {10, 10, 530, 610}}}, // 520 x 600 whatever was stored
        {2, "-a", std::nullopt, {false, {10, 10, 710, 610}}},
        {2, "-r", saved, {true, {}}},
    };
    for (const Case& c : cases) {
        Placement p = choosePlacement(static_cast<LaunchMode>(c.mode), c.argument, c.stored);
        EXPECT_EQ(p.maximize, c.expected.maximize) << c.mode << " " << c.argument;
        if (!p.maximize) {
            EXPECT_EQ(p.rect, c.expected.rect) << c.mode << " " << c.argument;
        }
    }
}
