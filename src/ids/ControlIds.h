#pragma once

namespace tolva {

// The browser controls of the main frame's panels, as pages, the panels and
// the frame name them.
constexpr int kContentPanelId = 100;
constexpr int kSidePanelId = 101;
constexpr int kBillboardPanelId = 102;
constexpr int kHiddenPanelId = 104;
constexpr int kTickerPanelId = 106;

} // namespace tolva
