/*
 * Adapts a GTK top-level window to the platform's Window interface. The window is an undecorated,
 * app-paintable GtkWindow holding one GtkFixed for child widgets, and its draw, pointer, key,
 * configure and close signals become calls on the WindowHandler set on it. The Signals handlers
 * get the GtkTopWindow back from the user-data pointer, so the constructor connects them with this
 * and the destructor disconnects them before destroying the widget. Cursors are made on first use
 * for each Cursor value and then cached; shaping, pointer grabs and work-area queries go straight
 * to GDK. GtkWidgetChild wraps any widget as a child window, and GtkTrackingOutline cuts a popup
 * window down to a grey frame.
 */
#include "platform/linux/GtkTopWindow.h"

#include "platform/linux/CairoCanvas.h"

#include <gtk/gtk.h>

#include <vector>

namespace tolva::platform {

namespace {

// GDK_MOD1_MASK is read as Alt; any other bits of the state, such as held mouse buttons, are
// dropped.
unsigned modifiersOf(guint state) {
    unsigned modifiers = 0;
    if (state & GDK_SHIFT_MASK)
        modifiers |= Modifier::Shift;
    if (state & GDK_CONTROL_MASK)
        modifiers |= Modifier::Control;
    if (state & GDK_MOD1_MASK)
        modifiers |= Modifier::Alt;
    return modifiers;
}

// Only 2 and 3 are told apart, so 1, the 0 that motion events pass, and extra buttons such as 8
// all come out as Left.
MouseButton buttonOf(guint button) {
    switch (button) {
    case 2:
        return MouseButton::Middle;
    case 3:
        return MouseButton::Right;
    default:
        return MouseButton::Left;
    }
}

// Each left/top/right/bottom rect becomes cairo's x/y/width/height; an empty Region gives zero
// rectangles and so an empty cairo region.
CairoRegionPtr cairoRegionOf(const Region& region) {
    std::vector<cairo_rectangle_int_t> rects;
    rects.reserve(region.rects().size());
    for (const Rect& r : region.rects())
        rects.push_back({r.left, r.top, r.width(), r.height()});
    return CairoRegionPtr(cairo_region_create_rectangles(rects.data(), static_cast<int>(rects.size())));
}

// The themed cursor name, and the older GDK cursor type used when the theme has no cursor by that
// name.
struct CursorName {
    const char* name;
    GdkCursorType fallback;
};
// Indexed by Cursor.
constexpr std::array<CursorName, 5> kCursorNames = {{{"default", GDK_LEFT_PTR},
                                                     {"pointer", GDK_HAND2},
                                                     {"ns-resize", GDK_SB_V_DOUBLE_ARROW},
                                                     {"ew-resize", GDK_SB_H_DOUBLE_ARROW},
                                                     {"nwse-resize", GDK_BOTTOM_RIGHT_CORNER}}};
// setCursor indexes both this table and m_cursors by the Cursor value, so a Cursor added after
// SizeNWSE without an entry here stops the build.
static_assert(static_cast<size_t>(Cursor::SizeNWSE) + 1 == kCursorNames.size());

} // namespace

// The GTK signal handlers, each named after its signal.
struct GtkTopWindow::Signals {
    // Every handler is connected with the GtkTopWindow as its user data.
    static GtkTopWindow* self(gpointer data) { return static_cast<GtkTopWindow*>(data); }

    static MouseEvent mouseEvent(GtkTopWindow* w, double rootX, double rootY, guint button, guint state) {
        // Events may come through a child's GDK window; the root position and
        // the top-level's origin give client coordinates in every case.
        int originX = 0;
        int originY = 0;
        if (GdkWindow* gdkWindow = gtk_widget_get_window(w->m_window))
            gdk_window_get_origin(gdkWindow, &originX, &originY);
        MouseEvent event;
        event.screen = {static_cast<int>(rootX), static_cast<int>(rootY)};
        // Example: a press at root (500, 300) on a window whose origin is (450, 200) gives pos
        // (50, 100); before the window has a GDK window the origin stays (0, 0) and pos equals
        // screen.
        event.pos = {event.screen.x - originX, event.screen.y - originY};
        event.button = buttonOf(button);
        event.modifiers = modifiersOf(state);
        return event;
    }

