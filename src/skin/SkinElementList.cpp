/*
 * Draws the toolbar customisation list and reacts to its selection, using the layout's elements
 * and their cached second pictures. Each item's data carries an element index that elementOf
 * recovers; selection posts that element's target text to the main frame.
 */
#include "skin/SkinElementList.h"

#include "ids/Messages.h"

#include <string>

namespace tolva {

// A missing or empty bar gives only the padding; a first element with cellHeight2 20 gives 24.
int SkinElementList::itemHeight(int toolbarBar) const {
    const SkinBar* bar = m_layout.bar(toolbarBar);
    if (!bar || bar->elements.empty())
        return kItemPadding;
    const SkinElement* first = m_layout.element(bar->elements.front());
    return (first ? first->cellHeight2 : 0) + kItemPadding;
}

void SkinElementList::drawItem(platform::Canvas& canvas, const Rect& item, uint64_t data, bool selected) {
    int index = elementOf(data);
    const SkinElement* e = m_layout.element(index);
    const platform::Bitmap* picture = m_layout.secondImageOf(index);
    if (!e || !picture)
        return;
    int cell = selected ? 1 : 0;
    // A strip too narrow for the selected cell shows cell 0: cellWidth2 16 on a 20-wide picture
    // would need 32 pixels for cell 1.
    if ((cell + 1) * e->cellWidth2 > picture->width())
        cell = 0;
    Point at{item.left + (item.width() - e->cellWidth2) / 2, item.top + kPictureTop};
    // The clip keeps a picture wider than the item from spilling into its neighbours.
    canvas.pushClip(item);
    canvas.drawBitmap(*picture, {cell * e->cellWidth2, 0, (cell + 1) * e->cellWidth2, e->cellHeight2}, at);
    canvas.popClip();
}

void SkinElementList::selectionChanged(uint64_t data) {
    int index = elementOf(data);
    const SkinElement* e = m_layout.element(index);
    if (!e)
        return;
    // Only the target text travels in the payload; the element index is not sent.
    platform::Message message{kOpenAddress, 0, 0, platform::makePayload(std::string(e->target))};
    m_loop.post(m_mainFrame, std::move(message));
}

} // namespace tolva
