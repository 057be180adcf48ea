#pragma once

#include "platform/Window.h"
#include "platform/linux/CairoHandles.h"

#include <array>
#include <memory>

typedef union _GdkEvent GdkEvent;

typedef struct _GtkWidget GtkWidget;
typedef struct _GdkCursor GdkCursor;

namespace tolva::platform {

// A child that lives in a GtkTopWindow's container. Its widget is placed in
// the container when the window adopts it.
class GtkChild : public ChildWindow {
public:
    virtual GtkWidget* widget() = 0;
};

// Any GTK widget as a child window; keeps a reference to it.
class GtkWidgetChild : public GtkChild {
public:
    explicit GtkWidgetChild(GtkWidget* widget);
    ~GtkWidgetChild() override;
    GtkWidgetChild(const GtkWidgetChild&) = delete;
    GtkWidgetChild& operator=(const GtkWidgetChild&) = delete;

    GtkWidget* widget() override { return m_widget; }
    void setBounds(const Rect& bounds) override;
    void setVisible(bool visible) override;

private:
    GtkWidget* m_widget;
};

// The top-level window: an undecorated, app-paintable GtkWindow holding one
// GtkFixed for its children. The handler paints under the children.
class GtkTopWindow : public Window {
public:
    GtkTopWindow();
    ~GtkTopWindow() override;
    GtkTopWindow(const GtkTopWindow&) = delete;
    GtkTopWindow& operator=(const GtkTopWindow&) = delete;

    void setHandler(WindowHandler* handler) override { m_handler = handler; }
    void setTitle(std::string_view title) override;
    Rect frameRect() const override;
    Size clientSize() const override;
    void setFrameRect(const Rect& rect) override;
    void move(Point topLeft) override;
    void show() override;
    void present() override;
    void hide() override;
    bool isVisible() const override;
    void minimise() override;
    bool isMinimised() const override;
    void invalidate(const Rect& rect) override;
    void setShape(const std::optional<Region>& shape) override;
    void capturePointer() override;
    void releasePointer() override;
    void setCursor(Cursor cursor) override;
    Rect workArea() const override;
    void addChild(ChildWindow& child) override;
    void removeChild(ChildWindow& child) override;

    GtkWidget* widget() const { return m_window; }
    GtkWidget* container() const { return m_fixed; }
    // The last button press on the window (null before the first): a menu the
    // press opens later, from a posted message, grabs the pointer with it.
    GdkEvent* lastButtonPress() const { return m_lastPress.get(); }

private:
    struct Signals;
    struct EventRelease {
        void operator()(GdkEvent* e) const;
    };
    std::unique_ptr<GdkEvent, EventRelease> m_lastPress;

    GtkWidget* m_window;
    GtkWidget* m_fixed;
    WindowHandler* m_handler = nullptr;
    Size m_size;
    bool m_captured = false;
    Cursor m_cursor = Cursor::Arrow;
    std::array<GObjectPtr<GdkCursor>, 5> m_cursors;
};

// The tracking outline as a borderless popup window cut down to a 2-pixel frame.
class GtkTrackingOutline : public TrackingOutline {
public:
    GtkTrackingOutline();
    ~GtkTrackingOutline() override;
    GtkTrackingOutline(const GtkTrackingOutline&) = delete;
    GtkTrackingOutline& operator=(const GtkTrackingOutline&) = delete;

    void show(const Rect& rect) override;
    void hide() override;

private:
    GtkWidget* m_window;
    Rect m_shown;
};

} // namespace tolva::platform
