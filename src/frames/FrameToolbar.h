#pragma once

#include "frames/ToolbarArrangement.h"
#include "platform/Canvas.h"
#include "skin/SkinLayout.h"

#include <optional>

#include <string>

namespace tolva {

// How the chosen toolbar is shown: 1 horizontal; 2 vertical, its elements
// drawn whole; 3 vertical, its elements clipped to the bar's clip width.
enum class ToolbarState : int { None = 0, Horizontal = 1, Vertical = 2, VerticalClipped = 3 };

// The main frame's toolbar: which of the skin's two toolbars the user has,
// whether the vertical one is collapsed, and how it is shown. Every layout
// load starts it afresh.
class FrameToolbar {
public:
    ToolbarChoice choice() const { return m_choice; }
    bool collapsed() const { return m_collapsed; }
    ToolbarState state() const { return m_state; }
    // The bar of the chosen toolbar in this layout, or -1.
    int bar(const SkinLayout& layout) const { return toolbarBar(layout, m_choice); }

    void reset();
    // Applies the arrangement the profile keeps (or the one the user had
    // before a skin change) to a freshly parsed layout.
    void applyArrangement(SkinLayout& layout, const std::string& text);
    // Without an arrangement: the vertical toolbar when the skin shows it,
    // else the horizontal one when shown.
    void chooseShown(const SkinLayout& layout);
    // The primary window fits the layout to the chosen toolbar: a vertical
    // toolbar wider than its width threshold shows its elements whole,
    // a narrower one clips them; the "url" bar starts where a vertical toolbar
    // ends and the "hsep" bar takes its colours.
    void fitLayout(SkinLayout& layout);
    // The arrangement as the profile keeps it.
    std::string arrangement(const SkinLayout& layout) const;

private:
    ToolbarChoice m_choice = ToolbarChoice::None;
    bool m_collapsed = false;
    ToolbarState m_state = ToolbarState::None;
};

// The counts the "mail" and "msg" buttons show (the mail check's recent messages, the
// notification count) are drawn over them with the skin's indicator pictures: its image
// elements named with "mail_", in record order, the first for 1, the next for 2 and so on.
//
//   +----------------+   the picture's top-left sits at the button's top-left, moved by
//   | [3]            |   the image element's own x and y
//   |     button     |
//   +----------------+
//
// The image element for a count, or -1 for none (a count of 0 or less, or a skin without
// indicator pictures). A count past the last picture shows the last, which the skin draws as
// "more than that": no count ever reaches an element that is not one of the pictures.
int indicatorImage(const LayoutModel& model, int count);
// Draws the indicator for `count` over the element `button` when that is drawn (not when its
// toolbar is hidden or it overflowed); `mask` is the skin's transparent colour.
void paintIndicator(SkinLayout& layout, platform::Canvas& canvas, int button, int count,
                    std::optional<platform::Colour> mask);

} // namespace tolva