    // Without a handler, or when the clip holds nothing, nothing is painted; the clip becomes a
    // Rect with right = x + width and bottom = y + height.
    static gboolean draw(GtkWidget*, cairo_t* cr, gpointer data) {
        GtkTopWindow* w = self(data);
        GdkRectangle clip;
        if (!w->m_handler || !gdk_cairo_get_clip_rectangle(cr, &clip))
            return FALSE;
        // The save/restore pair keeps any state the canvas leaves on the context from reaching the
        // children's drawing.
        cairo_save(cr);
        {
            Size size{gtk_widget_get_allocated_width(w->m_window),
                      gtk_widget_get_allocated_height(w->m_window)};
            // The canvas sits in its own block so it is gone before cairo_restore runs.
            CairoCanvas canvas(cr, size);
            w->m_handler->onPaint(canvas, {clip.x, clip.y, clip.x + clip.width, clip.y + clip.height});
        }
        cairo_restore(cr);
        return FALSE; // the container draws the children on top
    }

    // Every press, single or double, is kept as m_lastPress, and TRUE stops GTK handling the press
    // any further.
    static gboolean buttonPressEvent(GtkWidget*, GdkEventButton* e, gpointer data) {
        GtkTopWindow* w = self(data);
        if (!w->m_handler)
            return FALSE;
        MouseEvent event = mouseEvent(w, e->x_root, e->y_root, e->button, e->state);
        // The copy outlives this handler, since GTK owns e; reset frees the previous copy.
        w->m_lastPress.reset(gdk_event_copy(reinterpret_cast<GdkEvent*>(e)));
        if (e->type == GDK_BUTTON_PRESS) {
            // GDK queues the double click right behind the second press; that
            // press is the double click, as on other window systems, and is not
            // also reported as a press.
            if (GdkEvent* next = gdk_event_peek()) {
                // The peeked event is a copy and must be freed. Example: a double click arrives as
                // press, press, 2BUTTON_PRESS; the first press goes to onMouseDown, the second is
                // dropped because the 2BUTTON_PRESS is next, and that one goes to onDoubleClick. A
                // GDK_3BUTTON_PRESS matches neither branch and is only recorded.
                bool doubleClick = next->type == GDK_2BUTTON_PRESS && next->button.button == e->button;
                gdk_event_free(next);
                if (doubleClick)
                    return TRUE;
            }
            w->m_handler->onMouseDown(event);
        } else if (e->type == GDK_2BUTTON_PRESS) {
            w->m_handler->onDoubleClick(event);
        }
        return TRUE;
    }

    // Releases are reported whether or not the pointer is captured.
    static gboolean buttonReleaseEvent(GtkWidget*, GdkEventButton* e, gpointer data) {
        GtkTopWindow* w = self(data);
        if (w->m_handler)
            w->m_handler->onMouseUp(mouseEvent(w, e->x_root, e->y_root, e->button, e->state));
        return TRUE;
    }

    // Motion passes button 0, which buttonOf reports as Left.
    static gboolean motionNotifyEvent(GtkWidget*, GdkEventMotion* e, gpointer data) {
        GtkTopWindow* w = self(data);
        if (w->m_handler)
            w->m_handler->onMouseMove(mouseEvent(w, e->x_root, e->y_root, 0, e->state));
        return TRUE;
    }

    static gboolean leaveNotifyEvent(GtkWidget*, GdkEventCrossing* e, gpointer data) {
        GtkTopWindow* w = self(data);
        // Crossings caused by grabs are not the pointer leaving.
        if (w->m_handler && e->mode == GDK_CROSSING_NORMAL)
            w->m_handler->onMouseLeave();
        // FALSE lets the crossing go on to GTK.
        return FALSE;
    }

    // onSize runs only when the width or height changes, so a plain move does not call it; FALSE
    // leaves GTK's own configure handling in place.
    static gboolean configureEvent(GtkWidget*, GdkEventConfigure* e, gpointer data) {
        GtkTopWindow* w = self(data);
        Size size{e->width, e->height};
        if (size != w->m_size) {
            w->m_size = size;
            if (w->m_handler)
                w->m_handler->onSize(size);
        }
        return FALSE;
    }

    static gboolean deleteEvent(GtkWidget*, GdkEvent*, gpointer data) {
        GtkTopWindow* w = self(data);
        // TRUE keeps the window open, so the close goes ahead when there is no handler or when
        // onCloseRequest agrees.
        return w->m_handler && !w->m_handler->onCloseRequest();
    }

