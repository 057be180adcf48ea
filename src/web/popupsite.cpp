/*
 * Turns a page's requests to move or size its window into a screen rectangle for the popup frame.
 * WindowChangeRequested starts from the frame's current rectangle, applies the request, clamps
 * position and size, and hands the result to OnPosRectChange. OnPosRectChange records the
 * rectangle and places the frame only while the frame's window still exists.
 */
#include "web/popupsite.h"

#include <algorithm>
#include <cstdint>

namespace tolva {

namespace {

// A request for a width of 20 becomes 100, and one for 100000 becomes 16384.
int clampSize(int64_t size) {
    return static_cast<int>(std::clamp<int64_t>(size, popupsite::kMinimumSize, popupsite::kMaximumSize));
}

// Keeps a position where adding a clamped size cannot overflow.
int clampPosition(int64_t position) {
    constexpr int64_t kLimit = 1 << 24;
    return static_cast<int>(std::clamp<int64_t>(position, -kLimit, kLimit));
}

} // namespace

void popupsite::WindowChangeRequested(const platform::WindowChangeRequest& request) {
    if (!m_owner || !m_owner->frameExists())
        return;
    using Kind = platform::WindowChangeRequest::Kind;
    Rect current = m_owner->frameRect();
    int64_t left = current.left;
    int64_t top = current.top;
    // Held in 64 bits so that the sums made by MoveBy and ResizeBy are clamped afterwards rather
    // than overflowing first.
    int64_t width = current.width();
    int64_t height = current.height();
    switch (request.kind) {
    case Kind::MoveTo:
        left = request.x;
        top = request.y;
        break;
    case Kind::MoveBy:
        left += request.x;
        top += request.y;
        break;
    case Kind::ResizeTo:
        width = request.x;
        height = request.y;
        break;
    case Kind::ResizeBy:
        width += request.x;
        height += request.y;
        break;
    }
    Point origin{clampPosition(left), clampPosition(top)};
    OnPosRectChange(rectAt(origin, {clampSize(width), clampSize(height)}));
}

void popupsite::OnPosRectChange(const Rect& rect) {
    m_rect = rect;
    if (m_owner && m_owner->frameExists())
        m_owner->placeFrame(rect);
}

} // namespace tolva
