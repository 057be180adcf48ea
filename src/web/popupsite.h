#pragma once

#include "platform/BrowserControl.h"
#include "platform/Geometry.h"

namespace tolva {

class ExternalObject;

// What a popup's site needs from its popup frame.
class PopupSiteOwner {
public:
    virtual ~PopupSiteOwner() = default;
    // False once the frame's window is gone.
    virtual bool frameExists() const = 0;
    // The frame's window rectangle on the screen.
    virtual Rect frameRect() const = 0;
    // Moves and sizes the frame's window (screen coordinates).
    virtual void placeFrame(const Rect& rect) = 0;
};

// The host side of a popup frame's control: a page moving or sizing its own
// window moves or sizes the popup frame, not just the control inside it.
class popupsite {
public:
    // Windows are kept at least this large, and at most the largest size a
    // screen can show, whatever a page asks for.
    static constexpr int kMinimumSize = 100;
    static constexpr int kMaximumSize = 16384;

    popupsite(PopupSiteOwner* owner, ExternalObject* external) : m_owner(owner), m_external(external) {}

    // A page's window.moveTo/moveBy/resizeTo/resizeBy, turned into the window
    // rectangle it asks for.
    void WindowChangeRequested(const platform::WindowChangeRequest& request);
    // The page asked for its window at `rect` (screen coordinates).
    void OnPosRectChange(const Rect& rect);
    // The last rectangle asked for.
    const Rect& rect() const { return m_rect; }
    ExternalObject* GetExternal() const { return m_external; }

private:
    PopupSiteOwner* m_owner;
    ExternalObject* m_external;
    Rect m_rect;
};

} // namespace tolva
