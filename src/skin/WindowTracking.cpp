/*
 * Runs the pointer-driven move and resize. zoneAt classifies a point into a mode and cursor, the
 * caller stores the mode with setMode, and begin records the starting frame and pointer offset.
 * follow then moves the outline rectangle for each pointer position, and finish clears the mode
 * and yields the final rectangle. m_rect carries the outline between follow calls, and m_start
 * lets finish tell whether anything changed.
 */
#include "skin/WindowTracking.h"

namespace tolva {

WindowTracking::Zone WindowTracking::zoneAt(Point p, bool inClient, Size client, bool maximized,
                                            std::optional<Rect> sizeGrip) {
    if (maximized || !inClient)
        return {TrackingMode::None, platform::Cursor::Arrow};
    const int w = client.width;
    const int h = client.height;
    // The size grip is tested first, so it wins over the bottom and right edge zones it overlaps.
    if (sizeGrip && contains(*sizeGrip, p))
        return {TrackingMode::SizeGrip, platform::Cursor::SizeNWSE};
    // Top and bottom are tested before left and right, so corners resize vertically only. With
    // kEdgeZone 4 and height 600, y <= 4 is Top and y >= 596 is Bottom.
    if (p.y <= kEdgeZone || p.y >= h - kEdgeZone)
        return {p.y <= kEdgeZone ? TrackingMode::Top : TrackingMode::Bottom, platform::Cursor::SizeNS};
    if (p.x <= kEdgeZone || p.x >= w - kEdgeZone)
        return {p.x <= kEdgeZone ? TrackingMode::Left : TrackingMode::Right, platform::Cursor::SizeWE};
    return {TrackingMode::None, platform::Cursor::Arrow};
}

void WindowTracking::begin(const Rect& frame, Point screen) {
    // Other modes leave m_offset as it was; follow does not read it for them.
    if (m_mode == TrackingMode::SizeGrip)
        m_offset = {frame.right - screen.x, frame.bottom - screen.y};
    else if (m_mode == TrackingMode::Move)
        m_offset = {screen.x - frame.left, screen.y - frame.top};
    m_rect = frame;
    m_start = frame;
    m_tracking = true;
}

// The tracking rectangle follows the pointer, never below the minimum size:
//   Left/Top      move that edge; the opposite edge stays
//   Right/Bottom  move that edge (a pointer at or before the opposite edge is ignored)
//   Move          the whole rectangle, keeping the pointer's offset
//   SizeGrip      the bottom-right corner, keeping the pointer's offset from it
std::optional<Rect> WindowTracking::follow(Point screen, int minWidth, int minHeight) {
    Rect r = m_rect;
    auto fitsW = [&](int width) {
        // A positive width is required even when the minimum is 0.
        return width > 0 && width >= minWidth;
    };
    auto fitsH = [&](int height) {
        return height > 0 && height >= minHeight;
    };
    switch (m_mode) {
    case TrackingMode::Left:
        // A rejected size leaves that edge where it was rather than snapping to the minimum: with
        // right 500 and minimum 200, a pointer at x 350 gives width 150 and left does not move.
        if (fitsW(r.right - screen.x))
            r.left = screen.x;
        break;
    case TrackingMode::Right:
        if (fitsW(screen.x - r.left))
            r.right = screen.x;
        break;
    case TrackingMode::Top:
        if (fitsH(r.bottom - screen.y))
            r.top = screen.y;
        break;
    case TrackingMode::Bottom:
        if (fitsH(screen.y - r.top))
            r.bottom = screen.y;
        break;
    case TrackingMode::Move:
        // Example: frame left 100 pressed at x 130 gives offset 30; a pointer at x 300 puts left
        // at 270.
        r = offsetBy(r, screen.x - m_offset.x - r.left, screen.y - m_offset.y - r.top);
        break;
    case TrackingMode::SizeGrip:
        if (fitsW(screen.x + m_offset.x - r.left))
            r.right = screen.x + m_offset.x;
        if (fitsH(screen.y + m_offset.y - r.top))
            r.bottom = screen.y + m_offset.y;
        break;
    case TrackingMode::None:
        return std::nullopt;
    }
    m_rect = r;
    return r;
}

std::optional<WindowTracking::Outcome> WindowTracking::finish(const std::function<Rect()>& workArea) {
    m_tracking = false;
    const TrackingMode mode = m_mode;
    m_mode = TrackingMode::None;
    // An unchanged rectangle, such as a click without a drag, yields nothing.
    if (m_rect == m_start)
        return std::nullopt;
    Rect r = m_rect;
    // Resizes are clipped to a non-empty work area; moves are not clipped.
    if (mode != TrackingMode::Move) {
        Rect work = workArea();
        if (!isEmpty(work))
            r = intersect(r, work);
    }
    // A rectangle entirely outside the work area clips to empty and yields nothing.
    if (isEmpty(r))
        return std::nullopt;
    return Outcome{r, mode};
}

} // namespace tolva
