#pragma once

#include "platform/Geometry.h"

namespace tolva {

class ExternalObject;
class PanelOwner;

// The host side of the main frame's controls: how the frame customises them.
// A WebKit view has no border, no menus or tool bars of its own and no script
// error dialog, so what is left to decide is the context menu and window.external.
class site {
public:
    site(PanelOwner& owner, ExternalObject* external) : m_owner(owner), m_external(external) {}

    // The pointer asks for a context menu at a screen point. True: the host
    // handled it and no menu shows at all (over the billboard panel while the
    // skin shows it); false: the control shows its own menu.
    bool ShowContextMenu(Point screen) const;
    // The object page scripts reach as window.external; null until there is one.
    ExternalObject* GetExternal() const { return m_external; }

private:
    PanelOwner& m_owner;
    ExternalObject* m_external;
};

} // namespace tolva
