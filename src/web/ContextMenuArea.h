#pragma once

#include "platform/Geometry.h"

#include <optional>

namespace tolva {

// Which part of the main frame a screen point lies in, for the context-menu rule.
constexpr int kNoArea = 0;
constexpr int kSidePanelArea = 1;
constexpr int kBillboardArea = 3;
constexpr int kContentArea = 4;

// The panels' client areas in screen coordinates; a panel without a window is absent.
struct ContextMenuAreas {
    Rect content;
    std::optional<Rect> side;
    std::optional<Rect> billboard;
    // The skin shows the billboard panel.
    bool billboardEnabled = false;
};

int ContextMenuArea(Point screen, const ContextMenuAreas& areas);

} // namespace tolva
