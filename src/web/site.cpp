/*
 * The control's own menu is suppressed only over the billboard area.
 */
#include "web/site.h"

#include "web/ContextMenuArea.h"
#include "web/PanelOwner.h"

namespace tolva {

bool site::ShowContextMenu(Point screen) const {
    return m_owner.contextMenuArea(screen) == kBillboardArea;
}

} // namespace tolva
