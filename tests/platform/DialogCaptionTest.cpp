/*
 * Tests the caption bar drawn on dialogs. DialogCaption lays out an icon, a title and a close
 * button for its size. It tracks the close button through press, move and release like a push
 * button, and paints itself from a palette through a canvas. Long titles go through
 * fitWithEllipsis, which trims text to a width measured by a supplied function and ends it with an
 * ellipsis.
 */
#include "platform/DialogCaption.h"
#include "fakes/FakeBitmap.h"
#include "fakes/FakeCanvas.h"

#include <gtest/gtest.h>

using namespace tolva;
using namespace tolva::platform;

namespace {

// Every byte 6 pixels wide, as the fake canvas draws text.
int measure(std::string_view text, const Font&) {
    // Measures by bytes, not characters, so a two-byte "ñ" counts twice.
    return static_cast<int>(text.size()) * test::FakeCanvas::kCharWidth;
}

DialogPalette palette() {
    // Each slot gets a different red value, so a painted pixel shows which slot was used.
    DialogPalette p;
    for (size_t k = 0; k < DialogPalette::kCount; ++k)
        p.colours[k] = rgb(10 * static_cast<int>(k), 1, 2);
    return p;
}

DialogCaption caption(int width = 300) {
    DialogCaption c(palette());
    // Every test uses a height of 22; only the width varies.
    c.resize({width, 22});
    return c;
}

Point centre(const Rect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

} // namespace

TEST(DialogCaption, CloseButtonClosesOnlyWhenReleasedOverIt) {
    DialogCaption c = caption();
    const Point on = centre(c.closeRect());
    const Point off{40, 10};

    EXPECT_FALSE(c.press(off)) << "a press on the title is not the button's";
    EXPECT_FALSE(c.release(off));

    // Press, move off, release: the button springs up and nothing closes.
    ASSERT_TRUE(c.press(on));
    EXPECT_TRUE(c.closePushed());
    // move returns true only when the pushed state changes, here on leaving the button.
    EXPECT_TRUE(c.move(off));
    EXPECT_FALSE(c.closePushed());
    EXPECT_FALSE(c.move({off.x + 5, off.y})) << "moving on elsewhere changes nothing";
    EXPECT_FALSE(c.release(off));
    EXPECT_FALSE(c.capturing());

    // Press, move off and back, release: the dialog closes.
    ASSERT_TRUE(c.press(on));
    EXPECT_TRUE(c.move(off));
    EXPECT_TRUE(c.move(on));
    EXPECT_TRUE(c.closePushed());
    // Releasing over the button after coming back reports a close and springs the button up.
    EXPECT_TRUE(c.release(on));
    EXPECT_FALSE(c.closePushed());
}

TEST(DialogCaption, PartsKeepTheirMarginsWithAndWithoutIcon) {
    DialogCaption c = caption(300);
    // At width 300 the close button is 20 px square, 2 px from the right and 1 px from the top and
    // bottom. The title ends 2 px before it.
    EXPECT_EQ(c.closeRect(), (Rect{278, 1, 298, 21}));
    EXPECT_EQ(c.titleRect(), (Rect{4, 0, 276, 22}));
    c.setHasIcon(true);
    // The icon takes 2 to 22, pushing the title's left edge from 4 to 24.
    EXPECT_EQ(c.iconRect(), (Rect{2, 1, 22, 21}));
    EXPECT_EQ(c.titleRect().left, 24);
}

TEST(DialogCaption, LongTitleEndsInAnEllipsisBeforeTheCloseButton) {
    DialogCaption c = caption(120);
    c.setTitle("A title much longer than the caption bar");
    test::FakeBitmap target(Size{120, 22});
    test::FakeCanvas canvas(target);
    c.paint(canvas, measure, nullptr);
    const auto text = std::find_if(canvas.ops.begin(), canvas.ops.end(),
                                   [](const auto& op) { return op.kind == test::FakeCanvas::OpKind::Text; });
    ASSERT_NE(text, canvas.ops.end());
    EXPECT_TRUE(text->text.ends_with("\xE2\x80\xA6")) << text->text;
    // The title rect here runs from 4 to 96, which is 92 px, so at most 15 bytes fit, the ellipsis
    // included.
    EXPECT_LE(measure(text->text, {}), c.titleRect().width());
    EXPECT_LE(text->dest.right, c.closeRect().left - 2);
}

TEST(DialogCaption, ActiveAndInactiveColours) {
    DialogCaption c = caption(100);
    test::FakeBitmap target(Size{100, 22});
    test::FakeCanvas canvas(target);
    c.paint(canvas, measure, nullptr);
    // The point (30, 10) lies inside the title area, which is filled with the active caption
    // colour.
    EXPECT_EQ(target.at(30, 10), dibPixelOf(palette().activeCaption()));
    EXPECT_FALSE(c.setActive(true)) << "an unchanged state is no change";
    EXPECT_TRUE(c.setActive(false));
    // Painting again after setActive(false) uses the inactive background constant, not a palette
    // colour.
    c.paint(canvas, measure, nullptr);
    EXPECT_EQ(target.at(30, 10), dibPixelOf(DialogCaption::kInactiveBackground));
}

TEST(FitWithEllipsis, CutsBetweenCharactersToTheWidth) {
    struct Case {
        std::string text;
        int width;
        std::string expected;
    };
    const Case cases[] = {
        {"Sign in", 100, "Sign in"},                          // fits as it is
        {"Sign in to the portal", 54, "Sign i\xE2\x80\xA6"},  // 6 + 3 bytes of "…" = 54 px
        {"Sign in to the portal", 60, "Sign in\xE2\x80\xA6"}, // the blank before the cut goes
        {"Sign in", 10, ""},                                  // not even the ellipsis fits
        {"Se\xC3\xB1or se\xC3\xB1ora", 60, "Se\xC3\xB1or\xE2\x80\xA6"},
        {"Se\xC3\xB1or se\xC3\xB1ora", 36, "Se\xE2\x80\xA6"}, // half an "ñ" would fit: never split
    };
    // measure charges kCharWidth per byte, so the width divided by it is the byte budget, and the
    // ellipsis takes 3 of those bytes.
    for (const Case& c : cases)
        EXPECT_EQ(fitWithEllipsis(c.text, c.width, {}, measure), c.expected) << c.text << " in " << c.width;
}
