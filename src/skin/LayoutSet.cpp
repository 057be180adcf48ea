/*
 * Holds the six frame layouts as one constant table and finds them by id or by exact,
 * case-sensitive name.
 */
#include "skin/LayoutSet.h"

namespace tolva {

namespace {

constexpr std::array<LayoutSet, 6> kLayoutSets = {{
    {LayoutSetId::Mode0Large, "mode0-large", 2000, 4000, {8010, 8020, 8030}, 8080},
    {LayoutSetId::Mode0Small, "mode0-small", 3000, 4500, {8130, 0, 0}, 8180},
    {LayoutSetId::Mode1, "mode1", 6000, 6500, {8040, 0, 0}, 0},
    {LayoutSetId::Mode2, "mode2", 6800, 6950, {8050, 0, 0}, 0},
    {LayoutSetId::PopupFull, "popup-full", 6000, 6500, {8040, 0, 0}, 0},
    {LayoutSetId::PopupBare, "popup-bare", 5000, 5800, {8060, 0, 0}, 0},
}};

} // namespace

// An id missing from the table falls back to the first set, so the reference always points at
// static data.
const LayoutSet& layoutSet(LayoutSetId id) {
    for (const auto& set : kLayoutSets) {
        if (set.id == id)
            return set;
    }
    return kLayoutSets[0];
}

// Names must match exactly: "Mode1" gives nothing.
std::optional<LayoutSetId> layoutSetByName(std::string_view name) {
    for (const auto& set : kLayoutSets) {
        if (set.name == name)
            return set.id;
    }
    return std::nullopt;
}

const std::array<LayoutSet, 6>& allLayoutSets() {
    return kLayoutSets;
}

} // namespace tolva
