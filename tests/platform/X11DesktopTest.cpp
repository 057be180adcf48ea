// GoogleTest first: the X11 headers define macros (None, Bool) that clash with it.
#include <gtest/gtest.h>

#include "platform/linux/X11Desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using tolva::platform::X11Desktop;

namespace {

// A top-level window of "another program", on a connection of its own.
class ForeignProgram {
public:
    // Opens a display connection of its own, so the window belongs to a client other than the
    // X11Desktop under test. XSync makes the constructor wait until the server has applied the
    // name, class hint and protocols, so a search straight after construction can already find the
    // window.
    ForeignProgram(const char* title, const char* instance, const char* className) {
        m_display = XOpenDisplay(nullptr);
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 10, 10, 100, 80, 0, 0, 0);
        XStoreName(m_display, m_window, title);
        // XClassHint takes the instance name first and the class name second; the const_cast is
        // needed only because Xlib declares both fields as non-const char pointers.
        XClassHint hint{const_cast<char*>(instance), const_cast<char*>(className)};
        XSetClassHint(m_display, m_window, &hint);
        // Listing WM_DELETE_WINDOW in WM_PROTOCOLS makes the window accept a close request as a
        // client message, which is what the requestClose check below waits for.
        Atom deleteWindow = XInternAtom(m_display, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(m_display, m_window, &deleteWindow, 1);
        XMapWindow(m_display, m_window);
        XSync(m_display, False);
    }
    ~ForeignProgram() {
        // The window is destroyed while its connection is still open; closing the display first
        // would leave no connection to send the destroy request on.
        XDestroyWindow(m_display, m_window);
        XCloseDisplay(m_display);
    }
    Window window() const { return m_window; }

    // The next client message's type name and first value, waiting at most two seconds.
    std::pair<std::string, long> nextClientMessage() {
        // On timeout this returns an empty name and zero, so a test expecting a message fails
        // instead of hanging.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < deadline) {
            // Events other than ClientMessage, such as map or expose events, are read and thrown
            // away until a client message turns up.
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == ClientMessage) {
                    // XGetAtomName returns memory Xlib allocated, so it is copied into a
                    // std::string before XFree releases it.
                    char* name = XGetAtomName(m_display, event.xclient.message_type);
                    std::pair<std::string, long> result{name, event.xclient.data.l[0]};
                    XFree(name);
                    return result;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return {};
    }
    Atom atom(const char* name) { return XInternAtom(m_display, name, False); }

private:
    Display* m_display;
    Window m_window;
};

} // namespace

TEST(X11Desktop, FindsOtherProgramsWindowsByTitleAndClassAndSendsThemRequests) {
    // Without DISPLAY, neither XOpenDisplay in ForeignProgram nor X11Desktop has a server to
    // connect to.
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display";
    ForeignProgram dialer("Dialer \xC3\xA9", "dialer", "TfmLogon");
    ForeignProgram phone("Phone", "phone", "PagooPhoneClassWindow");
    X11Desktop desktop;
    ASSERT_TRUE(desktop.connected());

    EXPECT_EQ(desktop.findWindowByTitle("Dialer \xC3\xA9"), dialer.window());
    EXPECT_EQ(desktop.findWindowByClass("TfmLogon"), dialer.window());
    EXPECT_EQ(desktop.findWindowByClass("PagooPhoneClassWindow"), phone.window());
    EXPECT_EQ(desktop.findWindowByClass("TfmMain"), 0u);
    // A title search must match the whole title, so "Dialer" does not find "Dialer \xC3\xA9" and
    // the search returns 0.
    EXPECT_EQ(desktop.findWindowByTitle("Dialer"), 0u);
    EXPECT_FALSE(desktop.isMinimised(dialer.window()));

    desktop.requestClose(phone.window());
    auto close = phone.nextClientMessage();
    EXPECT_EQ(close.first, "WM_PROTOCOLS");
    // A close request arrives as a WM_PROTOCOLS message whose first long holds the
    // WM_DELETE_WINDOW atom, as ICCCM describes.
    EXPECT_EQ(static_cast<Atom>(close.second), phone.atom("WM_DELETE_WINDOW"));

    desktop.postMessage(dialer.window(), 2024);
    // postMessage sends its number as the first long of a client message whose type is the
    // _TOLVA_MESSAGE atom.
    EXPECT_EQ(dialer.nextClientMessage(), (std::pair<std::string, long>{"_TOLVA_MESSAGE", 2024}));
}
