/*
 * Keeps the main frame's toolbar choice, collapse flag and display state for one skin layout, and
 * draws the count indicators. After reset, applyArrangement sets a stored choice, and chooseShown
 * fills in a choice only when none was set. fitLayout then derives the state from that choice, and
 * arrangement() writes the choice back in the profile's form. indicatorImage and paintIndicator
 * stand apart and read only the layout.
 */
#include "frames/FrameToolbar.h"

#include <algorithm>

namespace tolva {

void FrameToolbar::reset() {
    // Leaves m_collapsed as it was; applyArrangement is the step that sets it.
    m_choice = ToolbarChoice::None;
    m_state = ToolbarState::None;
}

void FrameToolbar::applyArrangement(SkinLayout& layout, const std::string& text) {
    ToolbarArrangement arrangement = parseToolbarArrangement(text);
    m_choice = applyToolbarArrangement(layout, arrangement);
    // Collapsing applies only to the vertical toolbar, so any other choice clears the flag.
    m_collapsed = m_choice == ToolbarChoice::Vertical && arrangement.collapsed;
}

void FrameToolbar::chooseShown(const SkinLayout& layout) {
    // A choice already made by an arrangement wins; this only fills in a missing one.
    if (m_choice != ToolbarChoice::None)
        return;
    const SpecialBars& special = layout.model().specialBars;
    // The vertical bar is checked first, so a skin showing both toolbars gets the vertical one.
    if (const SkinBar* b = layout.bar(special.maxiy); b && b->visible)
        m_choice = ToolbarChoice::Vertical;
    else if (const SkinBar* b = layout.bar(special.maxix); b && b->visible)
        m_choice = ToolbarChoice::Horizontal;
}

void FrameToolbar::fitLayout(SkinLayout& layout) {
    // The state is worked out afresh on each call. When the choice has no bar in this layout, it
    // stays None and nothing in the layout changes.
    m_state = ToolbarState::None;
    int bar = toolbarBar(layout, m_choice);
    if (bar < 0)
        return;
    if (m_choice == ToolbarChoice::Horizontal) {
        m_state = ToolbarState::Horizontal;
        return;
    }
    const SkinBar& toolbar = *layout.bar(bar);
    // A bar wider than its threshold shows its elements whole; a narrower one
    // cuts them to its clip width.
    if (toolbar.widthThreshold < toolbar.rect.right) {
        layout.setBarClipWidth(bar, 0);
        m_state = ToolbarState::Vertical;
    } else {
        m_state = ToolbarState::VerticalClipped;
    }
    // Bar 0 is the whole window: only real bars move or take colours.
    const LayoutModel& model = layout.model();
    if (int url = model.namedBar(NamedBar::Url); url > 0) {
        if (const SkinBar* b = layout.bar(url)) {
            Rect rect = b->rect;
            // The url bar keeps its top, right and bottom, and starts at the toolbar's right edge.
            rect.left = toolbar.rect.right;
            layout.setBarRect(url, rect);
        }
    }
    if (model.specialBars.hsep > 0)
        layout.copyBarColours(bar, model.specialBars.hsep);
    layout.markDirty();
}

std::string FrameToolbar::arrangement(const SkinLayout& layout) const {
    return formatToolbarArrangement(layout, m_choice, m_collapsed);
}

int indicatorImage(const LayoutModel& model, int count) {
    // Gives -1 for a count of zero or less, or for a skin without indicator pictures.
    if (count <= 0 || model.mailImages.empty())
        return -1;
    const size_t picture = std::min(static_cast<size_t>(count), model.mailImages.size());
    // Because count is positive and the list is not empty, picture is at least 1. The min keeps it
    // within the list, so with three pictures a count of 5 shows the third.
    return model.mailImages[picture - 1];
}

void paintIndicator(SkinLayout& layout, platform::Canvas& canvas, int button, int count,
                    std::optional<platform::Colour> mask) {
    const int index = indicatorImage(layout.model(), count);
    const SkinElement* picture = layout.element(index);
    // Nothing is drawn when the index names no element (the -1 case included) or the button is not
    // drawn.
    if (!picture || !layout.canDraw(button))
        return;
    const Rect at = layout.elementRect(button);
    // An image element's strip is its second picture too, with the same cell size.
    const platform::Bitmap* image = layout.secondImageOf(index);
    if (!image || picture->width <= 0 || picture->height <= 0)
        return;
    canvas.drawBitmap(*image, {0, 0, picture->width, picture->height},
                      {at.left + picture->x, at.top + picture->y}, picture->masked ? mask : std::nullopt);
}

} // namespace tolva
