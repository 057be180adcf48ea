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

// A skinned frame's border and shape: the twelve edge pieces painted around
// the window (over its fill colour), and the window's outline cut by the
// corner masks.
class SkinBorder {
public:
    // The package's bitmap for a piece (FrameBitmap index); -1 for none.
    void setFrameBitmap(int index, int number);
    void setDrawBorder(bool on) { m_drawBorder = on; }
    void setShapeWindow(bool on) { m_shapeWindow = on; }
    bool shapesWindow() const { return m_shapeWindow; }

    // The size or the window state changed: the next paint composes it again.
    void invalidate() { m_current = false; }
    // The skin changed: its pieces are loaded again too.
    void forgetPieces();
    bool isCurrent() const { return m_current; }
    // Paints the border for the client size onto a window-sized canvas and
    // counts it current. Only the canvas's clip is touched.
    void compose(platform::Canvas& canvas, platform::Graphics& graphics, const SkinPackage* package,
                 Size client);
    // Paints it again (under a clip, to bring back what lies under an element).
    void paint(platform::Canvas& canvas, platform::Graphics& graphics, const SkinPackage* package,
               Size client);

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
    // The twelve edge pieces, decoded once per skin: the border is painted
    // from them again whenever an element over it is redrawn.
    std::array<std::unique_ptr<platform::Bitmap>, 12> m_pieces;
    bool m_piecesLoaded = false;
    bool m_current = false;
    std::array<int, 4> m_sizes{}; // top, bottom, left, right
};

} // namespace tolva
