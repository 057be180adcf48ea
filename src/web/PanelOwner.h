#pragma once

#include "platform/BrowserControl.h"
#include "platform/UiLoop.h"
#include "platform/Window.h"

namespace tolva {

// What a browser panel needs from the frame that owns it (the main frame).
class PanelOwner {
public:
    virtual ~PanelOwner() = default;

    // The frame's receiver of one panel's control events.
    virtual platform::BrowserEvents& panelEvents(int controlId) = 0;
    // The frame's own window, which a page in the content panel may move.
    virtual platform::Window& window() = 0;
    // The handle posts reach the frame by, and the loop that carries them.
    virtual platform::WindowId windowId() const = 0;
    virtual platform::UiLoop& uiLoop() = 0;
    // The frame is closing (its exit command has run).
    virtual bool isClosing() const = 0;
    // Where the frame's content area starts inside its window: the skin's left
    // and top border widths.
    virtual Point contentAreaOffset() const = 0;
    // Which part of the frame a screen point lies in (kNoArea, kContentArea...).
    virtual int contextMenuArea(Point screen) const = 0;
};

} // namespace tolva
