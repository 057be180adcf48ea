#pragma once

#include "platform/Canvas.h"
#include "platform/UiLoop.h"
#include "skin/SkinLayout.h"

#include <cstdint>

namespace tolva {

// The owner-drawn list of skin elements in the toolbar customisation dialog:
// each item shows an element's second picture. The list widget itself belongs
// to the dialog; this is what it draws and what its selection posts.
class SkinElementList {
public:
    static constexpr int kItemPadding = 4;
    static constexpr int kPictureTop = 2;

    SkinElementList(SkinLayout& layout, platform::UiLoop& loop, platform::WindowId mainFrame)
        : m_layout(layout), m_loop(loop), m_mainFrame(mainFrame) {}

    // An item's data carries the element index from bit 8 up.
    static uint64_t itemData(int element) { return static_cast<uint64_t>(element) << 8; }
    static int elementOf(uint64_t data) { return static_cast<int>(data >> 8); }

    // The second-picture height of the bar's first element, plus the padding.
    int itemHeight(int toolbarBar) const;
    // The picture's cell 1 when selected, else cell 0, centred across the item
    // and 2 pixels below its top.
    void drawItem(platform::Canvas& canvas, const Rect& item, uint64_t data, bool selected);
    // Tells the main frame (kOpenAddress) which element is selected, with its target text.
    void selectionChanged(uint64_t data);

private:
    SkinLayout& m_layout;
    platform::UiLoop& m_loop;
    platform::WindowId m_mainFrame;
};

} // namespace tolva
