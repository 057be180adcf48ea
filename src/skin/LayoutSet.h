#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tolva {

enum class LayoutSetId { Mode0Large, Mode0Small, Mode1, Mode2, PopupFull, PopupBare };

// Where a frame's element and bar records begin, and which strings hold its
// frame rectangles (0 where unused) and its four reserved integers (0 when it
// has none; they are read and kept, nothing uses them yet).
struct LayoutSet {
    LayoutSetId id;
    std::string_view name; // as tqtool spells it
    int firstElementString;
    int firstBarString;
    std::array<int, 3> frameRectStrings;
    int reservedIntegersString;
};

const LayoutSet& layoutSet(LayoutSetId id);
std::optional<LayoutSetId> layoutSetByName(std::string_view name);
const std::array<LayoutSet, 6>& allLayoutSets();

} // namespace tolva
