#pragma once

#include <cstdint>
#include <string_view>

namespace tolva::platform {

// Another program's (or another copy's) top-level window; 0 means none.
using ForeignWindow = uint64_t;

// Looks at and nudges the desktop's top-level windows of any process: the
// running-copy check, and the companion programs start-up and exit deal with.
class Desktop {
public:
    virtual ~Desktop() = default;

    // The first top-level window whose title is exactly this text.
    virtual ForeignWindow findWindowByTitle(std::string_view title) = 0;
    // The first top-level window whose window class (X11 WM_CLASS, instance or class name) is this text.
    virtual ForeignWindow findWindowByClass(std::string_view className) = 0;
    virtual bool isMinimised(ForeignWindow window) = 0;
    // Shows the window again (from minimised or hidden) and raises it above the others.
    virtual void restore(ForeignWindow window) = 0;
    virtual void bringToFront(ForeignWindow window) = 0;
    // Asks the window's program to close it, as the window manager's close button does.
    virtual void requestClose(ForeignWindow window) = 0;
    // Sends the window a numbered private message (a client message on X11).
    virtual void postMessage(ForeignWindow window, uint32_t message) = 0;
};

} // namespace tolva::platform
