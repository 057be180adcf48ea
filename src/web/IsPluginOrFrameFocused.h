#pragma once

namespace tolva {

class CWebBrowser;

// True when the page's focused element is an embedded object, applet or frame:
// a click inside one of those cannot be seen by the page hooks, so the popup
// policy counts it as a user action. False without a document.
bool IsPluginOrFrameFocused(const CWebBrowser& browser);

} // namespace tolva
