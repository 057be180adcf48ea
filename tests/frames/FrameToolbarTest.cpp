// The counts over the "mail" and "msg" buttons: which of the skin's indicator pictures shows.
#include "frames/FrameToolbar.h"

#include <gtest/gtest.h>

using namespace tolva;

TEST(FrameToolbar, IndicatorPictureForACount) {
    LayoutModel model;
    model.mailImages = {59, 60, 61, 62, 63, 64, 65, 66, 67, 68};
    const std::pair<int, int> cases[] = {
        {-1, -1},
        {0, -1},
        {1, 59},
        {3, 61},
        {10, 68},
        // Past the last picture (the notification count has no cap) the last one stands for "more".
        {11, 68},
        {999, 68},
    };
    for (const auto& [count, element] : cases)
        EXPECT_EQ(indicatorImage(model, count), element) << count;

    LayoutModel shortList;
    shortList.mailImages = {4, 9};
    EXPECT_EQ(indicatorImage(shortList, 2), 9);
    EXPECT_EQ(indicatorImage(shortList, 5), 9);
    EXPECT_EQ(indicatorImage(LayoutModel{}, 1), -1);
}
