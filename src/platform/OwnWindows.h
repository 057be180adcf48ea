#pragma once

#include <cstdint>

namespace tolva::platform {

// The process's own top-level windows, as exit sees them.
class OwnWindows {
public:
    virtual ~OwnWindows() = default;
    // UI thread, after the message loop ended: when a window of this process is visible, runs the
    // loop until that window is destroyed or hidden and returns true; false at once when none is.
    virtual bool waitForVisibleWindow() = 0;
    // Whether a window the desktop found (Desktop's ForeignWindow) is one of this process's own,
    // hidden ones among them: the main window is hidden, not gone, when exit looks for other copies.
    virtual bool isOwn(uint64_t window) = 0;
};

} // namespace tolva::platform
