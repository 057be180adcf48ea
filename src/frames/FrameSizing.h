#pragma once

#include "frames/ToolbarArrangement.h"
#include "platform/Geometry.h"
#include "skin/SkinPackage.h"

#include <optional>

namespace tolva {

// A frame rectangle string placed in the client rectangle. The first anchor
// measures left (1), top (2) or both (3) back from the client's right and
// bottom edges; the second anchor 3 does so for right and bottom, any other
// second anchor keeps them as client coordinates.
Rect placeFrameRect(const FrameRect& spec, const Rect& client);

struct FrameSizingInput {
    Rect client;
    FrameRect content; // the layout set's content rectangle string
    bool sidePanelOpen = false;
    int sidePanelWidth = 0;
    ToolbarChoice toolbar = ToolbarChoice::None;
    // Laid-out rectangles of the chosen toolbar and of the "vsep" bar, present
    // only while that bar is visible.
    std::optional<Rect> toolbarRect;
    std::optional<Rect> vsepRect;
};

struct FrameSizing {
    Rect content;  // the content panel
    Rect sideArea; // the open side panel (empty when none is open)
    Rect splitter; // the 2 pixels between side panel and content
};

// Where the content panel and the side panel go:
//
//   first.left                      (first = the content rectangle string placed)
//   |<- side width ->|2|
//   +----------------+-+------------------------+  <- toolbar bottom (horizontal toolbar)
//   | side area      |s| content                |
//   +----------------+-+------------------------+  <- first.bottom
//
// Without an open side panel a visible vertical toolbar moves the content's
// left to the "vsep" bar's right (the toolbar's right without one), and a
// visible horizontal toolbar moves its top below the toolbar.
FrameSizing computeFrameSizing(const FrameSizingInput& input);

} // namespace tolva
