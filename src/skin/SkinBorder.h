#pragma once

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Geometry.h"

#include <array>
#include <memory>

namespace tolva {

class SkinPackage;

// Frame bitmaps: three pieces for each edge, then the four corner shape masks.
namespace FrameBitmap {
constexpr int TopLeft = 0, TopRight = 1, TopMiddle = 2;
constexpr int BottomLeft = 3, BottomRight = 4, BottomMiddle = 5;
constexpr int LeftTop = 6, LeftBottom = 7, LeftMiddle = 8;
constexpr int RightTop = 9, RightBottom = 10, RightMiddle = 11;
constexpr int MaskTopLeft = 12, MaskTopRight = 13, MaskBottomLeft = 14, MaskBottomRight = 15;
constexpr int Count = 16;
} // namespace FrameBitmap

// A skinned frame's border and shape: the twelve edge pieces composed into one
// window-sized picture, kept until the size or the skin changes, and the
// window's outline cut by the corner masks.
class SkinBorder {
public:
    // The package's bitmap for a piece (FrameBitmap index); -1 for none.
    void setFrameBitmap(int index, int number);
    void setDrawBorder(bool on) { m_drawBorder = on; }
    void setShapeWindow(bool on) { m_shapeWindow = on; }
    bool shapesWindow() const { return m_shapeWindow; }

    // Drops the composed picture: the next paint composes it again.
    void invalidate() { m_bitmap.reset(); }
    // Composes the border for the client size into a fresh picture.
    void compose(platform::Graphics& graphics, const SkinPackage* package, Size client);
    const platform::Bitmap* bitmap() const { return m_bitmap.get(); }

    int top() const { return m_sizes[0]; }
    int bottom() const { return m_sizes[1]; }
    int left() const { return m_sizes[2]; }
    int right() const { return m_sizes[3]; }

    // The window shape for the client size: the rectangle less the corner
    // masks' white pixels, or the whole rectangle while maximized.
    Region shape(const SkinPackage* package, Size client, bool maximized) const;

private:
    std::array<int, FrameBitmap::Count> m_frameBitmaps = [] {
        std::array<int, FrameBitmap::Count> none;
        none.fill(-1);
        return none;
    }();
    bool m_drawBorder = true;
    bool m_shapeWindow = true;
    std::unique_ptr<platform::Bitmap> m_bitmap;
    std::array<int, 4> m_sizes{}; // top, bottom, left, right
};

} // namespace tolva
