/*
 * Finds the dialer's main or sign-on window on the desktop, wakes or restores it, and raises
 * whichever window was found.
 */
#include "platform/CompanionWindows.h"

namespace tolva::platform {

ForeignWindow bringDialerForward(Desktop& desktop, uint32_t wakeMessage) {
    ForeignWindow window = desktop.findWindowByClass(kDialerMainClass);
    if (window) {
        if (desktop.isMinimised(window))
            desktop.restore(window);
        else
            desktop.postMessage(window, wakeMessage);
    } else if ((window = desktop.findWindowByClass(kDialerLogonClass))) {
        desktop.restore(window);
    }
    // Still 0 when neither class has a window, so nothing is raised.
    if (window)
        desktop.bringToFront(window);
    return window;
}

} // namespace tolva::platform
