#pragma once

namespace tolva {

// The browser controls of the main frame's panels, as pages, the panels and
// the frame name them.
constexpr int kContentPanelId = 100;
constexpr int kSidePanelId = 101;
constexpr int kBillboardPanelId = 102;
constexpr int kHiddenPanelId = 104;
constexpr int kTickerPanelId = 106;

// The progress bar of the update progress dialog, fed by kUpdateProgress.
constexpr int kUpdateProgressBar = 9010;

} // namespace tolva