    static gboolean keyPressEvent(GtkWidget*, GdkEventKey* e, gpointer data) {
        GtkTopWindow* w = self(data);
        if (!w->m_handler)
            return FALSE;
        KeyEvent event;
        event.key = e->keyval;
        event.modifiers = modifiersOf(e->state);
        // Only code points from 0x20 up become text; keys such as Enter, Tab or arrows map below
        // that or to 0 and leave text empty. The UTF-8 bytes are not null-terminated, so the
        // returned length is used.
        if (gunichar c = gdk_keyval_to_unicode(e->keyval); c >= 0x20) {
            char utf8[8];
            int length = g_unichar_to_utf8(c, utf8);
            event.text.assign(utf8, static_cast<size_t>(length));
        }
        // The handler's answer decides whether GTK also handles the key.
        return w->m_handler->onKey(event);
    }

    // A cursor set before the window had a GDK window was only remembered in m_cursor; it is
    // applied now.
    static void realize(GtkWidget*, gpointer data) {
        GtkTopWindow* w = self(data);
        w->setCursor(w->m_cursor);
    }
};

// Deleter for m_lastPress.
void GtkTopWindow::EventRelease::operator()(GdkEvent* e) const {
    gdk_event_free(e);
}

GtkTopWindow::GtkTopWindow() : m_window(gtk_window_new(GTK_WINDOW_TOPLEVEL)), m_fixed(gtk_fixed_new()) {
    // GTK owns top-levels; our own reference keeps the object valid until we destroy it.
    g_object_ref_sink(m_window);
    // With no window-manager decorations, everything inside the window is drawn by the handler or
    // the children.
    gtk_window_set_decorated(GTK_WINDOW(m_window), FALSE);
    // App-paintable: GTK skips painting the theme background, so what the draw handler paints is
    // what shows.
    gtk_widget_set_app_paintable(m_window, TRUE);
    // GDK delivers only the events asked for; GDK_STRUCTURE_MASK brings the configure events that
    // drive onSize.
    gtk_widget_add_events(m_window, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                        GDK_POINTER_MOTION_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_KEY_PRESS_MASK |
                                        GDK_STRUCTURE_MASK);
    gtk_container_add(GTK_CONTAINER(m_window), m_fixed);
    gtk_widget_show(m_fixed);

    g_signal_connect(m_window, "draw", G_CALLBACK(Signals::draw), this);
    g_signal_connect(m_window, "button-press-event", G_CALLBACK(Signals::buttonPressEvent), this);
    g_signal_connect(m_window, "button-release-event", G_CALLBACK(Signals::buttonReleaseEvent), this);
    g_signal_connect(m_window, "motion-notify-event", G_CALLBACK(Signals::motionNotifyEvent), this);
    g_signal_connect(m_window, "leave-notify-event", G_CALLBACK(Signals::leaveNotifyEvent), this);
    g_signal_connect(m_window, "configure-event", G_CALLBACK(Signals::configureEvent), this);
    g_signal_connect(m_window, "delete-event", G_CALLBACK(Signals::deleteEvent), this);
    g_signal_connect(m_window, "key-press-event", G_CALLBACK(Signals::keyPressEvent), this);
    g_signal_connect(m_window, "realize", G_CALLBACK(Signals::realize), this);
}

// A grab is dropped while the GDK window still exists, and the handlers are disconnected so
// signals raised during destruction cannot reach this object; the last unref drops the reference
// the constructor took.
GtkTopWindow::~GtkTopWindow() {
    releasePointer();
    g_signal_handlers_disconnect_by_data(m_window, this);
    gtk_widget_destroy(m_window);
    g_object_unref(m_window);
}

void GtkTopWindow::setTitle(std::string_view title) {
    gtk_window_set_title(GTK_WINDOW(m_window), std::string(title).c_str());
}

// The size comes from gtk_window_get_size, the same call clientSize uses, so both report one size.
Rect GtkTopWindow::frameRect() const {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    gtk_window_get_position(GTK_WINDOW(m_window), &x, &y);
    gtk_window_get_size(GTK_WINDOW(m_window), &width, &height);
    return {x, y, x + width, y + height};
}

Size GtkTopWindow::clientSize() const {
    int width = 0;
    int height = 0;
    gtk_window_get_size(GTK_WINDOW(m_window), &width, &height);
    return {width, height};
}

// gtk_window_resize takes only positive sizes, so an empty or inverted rect becomes 1 by 1.
void GtkTopWindow::setFrameRect(const Rect& rect) {
    gtk_window_move(GTK_WINDOW(m_window), rect.left, rect.top);
    gtk_window_resize(GTK_WINDOW(m_window), std::max(1, rect.width()), std::max(1, rect.height()));
}

void GtkTopWindow::move(Point topLeft) {
    gtk_window_move(GTK_WINDOW(m_window), topLeft.x, topLeft.y);
}

void GtkTopWindow::show() {
    gtk_widget_show(m_window);
}

// Deiconifying first brings a minimised window back before present raises and focuses it.
void GtkTopWindow::present() {
    gtk_window_deiconify(GTK_WINDOW(m_window));
    gtk_window_present(GTK_WINDOW(m_window));
}

void GtkTopWindow::hide() {
    gtk_widget_hide(m_window);
}

bool GtkTopWindow::isVisible() const {
    return gtk_widget_get_visible(m_window);
}

void GtkTopWindow::minimise() {
    gtk_window_iconify(GTK_WINDOW(m_window));
}

// False before the window is realised, when it has no GDK window.
bool GtkTopWindow::isMinimised() const {
    GdkWindow* window = gtk_widget_get_window(m_window);
    return window && (gdk_window_get_state(window) & GDK_WINDOW_STATE_ICONIFIED);
}

// Empty rects queue nothing.
void GtkTopWindow::invalidate(const Rect& rect) {
    if (!isEmpty(rect))
        gtk_widget_queue_draw_area(m_window, rect.left, rect.top, rect.width(), rect.height());
}

// No shape takes away any previous one, leaving the whole rectangle.
void GtkTopWindow::setShape(const std::optional<Region>& shape) {
    if (!shape) {
        gtk_widget_shape_combine_region(m_window, nullptr);
    } else {
        CairoRegionPtr region = cairoRegionOf(*shape);
        gtk_widget_shape_combine_region(m_window, region.get());
    }
    // GDK hands a top-level's shape to the X server when it next processes
    // updates; a shape set while painting would otherwise wait for some later
    // paint. A one-pixel update brings that about now.
    gtk_widget_queue_draw_area(m_window, 0, 0, 1, 1);
}

// Does nothing before the window is realised or while a grab is held; m_captured is true only
// after a grab that succeeded.
void GtkTopWindow::capturePointer() {
    GdkWindow* gdkWindow = gtk_widget_get_window(m_window);
    if (!gdkWindow || m_captured)
        return;
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(m_window));
    // Without the grab the button held down still keeps the pointer's events
    // coming here, so a refused grab is no failure.
    m_captured = gdk_seat_grab(seat, gdkWindow, GDK_SEAT_CAPABILITY_ALL_POINTING, FALSE, nullptr, nullptr,
                               nullptr, nullptr) == GDK_GRAB_SUCCESS;
}

