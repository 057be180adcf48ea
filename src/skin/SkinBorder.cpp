/*
 * Paints a skinned window frame from twelve package bitmaps and computes the window outline from
 * four corner masks. setFrameBitmap records a package bitmap number per slot and drops any decoded
 * pieces; paint decodes the edge pieces on first use after that, fills the window with the
 * package's fill colour, then lays corners and tiled middles and records the edge thicknesses that
 * top, bottom, left and right report. compose is paint plus marking the border current, which
 * invalidate and forgetPieces clear. shape loads the corner masks again on every call.
 */
#include "skin/SkinBorder.h"

#include "skin/SkinPackage.h"

#include <algorithm>

namespace tolva {

namespace {

// Only the low 24 bits are compared, so the top byte is ignored: 0x00FFFFFF and 0xFFFFFFFF both
// count as white.
bool isWhite(uint32_t pixel) {
    return (pixel & 0xFFFFFFu) == 0xFFFFFFu;
}

// Null for no package, for the -1 "none" slot value, or for a bitmap the package cannot load;
// paint then treats that piece as size zero and draws nothing for it.
std::unique_ptr<platform::Bitmap> loadPiece(platform::Graphics& graphics, const SkinPackage* package,
                                            int number) {
    if (!package || number < 0)
        return nullptr;
    auto dib = package->loadBitmap(number);
    if (!dib)
        return nullptr;
    return graphics.createBitmap(*dib);
}

} // namespace

// An out-of-range index changes no slot but still drops every loaded piece, so the next paint
// decodes all twelve again.
void SkinBorder::setFrameBitmap(int index, int number) {
    if (index >= 0 && index < FrameBitmap::Count)
        m_frameBitmaps[static_cast<size_t>(index)] = number;
    forgetPieces();
}

void SkinBorder::forgetPieces() {
    for (auto& piece : m_pieces)
        piece.reset();
    m_piecesLoaded = false;
    m_current = false;
}

void SkinBorder::compose(platform::Canvas& canvas, platform::Graphics& graphics, const SkinPackage* package,
                         Size client) {
    paint(canvas, graphics, package, client);
    m_current = true;
}

//   (0,0) TL ===== TM TM TM ===== TR (W,0)
//         LT                      RT
//         LM                      RM      the middle tiles repeat, the last
//         LM                      RM      copy cut to fit
//         LB                      RB
//         BL ===== BM BM BM ===== BR (W,H)
void SkinBorder::paint(platform::Canvas& canvas, platform::Graphics& graphics, const SkinPackage* package,
                       Size client) {
    const int w = client.width;
    const int h = client.height;
    m_sizes = {};
    // With drawing off the sizes stay zero, so top, bottom, left and right all report no border.
    if (!m_drawBorder) {
        // Black, as a fresh picture is.
        canvas.fillRect({0, 0, w, h}, 0);
        return;
    }
    platform::Colour fill = package ? package->settings().colour(SkinColourString::WindowFill) : 0;
    canvas.fillRect({0, 0, w, h}, fill);
    // Slots 0 to 11 of m_frameBitmaps map one to one onto m_pieces; they stay decoded until
    // forgetPieces, so repaints under a clip do not decode again.
    if (!m_piecesLoaded) {
        for (size_t i = 0; i < m_pieces.size(); ++i)
            m_pieces[i] = loadPiece(graphics, package, m_frameBitmaps[i]);
        m_piecesLoaded = true;
    }
    const auto& piece = m_pieces;
    auto size = [&](int i) {
        return piece[static_cast<size_t>(i)] ? piece[static_cast<size_t>(i)]->size() : Size{};
    };
    auto draw = [&](int i, int x, int y) {
        if (piece[static_cast<size_t>(i)])
            canvas.drawBitmap(*piece[static_cast<size_t>(i)], rectAt({0, 0}, size(i)), {x, y});
    };
    // A tile repeated along one axis between from and to, the last copy cut.
    auto tile = [&](int i, bool horizontal, int fixed, int from, int to) {
        Size t = size(i);
        int step = horizontal ? t.width : t.height;
        // A missing piece has size zero; without this check the loop would never advance.
        if (step <= 0)
            return;
        for (int at = from; at < to; at += step) {
            // Example: from 10, to 45, step 16 draws copies at 10 and 26 at full width and one at
            // 42 cut to 3 pixels.
            int length = std::min(step, to - at);
            if (horizontal)
                canvas.drawBitmap(*piece[static_cast<size_t>(i)], {0, 0, length, t.height}, {at, fixed});
            else
                canvas.drawBitmap(*piece[static_cast<size_t>(i)], {0, 0, t.width, length}, {fixed, at});
        }
    };
    using namespace FrameBitmap;
    draw(TopLeft, 0, 0);
    draw(TopRight, w - size(TopRight).width, 0);
    tile(TopMiddle, true, 0, size(TopLeft).width, w - size(TopRight).width);
    // The top thickness is the top-left corner's height, and the left and right edge pieces start
    // just below it.
    const int top = size(TopLeft).height;

    draw(BottomLeft, 0, h - size(BottomLeft).height);
    draw(BottomRight, w - size(BottomRight).width, h - size(BottomRight).height);
    tile(BottomMiddle, true, h - size(BottomMiddle).height, size(BottomLeft).width,
         w - size(BottomRight).width);
    const int bottom = size(BottomLeft).height;

    draw(LeftTop, 0, top);
    // The lower edge piece sits directly above the bottom-left corner; the middle tile fills
    // whatever lies between the two edge pieces.
    draw(LeftBottom, 0, h - bottom - size(LeftBottom).height);
    tile(LeftMiddle, false, 0, top + size(LeftTop).height, h - bottom - size(LeftBottom).height);

    draw(RightTop, w - size(RightTop).width, top);
    draw(RightBottom, w - size(RightBottom).width, h - bottom - size(RightBottom).height);
    tile(RightMiddle, false, w - size(RightMiddle).width, top + size(RightTop).height,
         h - bottom - size(RightBottom).height);
    // The reported thicknesses come from the top-left, bottom-left, left-top and right-top pieces
    // only, whatever the other pieces measure.
    m_sizes = {top, bottom, size(LeftTop).width, size(RightTop).width};
}

Region SkinBorder::shape(const SkinPackage* package, Size client, bool maximized) const {
    Region shape(rectAt({0, 0}, client));
    // A maximised window, or one without a package, keeps the whole rectangle.
    if (maximized || !package)
        return shape;
    using namespace FrameBitmap;
    for (int corner = MaskTopLeft; corner <= MaskBottomRight; ++corner) {
        int number = m_frameBitmaps[static_cast<size_t>(corner)];
        if (number < 0)
            continue;
        auto mask = package->loadBitmap(number);
        if (!mask)
            continue;
        bool right = corner == MaskTopRight || corner == MaskBottomRight;
        bool bottom = corner == MaskBottomLeft || corner == MaskBottomRight;
        // Right and bottom masks are aligned to the far edges: with client width 300 and a mask 12
        // wide, ox is 288.
        int ox = right ? client.width - mask->width : 0;
        int oy = bottom ? client.height - mask->height : 0;
        // White runs of each row come out as one rectangle.
        for (int y = 0; y < mask->height; ++y) {
            int x = 0;
            while (x < mask->width) {
                if (!isWhite(mask->at(x, y))) {
                    ++x;
                    continue;
                }
                int start = x;
                while (x < mask->width && isWhite(mask->at(x, y)))
                    ++x;
                // A white run from start up to x is removed as a one-pixel-high rectangle: white
                // pixels 3 to 6 in row y remove {ox+3, oy+y, ox+7, oy+y+1}.
                shape.subtract({ox + start, oy + y, ox + x, oy + y + 1});
            }
        }
    }
    return shape;
}

} // namespace tolva
