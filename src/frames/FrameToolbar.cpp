#include "frames/FrameToolbar.h"

namespace tolva {

void FrameToolbar::reset() {
    m_choice = ToolbarChoice::None;
    m_state = ToolbarState::None;
}

void FrameToolbar::applyArrangement(SkinLayout& layout, const std::string& text) {
    ToolbarArrangement arrangement = parseToolbarArrangement(text);
    m_choice = applyToolbarArrangement(layout, arrangement);
    m_collapsed = m_choice == ToolbarChoice::Vertical && arrangement.collapsed;
}

void FrameToolbar::chooseShown(const SkinLayout& layout) {
    if (m_choice != ToolbarChoice::None)
        return;
    const SpecialBars& special = layout.model().specialBars;
    if (const SkinBar* b = layout.bar(special.maxiy); b && b->visible)
        m_choice = ToolbarChoice::Vertical;
    else if (const SkinBar* b = layout.bar(special.maxix); b && b->visible)
        m_choice = ToolbarChoice::Horizontal;
}

void FrameToolbar::fitLayout(SkinLayout& layout) {
    m_state = ToolbarState::None;
    LayoutModel& model = layout.model();
    int bar = toolbarBar(layout, m_choice);
    if (bar < 0)
        return;
    if (m_choice == ToolbarChoice::Horizontal) {
        m_state = ToolbarState::Horizontal;
        return;
    }
    SkinBar& toolbar = model.bars[static_cast<size_t>(bar)];
    // A bar wider than its threshold shows its elements whole; a narrower one
    // cuts them to its clip width.
    if (toolbar.widthThreshold < toolbar.rect.right) {
        toolbar.clipWidth = 0;
        m_state = ToolbarState::Vertical;
    } else {
        m_state = ToolbarState::VerticalClipped;
    }
    int url = model.namedBar(NamedBar::Url);
    if (url > 0 && url < static_cast<int>(model.bars.size()))
        model.bars[static_cast<size_t>(url)].rect.left = toolbar.rect.right;
    int hsep = model.specialBars.hsep;
    if (hsep > 0 && hsep < static_cast<int>(model.bars.size())) {
        SkinBar& h = model.bars[static_cast<size_t>(hsep)];
        h.hasColour = toolbar.hasColour;
        h.colour = toolbar.colour;
        h.separatorColour = toolbar.separatorColour;
    }
    layout.markDirty();
}

std::string FrameToolbar::arrangement(const SkinLayout& layout) const {
    return formatToolbarArrangement(layout, m_choice, m_collapsed);
}

} // namespace tolva
