#pragma once

#include "platform/Canvas.h"
#include "platform/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tolva::platform {

enum class MouseButton { Left, Middle, Right };

namespace Modifier {
constexpr unsigned Shift = 1;
constexpr unsigned Control = 2;
constexpr unsigned Alt = 4;
} // namespace Modifier

struct MouseEvent {
    Point pos;    // client coordinates
    Point screen; // the same point on the screen
    MouseButton button = MouseButton::Left;
    unsigned modifiers = 0;
};

struct KeyEvent {
    unsigned key = 0; // the key's symbol (X keysym numbering)
    std::string text; // what the key types, UTF-8; empty for function keys
    unsigned modifiers = 0;
};

enum class Cursor { Arrow, Hand, SizeNS, SizeWE, SizeNWSE };

// What a top-level window tells its owner. Everything arrives on the UI thread.
class WindowHandler {
public:
    virtual ~WindowHandler() = default;
    // The window needs the pixels of `dirty`; the canvas is clipped to it.
    virtual void onPaint(Canvas& canvas, const Rect& dirty) = 0;
    virtual void onMouseDown(const MouseEvent&) {}
    virtual void onMouseUp(const MouseEvent&) {}
    virtual void onMouseMove(const MouseEvent&) {}
    // The second press of a double click, in place of its onMouseDown.
    virtual void onDoubleClick(const MouseEvent&) {}
    virtual void onMouseLeave() {}
    // The client area got a new size.
    virtual void onSize(Size) {}
    // The user or the desktop asked the window to close; true lets it close.
    virtual bool onCloseRequest() { return true; }
    // True when the key was used.
    virtual bool onKey(const KeyEvent&) { return false; }
};

// A window that lives inside a top-level window's child container (a browser
// view, an entry field). The platform's child views implement it.
class ChildWindow {
public:
    virtual ~ChildWindow() = default;
    // Client coordinates of the top-level window.
    virtual void setBounds(const Rect& bounds) = 0;
    virtual void setVisible(bool visible) = 0;
};

// An undecorated top-level window whose whole surface the program paints.
// There is no system border: the window rectangle and the client area are the
// same, and moving, sizing and maximising are the program's own work.
class Window {
public:
    virtual ~Window() = default;

    virtual void setHandler(WindowHandler* handler) = 0;

    virtual void setTitle(std::string_view title) = 0;
    // The window rectangle on the screen.
    virtual Rect frameRect() const = 0;
    virtual Size clientSize() const = 0;
    virtual void setFrameRect(const Rect& rect) = 0;
    virtual void move(Point topLeft) = 0;

    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool isVisible() const = 0;
    virtual void minimise() = 0;
    // Minimised by the user or the program (iconified).
    virtual bool isMinimised() const = 0;
    // Shows the window restored and in front of the others, with the focus.
    virtual void present() { show(); }

    // Asks for a paint of rect (client coordinates) soon.
    virtual void invalidate(const Rect& rect) = 0;
    // The pixels of the window that stay; nothing restores the full rectangle.
    virtual void setShape(const std::optional<Region>& shape) = 0;

    // While captured, the pointer's moves and its button release come to this
    // window wherever the pointer is.
    virtual void capturePointer() = 0;
    virtual void releasePointer() = 0;
    virtual void setCursor(Cursor cursor) = 0;

    // The part of the screen a maximised window may cover (panels left out), on
    // the monitor that shows most of this window.
    virtual Rect workArea() const = 0;

    // Puts a child into the window's child container (the child stays owned by its owner).
    virtual void addChild(ChildWindow& child) = 0;
    virtual void removeChild(ChildWindow& child) = 0;
};

// A thin outline on top of everything, showing where a window being moved or
// sized by the pointer will go.
class TrackingOutline {
public:
    virtual ~TrackingOutline() = default;
    // Screen coordinates.
    virtual void show(const Rect& rect) = 0;
    virtual void hide() = 0;
};

} // namespace tolva::platform
