#include "web/PopupPolicy.h"

namespace tolva {

PopupVerdict decidePopup(const PopupPolicyInput& in) {
    switch (in.requester) {
    case PopupRequester::PortalPanel:
        // The portal's own panels open what they ask for; no blocker applies.
        return PopupVerdict::Open;
    case PopupRequester::Hidden:
        // The click test does not apply: the hidden panel has no user.
        if (in.closing || in.newWindowsForbidden || in.maintenance)
            return PopupVerdict::Refused;
        return PopupVerdict::Open;
    case PopupRequester::Content:
    case PopupRequester::Popup:
        break;
    }
    // Until a page has loaded every request is the start page's own; after
    // that the blocker wants a click the hooks saw, or one inside a plugin.
    bool allowed = true;
    if (in.blocker && in.firstNavigationDone && !in.userGesture)
        allowed = in.pluginOrFrameFocused;
    if (in.closing)
        return PopupVerdict::Refused;
    if (in.requester == PopupRequester::Content && (in.newWindowsForbidden || in.maintenance))
        return PopupVerdict::Refused;
    return allowed ? PopupVerdict::Open : PopupVerdict::Blocked;
}

} // namespace tolva
