#pragma once

#include "platform/Canvas.h"
#include "platform/Geometry.h"

#include <cstdint>
#include <functional>

namespace tolva::platform {

// How an owner-drawn list draws its items and what it tells of the user's choice.
struct ElementListLook {
    int itemHeight = 16;
    // Draws the item with this data into `item` (list coordinates).
    std::function<void(Canvas& canvas, const Rect& item, uint32_t data, bool selected)> draw;
    std::function<void(uint32_t data)> selectionChanged;
};

// An owner-drawn list box of items that are 32-bit values without text, which
// a template dialog makes at the place of one of its controls. UI thread only.
class ElementList {
public:
    virtual ~ElementList() = default;

    virtual void add(uint32_t data) = 0;
    virtual void removeAt(int index) = 0;
    virtual int count() const = 0;
    virtual uint32_t dataAt(int index) const = 0;
    // The selected index, or -1.
    virtual int selected() const = 0;
    virtual void select(int index) = 0;
};

} // namespace tolva::platform
