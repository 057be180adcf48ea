/*
 * Records which side-panel bar of the skin layout is open, and how wide it is. open shows the
 * chosen Panel bar and hides the one open before; close hides it. Both return which windows the
 * frame should show.
 */
#include "frames/SidePanel.h"

#include <algorithm>

namespace tolva {

int sidePanelBar(const SkinLayout& layout, PanelKind kind) {
    const std::vector<SkinBar>& bars = layout.model().bars;
    for (size_t i = 0; i < bars.size(); ++i)
        if (bars[i].type == BarType::Panel && bars[i].panel == kind)
            return static_cast<int>(i);
    return -1;
}

void SidePanel::setWidth(int width, const SkinSettings& skin) {
    // With a minimum of 100 and a maximum of 300, 50 becomes 100 and 400 becomes 300; if the
    // maximum is below the minimum, only the minimum applies.
    width = std::max(width, skin.sidePanelMinimum);
    // A damaged profile value must not push the content panel off the window.
    if (skin.sidePanelMaximum >= skin.sidePanelMinimum)
        width = std::min(width, skin.sidePanelMaximum);
    m_width = width;
}

void SidePanel::chooseFirstWidth(std::optional<int> stored, const SkinSettings& skin) {
    int width = kDefaultWidth;
    if (stored)
        width = *stored;
    else if (const SkinBar* b = m_layout.bar(m_layout.model().specialBars.maxiy))
        width = b->rect.right - b->rect.left;
    setWidth(width, skin);
}

SidePanel::Windows SidePanel::open(int bar) {
    const SkinBar* b = m_layout.bar(bar);
    if (!b || b->type != BarType::Panel)
        return close();
    if (isOpen() && m_bar != bar)
        m_layout.setBarVisible(m_bar, false);
    m_bar = bar;
    m_layout.setBarVisible(bar, true);
    const bool web = b->panel == PanelKind::Web;
    m_treeVisible = !web;
    // The web panel shows for a web bar and the tree for any other kind; the splitter always
    // shows.
    return {web, !web, true};
}

SidePanel::Windows SidePanel::close() {
    if (isOpen())
        m_layout.setBarVisible(m_bar, false);
    m_bar = -1;
    m_treeVisible = false;
    return {};
}

bool SidePanel::showsWeb() const {
    const SkinBar* b = m_layout.bar(m_bar);
    return b && b->panel == PanelKind::Web;
}

} // namespace tolva