// Ungrabs only when capturePointer's grab succeeded.
void GtkTopWindow::releasePointer() {
    if (!m_captured)
        return;
    m_captured = false;
    gdk_seat_ungrab(gdk_display_get_default_seat(gtk_widget_get_display(m_window)));
}

// Example: the first setCursor(Cursor::SizeNWSE) looks up "nwse-resize", falls back to
// GDK_BOTTOM_RIGHT_CORNER when the theme lacks it, and caches the result in slot 4 for later
// calls.
void GtkTopWindow::setCursor(Cursor cursor) {
    m_cursor = cursor;
    GdkWindow* gdkWindow = gtk_widget_get_window(m_window);
    if (!gdkWindow)
        return; // set on realize
    auto& slot = m_cursors[static_cast<size_t>(cursor)];
    if (!slot) {
        GdkDisplay* display = gtk_widget_get_display(m_window);
        const CursorName& name = kCursorNames[static_cast<size_t>(cursor)];
        GdkCursor* made = gdk_cursor_new_from_name(display, name.name);
        if (!made)
            made = gdk_cursor_new_for_display(display, name.fallback);
        slot.reset(made);
    }
    // Setting the cursor is skipped when it is already the window's cursor.
    if (gdk_window_get_cursor(gdkWindow) != slot.get())
        gdk_window_set_cursor(gdkWindow, slot.get());
}

// Tries the window's monitor, then the primary, then the first; a display with no monitor gives an
// empty Rect.
Rect GtkTopWindow::workArea() const {
    GdkDisplay* display = gtk_widget_get_display(m_window);
    GdkMonitor* monitor = nullptr;
    if (GdkWindow* gdkWindow = gtk_widget_get_window(m_window))
        monitor = gdk_display_get_monitor_at_window(display, gdkWindow);
    if (!monitor)
        monitor = gdk_display_get_primary_monitor(display);
    if (!monitor)
        monitor = gdk_display_get_monitor(display, 0);
    if (!monitor)
        return {};
    GdkRectangle area;
    gdk_monitor_get_workarea(monitor, &area);
    return {area.x, area.y, area.x + area.width, area.y + area.height};
}

