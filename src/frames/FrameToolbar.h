#pragma once

#include "frames/ToolbarArrangement.h"
#include "skin/SkinLayout.h"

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

} // namespace tolva
