#pragma once

#include <string_view>

namespace tolva {

// Which kind of browser asked for a new window.
enum class PopupRequester {
    Content,     // the content panel (100)
    PortalPanel, // the side, billboard and ticker panels (101, 102, 106)
    Hidden,      // the hidden panel (104)
    Popup,       // the view of a popup frame
};

// What the policy weighs, as the requesting frame sees it at the request.
struct PopupPolicyInput {
    PopupRequester requester = PopupRequester::Content;
    bool closing = false;
    bool blocker = false;
    bool firstNavigationDone = false;
    bool userGesture = false;
    // The page's focused element is a plugin, applet or frame: a click inside
    // one cannot be seen by the page hooks, so it counts as a gesture.
    bool pluginOrFrameFocused = false;
    // The distribution forbids new windows (settings field 5).
    bool newWindowsForbidden = false;
    bool maintenance = false;
};

enum class PopupVerdict {
    Open,
    // The popup blocker stopped it: the user is told in the status line.
    Blocked,
    // Refused for another reason (closing, forbidden, maintenance): silently.
    Refused,
};

// Whether a page's request for a new window opens one.
//
// A permitted request from the content panel or a popup view uses up the
// gesture that allowed it (one gesture opens one window) and counts as the
// frame's first navigation; the caller does both when the verdict is Open.
PopupVerdict decidePopup(const PopupPolicyInput& input);

// Whether window.open's features ask for a popup window (one without tool
// bar and menu bar, at the size it names): as browsers read them, any of
// "popup", neither "location" nor "toolbar", no "menubar", "resizable",
// "scrollbars" or "status". An empty text (a link's new window) asks for none.
bool popupWindowRequested(std::string_view features);

} // namespace tolva
