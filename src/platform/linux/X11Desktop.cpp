/*
 * Finds and drives other programs' top-level windows on an X11 display through one connection
 * opened at construction. A search walks the window tree breadth first from the root and matches
 * each window by title (the UTF-8 _NET_WM_NAME, else WM_NAME) or by class hint. The other methods
 * send EWMH or ICCCM client messages, or map and raise windows directly. Each method does nothing,
 * or answers 0 or false, when the display could not be opened or the window is 0, and the requests
 * that send something are flushed so they leave at once.
 */
#include "platform/linux/X11Desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <functional>
#include <string>

namespace tolva::platform {

// Owns the display, which is closed when the desktop is destroyed; atom creates the named atom
// when the server does not have it yet (only_if_exists is False).
struct X11Desktop::Connection {
    Display* display = nullptr;
    ~Connection() {
        if (display)
            XCloseDisplay(display);
    }
    Atom atom(const char* name) const { return XInternAtom(display, name, False); }
};

namespace {

// A managed window lies inside its frame, itself a child of the root; deeper
// windows are parts of other windows, never top-level ones.
constexpr int kSearchDepth = 3;

// Frees memory that Xlib returned, skipping null, so replies can be held in unique_ptr.
struct XFreeDeleter {
    void operator()(void* p) const {
        if (p)
            XFree(p);
    }
};

// The length 1024 counts 32-bit units, so up to 4096 bytes of _NET_WM_NAME are read. A name of
// another type or format falls back to WM_NAME through XFetchName, and a window with neither has
// an empty title.
std::string windowTitle(Display* display, Window window, Atom netWmName, Atom utf8) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, netWmName, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        std::unique_ptr<unsigned char, XFreeDeleter> owned(data);
        if (type == utf8 && format == 8)
            return std::string(reinterpret_cast<char*>(data), count);
    }
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        std::unique_ptr<char, XFreeDeleter> owned(name);
        return name;
    }
    return {};
}

// Matches either half of WM_CLASS, the instance name or the class, exactly and with case; both
// strings are freed whichever way it answers.
bool hasClass(Display* display, Window window, std::string_view wanted) {
    XClassHint hint{};
    if (!XGetClassHint(display, window, &hint))
        return false;
    std::unique_ptr<char, XFreeDeleter> name(hint.res_name), cls(hint.res_class);
    return (hint.res_name && wanted == hint.res_name) || (hint.res_class && wanted == hint.res_class);
}

// Calls match on the windows below root, breadth first, until it says yes.
Window findWindow(Display* display, const std::function<bool(Window)>& match) {
    // Depth 0 tests the root's children, depth 1 their children and depth 2 the level below, so a
    // managed window inside its frame is found at depth 1. Within a level, children come in
    // XQueryTree's bottom-to-top stacking order, and a window that vanished between queries is
    // skipped.
    std::vector<Window> level{DefaultRootWindow(display)};
    for (int depth = 0; depth < kSearchDepth && !level.empty(); ++depth) {
        std::vector<Window> next;
        for (Window parent : level) {
            Window root = 0, parentOut = 0, *children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(display, parent, &root, &parentOut, &children, &count))
                continue;
            std::unique_ptr<Window, XFreeDeleter> owned(children);
            for (unsigned i = 0; i < count; ++i) {
                if (match(children[i]))
                    return children[i];
                next.push_back(children[i]);
            }
        }
        level = std::move(next);
    }
    return 0;
}

// Format 32 fills data.l, and values not given stay zero. A message for the root is sent with the
// substructure masks, as EWMH asks of requests to a window manager; one for the window itself is
// sent with no mask, which X delivers to the client that created the window.
void sendClientMessage(Display* display, Window window, Atom type, std::initializer_list<long> data,
                       bool toRoot) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    int i = 0;
    for (long value : data)
        event.xclient.data.l[i++] = value;
    Window target = toRoot ? DefaultRootWindow(display) : window;
    long mask = toRoot ? SubstructureRedirectMask | SubstructureNotifyMask : NoEventMask;
    XSendEvent(display, target, False, mask, &event);
}

} // namespace

X11Desktop::X11Desktop() : m_connection(std::make_unique<Connection>()) {
    m_connection->display = XOpenDisplay(nullptr);
}

X11Desktop::~X11Desktop() = default;

bool X11Desktop::connected() const {
    return m_connection->display != nullptr;
}

ForeignWindow X11Desktop::findWindowByTitle(std::string_view title) {
    Display* display = m_connection->display;
    if (!display || title.empty())
        return 0;
    Atom netWmName = m_connection->atom("_NET_WM_NAME"), utf8 = m_connection->atom("UTF8_STRING");
    return findWindow(display, [&](Window w) { return windowTitle(display, w, netWmName, utf8) == title; });
}

ForeignWindow X11Desktop::findWindowByClass(std::string_view className) {
    Display* display = m_connection->display;
    if (!display || className.empty())
        return 0;
    return findWindow(display, [&](Window w) { return hasClass(display, w, className); });
}

bool X11Desktop::isMinimised(ForeignWindow window) {
    Display* display = m_connection->display;
    if (!display || !window)
        return false;
    Atom wmState = m_connection->atom("WM_STATE");
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, wmState, 0, 2, False, wmState, &type, &format, &count, &after,
                           &data) != Success ||
        !data)
        return false;
    std::unique_ptr<unsigned char, XFreeDeleter> owned(data);
    // Xlib hands back format-32 data as longs whatever the server's width, so the first long is
    // the state. A window without WM_STATE, such as an unmanaged one, counts as not minimised.
    return count > 0 && format == 32 && reinterpret_cast<long*>(data)[0] == IconicState;
}

void X11Desktop::restore(ForeignWindow window) {
    Display* display = m_connection->display;
    if (!display || !window)
        return;
    // Mapping shows a withdrawn or iconified window and raises it before bringToFront asks for
    // activation.
    XMapRaised(display, window);
    bringToFront(window);
}

void X11Desktop::bringToFront(ForeignWindow window) {
    Display* display = m_connection->display;
    if (!display || !window)
        return;
    // A window manager activates on this request (source 2: a pager-like tool,
    // which it honours); without one, raising the window is all there is.
    sendClientMessage(display, window, m_connection->atom("_NET_ACTIVE_WINDOW"), {2, CurrentTime, 0}, true);
    XRaiseWindow(display, window);
    XFlush(display);
}

void X11Desktop::requestClose(ForeignWindow window) {
    Display* display = m_connection->display;
    if (!display || !window)
        return;
    // The ICCCM close request, WM_PROTOCOLS carrying WM_DELETE_WINDOW, goes to the window itself;
    // the program may ignore it or ask its user first.
    sendClientMessage(display, window, m_connection->atom("WM_PROTOCOLS"),
                      {static_cast<long>(m_connection->atom("WM_DELETE_WINDOW")), CurrentTime}, false);
    XFlush(display);
}

void X11Desktop::postMessage(ForeignWindow window, uint32_t message) {
    Display* display = m_connection->display;
    if (!display || !window)
        return;
    // The message number travels in the first data word under the _TOLVA_MESSAGE atom, so the
    // receiving side must look for that atom to read it.
    sendClientMessage(display, window, m_connection->atom("_TOLVA_MESSAGE"),
                      {static_cast<long>(message), 0, 0}, false);
    XFlush(display);
}

} // namespace tolva::platform
