#pragma once

#include "skin/Rect.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tolva {

enum class BarType : int {
    Main = 1,             // "main" and the separators
    SingleRow = 2,        // "one"
    Field = 3,            // named fields ("url", "status", ...) and plain bars
    Panel = 4,            // "web", "fav", "hist"
    AlternateToolbar = 5, // "maxix", "maxiy"
};

enum class PanelKind : int { None = 0, Favourites = 1, History = 2, Web = 3 };

// Widens a bar by the part of the client width that lies between from and to.
struct StretchRange {
    int from = 0;
    int to = 0;
};

// One bar record of the layout description; index 0 is the root bar.
struct SkinBar {
    bool created = false; // described by a bar record or used by an element (the root always)
    bool visible = true;
    BarType type = BarType::Main;
    PanelKind panel = PanelKind::None;
    int spacing = -1; // gap between flowing elements; -1: elements keep their own positions
    bool plus = false;
    int anchor1 = 0; // of (left, top): 0 top-left, 1 from right, 2 from bottom, 3 from bottom-right
    int anchor2 = 0; // of (right, bottom)
    bool flows = true;
    Rect rect;
    std::array<StretchRange, 3> stretch{};
    bool hasColour = false;
    uint32_t colour = 0;
    uint32_t separatorColour = 0; // "hsep" bars: the package's colour 1130
    int widthThreshold = 0;       // the bar's third string: width threshold and clip width
    int clipWidth = 0;
    std::vector<int> elements; // element indexes in record order
    bool hasMore = false;
    bool moreAlwaysShown = false;
    int lastMarked = -1;
    int firstOverflow = -1; // set by the layout pass
};

} // namespace tolva