// Only GtkChild widgets that have no parent yet are added, so a second add does nothing; the child
// starts at (0, 0) until setBounds moves it.
void GtkTopWindow::addChild(ChildWindow& child) {
    auto* gtkChild = dynamic_cast<GtkChild*>(&child);
    if (!gtkChild || gtk_widget_get_parent(gtkChild->widget()))
        return;
    gtk_fixed_put(GTK_FIXED(m_fixed), gtkChild->widget(), 0, 0);
}

// Removes the widget only when it sits in this window's container.
void GtkTopWindow::removeChild(ChildWindow& child) {
    auto* gtkChild = dynamic_cast<GtkChild*>(&child);
    if (gtkChild && gtk_widget_get_parent(gtkChild->widget()) == m_fixed)
        gtk_container_remove(GTK_CONTAINER(m_fixed), gtkChild->widget());
}

// Sinks a floating reference or adds one, so the widget survives being taken out of its container.
GtkWidgetChild::GtkWidgetChild(GtkWidget* widget) : m_widget(widget) {
    g_object_ref_sink(m_widget);
}

GtkWidgetChild::~GtkWidgetChild() {
    if (GtkWidget* parent = gtk_widget_get_parent(m_widget))
        gtk_container_remove(GTK_CONTAINER(parent), m_widget);
    g_object_unref(m_widget);
}

void GtkWidgetChild::setBounds(const Rect& bounds) {
    // Moving happens only inside a GtkFixed, but the size request is set in every case, with
    // negative sizes taken as 0.
    if (GtkWidget* parent = gtk_widget_get_parent(m_widget); parent && GTK_IS_FIXED(parent))
        gtk_fixed_move(GTK_FIXED(parent), m_widget, bounds.left, bounds.top);
    gtk_widget_set_size_request(m_widget, std::max(0, bounds.width()), std::max(0, bounds.height()));
}

void GtkWidgetChild::setVisible(bool visible) {
    gtk_widget_set_visible(m_widget, visible);
}

namespace {

// Frame width in pixels.
constexpr int kOutlineThickness = 2;

// Paints the whole window grey; the shape set in show leaves only the frame visible.
gboolean drawOutline(GtkWidget*, cairo_t* cr, gpointer) {
    cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
    cairo_paint(cr);
    return TRUE;
}

} // namespace

// A popup window, so the window manager neither decorates nor places it.
GtkTrackingOutline::GtkTrackingOutline() : m_window(gtk_window_new(GTK_WINDOW_POPUP)) {
    g_object_ref_sink(m_window);
    gtk_widget_set_app_paintable(m_window, TRUE);
    g_signal_connect(m_window, "draw", G_CALLBACK(drawOutline), nullptr);
    // The outline never takes the pointer: the window being tracked holds it.
    CairoRegionPtr none(cairo_region_create());
    gtk_widget_input_shape_combine_region(m_window, none.get());
}

GtkTrackingOutline::~GtkTrackingOutline() {
    gtk_widget_destroy(m_window);
    g_object_unref(m_window);
}

// Example: a 100 by 50 rect keeps (0, 0, 100, 50) minus (2, 2, 98, 48), a 2-pixel border; the
// window is moved, resized and shaped before it is shown. A repeat of the shown rect while visible
// does nothing.
void GtkTrackingOutline::show(const Rect& rect) {
    if (rect == m_shown && gtk_widget_get_visible(m_window))
        return;
    m_shown = rect;
    int width = std::max(1, rect.width());
    int height = std::max(1, rect.height());
    Region frame({0, 0, width, height});
    frame.subtract(
        {kOutlineThickness, kOutlineThickness, width - kOutlineThickness, height - kOutlineThickness});
    CairoRegionPtr shape = cairoRegionOf(frame);
    gtk_window_move(GTK_WINDOW(m_window), rect.left, rect.top);
    gtk_window_resize(GTK_WINDOW(m_window), width, height);
    gtk_widget_shape_combine_region(m_window, shape.get());
    gtk_widget_show(m_window);
}

// Clearing m_shown makes the next show apply position, size and shape again.
void GtkTrackingOutline::hide() {
    gtk_widget_hide(m_window);
    m_shown = {};
}

} // namespace tolva::platform
