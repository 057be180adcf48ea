#pragma once

#include "ids/ControlIds.h"

#include <array>

namespace tolva {

// The browser panels of the main frame, in the order the frame makes them.
// The 20 extra pixels push a panel's scroll bars outside its visible area, so
// only the content panel shows scroll bars.
struct PanelSpec {
    int controlId;
    int extraWidth;
    int extraHeight;
    bool visibleAtCreation;
};

constexpr std::array<PanelSpec, 5> kMainFramePanels = {{
    {kContentPanelId, 0, 0, true},
    {kSidePanelId, 20, 20, false},
    {kBillboardPanelId, 20, 20, true},
    {kTickerPanelId, 20, 20, true},
    {kHiddenPanelId, 20, 20, false},
}};

} // namespace tolva
