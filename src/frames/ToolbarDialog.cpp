/*
 * Runs the toolbar customisation dialog on a SkinLayout, keeping the skin's other toolbar in step
 * where it can. The constructor decides whether the other bar can follow, onInit builds the hidden
 * and shown lists around one shared painter and fills them from the toolbar's positions, and the
 * command handlers move entries between the lists. Each list's two take buttons are enabled only
 * while that list holds entries. onOk writes the lists back as the new order and visibility of the
 * toolbar, and of the other bar when it was kept.
 */
#include "frames/ToolbarDialog.h"

#include "ids/ControlIds.h"
#include "ids/LanguageResources.h"
#include "skin/SkinElementList.h"

#include <memory>

namespace tolva {

using namespace toolbar_control;

ToolbarDialog::ToolbarDialog(const platform::DialogEnvironment& environment, SkinLayout& layout,
                             int toolbarBar, int otherBar, platform::WindowId mainFrame)
    : SkinnedDialog(environment, language_dialog::kToolbar, platform::PaletteSource::Skin), m_layout(layout),
      m_bar(toolbarBar), m_otherBar(otherBar), m_mainFrame(mainFrame) {
    const SkinBar* bar = m_layout.bar(m_bar);
    const SkinBar* other = m_layout.bar(m_otherBar);
    // The other toolbar stays in step only when it has a partner for every
    // position and its indexes fit the entries' low byte; otherwise it is left alone.
    bool fits = bar && other && m_otherBar != m_bar && other->elements.size() >= bar->elements.size();
    for (size_t p = 0; fits && p < other->elements.size(); ++p)
        fits = other->elements[p] >= 0 && other->elements[p] <= 0xFF;
    if (!fits)
        m_otherBar = -1;
}

void ToolbarDialog::onInit() {
    // The lists draw the elements' pictures; selecting one tells the main frame.
    auto painter = std::make_shared<SkinElementList>(m_layout, environment().loop, m_mainFrame);
    platform::ElementListLook look{
        painter->itemHeight(m_bar),
        [painter](platform::Canvas& canvas, const Rect& item, uint32_t data, bool selected) {
            painter->drawItem(canvas, item, data, selected);
        },
        [painter](uint32_t data) {
            painter->selectionChanged(data);
        }};
    m_hidden = dialog().addElementList(kHiddenPlace, kHiddenList, look);
    m_shown = dialog().addElementList(kShownPlace, kShownList, look);
    // If either list cannot be created the dialog ends with kCancel, and onCommand and onOk then
    // find a null list.
    if (!m_hidden || !m_shown) {
        end(kCancel);
        return;
    }
    if (const SkinBar* bar = m_layout.bar(m_bar); bar && !bar->elements.empty()) {
        const SkinBar* other = m_layout.bar(m_otherBar);
        // The last position is not offered.
        for (size_t p = 0; p + 1 < bar->elements.size(); ++p) {
            const int element = bar->elements[p];
            // Example: element 12 with partner 34 packs to 12 << 8 | 34 = 3106; without a partner
            // bar the low byte is 0.
            const uint32_t data = itemData(element, other ? other->elements[p] : 0);
            // An element the layout does not know goes to the hidden list.
            const SkinElement* e = m_layout.element(element);
            (e && e->visible ? m_shown : m_hidden)->add(data);
        }
    }
    // An empty list disables its take buttons; a filled one starts with its first entry selected.
    for (platform::ElementList* list : {m_shown, m_hidden}) {
        if (list->count() == 0)
            enableTaking(*list, false);
        else
            list->select(0);
    }
}

// The two buttons that take entries from a list.
void ToolbarDialog::enableTaking(const platform::ElementList& list, bool enabled) {
    // The list is recognised by its address: the shown list drives Hide and Hide all, any other
    // list Show and Show all.
    const bool shown = &list == m_shown;
    dialog().setEnabled(shown ? kHide : kShow, enabled);
    dialog().setEnabled(shown ? kHideAll : kShowAll, enabled);
}

// The moved entry is appended to the target and selected there.
void ToolbarDialog::moveSelected(platform::ElementList& from, platform::ElementList& to) {
    const int s = from.selected();
    if (s < 0 || s >= from.count())
        return;
    to.add(from.dataAt(s));
    to.select(to.count() - 1);
    from.removeAt(s);
    // The selection stays at the same index, or moves back one when the last entry went: with
    // three entries and index 2 removed, index 1 is selected.
    if (from.count() > 0)
        from.select(s == from.count() ? s - 1 : s);
    else
        enableTaking(from, false);
    // The target just went from empty to holding one entry, so its buttons come back.
    if (to.count() == 1)
        enableTaking(to, true);
}

void ToolbarDialog::moveAll(platform::ElementList& from, platform::ElementList& to) {
    const bool wasEmpty = to.count() == 0;
    while (from.count() > 0) {
        to.add(from.dataAt(0));
        from.removeAt(0);
    }
    // A target that already had entries keeps its selection; the appended entries keep their
    // order.
    if (wasEmpty && to.count() > 0)
        to.select(0);
    enableTaking(from, false);
    if (to.count() > 0)
        enableTaking(to, true);
}

void ToolbarDialog::onCommand(int commandId) {
    // Both lists are null when onInit failed to create them.
    if (!m_hidden || !m_shown)
        return;
    switch (commandId) {
    case kHide:
        moveSelected(*m_shown, *m_hidden);
        break;
    case kHideAll:
        moveAll(*m_shown, *m_hidden);
        break;
    case kShow:
        moveSelected(*m_hidden, *m_shown);
        break;
    case kShowAll:
        moveAll(*m_hidden, *m_shown);
        break;
    default:
        break;
    }
}

void ToolbarDialog::onOk() {
    const SkinBar* bar = m_layout.bar(m_bar);
    if (!bar || !m_hidden || !m_shown) {
        end(kOk);
        return;
    }
    std::vector<int> order = bar->elements;
    // The partner order is copied only when the constructor kept the other bar.
    std::vector<int> otherOrder = m_otherBar >= 0 ? m_layout.bar(m_otherBar)->elements : std::vector<int>{};
    const int n = m_shown->count();
    const int m = m_hidden->count();
    auto place = [&](int position, uint32_t data, bool shown) {
        // Bits from 8 up give the toolbar element and the low byte the partner element, reversing
        // itemData.
        const int element = static_cast<int>(data >> 8);
        order[static_cast<size_t>(position)] = element;
        m_layout.setElementVisible(element, shown);
        if (m_otherBar >= 0) {
            const int other = static_cast<int>(data & 0xFF);
            otherOrder[static_cast<size_t>(position)] = other;
            m_layout.setElementVisible(other, shown);
        }
    };
    // The lists hold every position but the last, each once.
    if (static_cast<size_t>(n + m) + 1 == order.size()) {
        for (int i = 0; i < m; ++i)
            place(n + i, m_hidden->dataAt(i), false);
        for (int i = 0; i < n; ++i)
            place(i, m_shown->dataAt(i), true);
        m_layout.setBarElements(m_bar, std::move(order));
        if (m_otherBar >= 0)
            m_layout.setBarElements(m_otherBar, std::move(otherOrder));
    }
    end(kOk);
}

} // namespace tolva
