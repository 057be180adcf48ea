/*
 * Sorts a screen point into a panel. Content is tested first, so it wins where rectangles overlap,
 * and the billboard counts only when enabled.
 */
#include "web/ContextMenuArea.h"

namespace tolva {

int ContextMenuArea(Point screen, const ContextMenuAreas& areas) {
    if (contains(areas.content, screen))
        return kContentArea;
    if (areas.side && contains(*areas.side, screen))
        return kSidePanelArea;
    if (areas.billboardEnabled && areas.billboard && contains(*areas.billboard, screen))
        return kBillboardArea;
    return kNoArea;
}

} // namespace tolva
