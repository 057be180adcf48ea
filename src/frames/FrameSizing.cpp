/*
 * Places the skin's content rectangle in the client area, then takes the side panel, its splitter
 * and the toolbar's space out of it. placeFrameRect resolves the anchors, and computeFrameSizing
 * starts from its result as the content rectangle.
 */
#include "frames/FrameSizing.h"

namespace tolva {

Rect placeFrameRect(const FrameRect& spec, const Rect& client) {
    Rect r = spec.rect;
    if (spec.anchor1 == 1 || spec.anchor1 == 3)
        r.left = client.right - spec.rect.left;
    if (spec.anchor1 == 2 || spec.anchor1 == 3)
        r.top = client.bottom - spec.rect.top;
    if (spec.anchor2 == 3) {
        r.right = client.right - spec.rect.right;
        r.bottom = client.bottom - spec.rect.bottom;
    }
    return r;
}

FrameSizing computeFrameSizing(const FrameSizingInput& input) {
    FrameSizing result;
    const Rect first = placeFrameRect(input.content, input.client);
    Rect content = first;
    // A toolbar choice counts only when that bar's rectangle is present.
    const bool horizontal = input.toolbar == ToolbarChoice::Horizontal && input.toolbarRect;
    const bool vertical = input.toolbar == ToolbarChoice::Vertical && input.toolbarRect;
    if (input.sidePanelOpen) {
        // For example, with first.left 0 and a width of 180, the side area spans 0 to 180, the
        // splitter 180 to 182, and the content starts at 182.
        content.left = first.left + input.sidePanelWidth + 2;
        // Only a toolbar across the top pushes the panels down: the vertical
        // toolbar reaches the bottom of the window and would leave no room.
        if (horizontal)
            content.top = input.toolbarRect->bottom;
        result.sideArea = {first.left, content.top, first.left + input.sidePanelWidth, content.bottom};
        result.splitter = {content.left - 2, content.top, content.left, content.bottom};
    } else if (vertical) {
        // Only reached with no side panel open. An open side panel takes precedence, so a vertical
        // toolbar then leaves the content's left as the side panel set it.
        content.left = input.vsepRect ? input.vsepRect->right : input.toolbarRect->right;
    } else if (horizontal) {
        content.top = input.toolbarRect->bottom;
    }
    result.content = content;
    return result;
}

} // namespace tolva
