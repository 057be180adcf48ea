#pragma once

#include "platform/Geometry.h"
#include "platform/Window.h"

#include <functional>
#include <optional>

namespace tolva {

// Where the pointer is driving the window.
enum class TrackingMode : int { None = 0, Left = 1, Right = 2, Top = 3, Bottom = 4, Move = 5, SizeGrip = 6 };

// Moving and sizing a skinned frame by hand, as a system frame would: the zone
// under the pointer picks the mode and the cursor, a press starts tracking,
// an outline follows the pointer, and the release says where the window goes.
class WindowTracking {
public:
    // Width of the resizing zones along the window's edges.
    static constexpr int kEdgeZone = 4;

    struct Zone {
        TrackingMode mode = TrackingMode::None;
        platform::Cursor cursor = platform::Cursor::Arrow;
    };
    // The zone of a pointer at p in a client area of `client` size. inClient
    // is false outside the client area; `sizeGrip` is the size-grip element's
    // rectangle when the layout has one.
    static Zone zoneAt(Point p, bool inClient, Size client, bool maximized, std::optional<Rect> sizeGrip);

    TrackingMode mode() const { return m_mode; }
    void setMode(TrackingMode mode) { m_mode = mode; }
    bool isTracking() const { return m_tracking; }
    // Where the window would go, on the screen.
    const Rect& rect() const { return m_rect; }

    // Starts tracking in the current mode from the window's frame rectangle.
    void begin(const Rect& frame, Point screen);
    // The outline's new rectangle for the pointer, or nothing when no mode is set.
    std::optional<Rect> follow(Point screen, int minWidth, int minHeight);

    struct Outcome {
        Rect rect;
        TrackingMode mode;
    };
    // Ends tracking: where the window goes when the rectangle changed (a resize
    // kept inside the work area), else nothing. The mode is cleared.
    std::optional<Outcome> finish(const std::function<Rect()>& workArea);

private:
    bool m_tracking = false;
    TrackingMode m_mode = TrackingMode::None;
    Rect m_rect;    // where the window would go, on the screen
    Rect m_start;   // the window's rectangle when tracking began
    Point m_offset; // pointer to the window's origin (move) or bottom-right corner (size grip)
};

} // namespace tolva
