#pragma once

#include <array>
#include <string_view>

namespace tolva {

// Elements a frame needs to find again (to enable, latch or move them).
enum class WellKnownSlot : int {
    Forward,
    Back,
    Stop,
    SizeGrip,
    Favourites,
    Custom,
    Mail,
    Messenger,
    Switch,
    MaximizeFirst,
    MaximizeSecond,
};
constexpr size_t kWellKnownSlotCount = 11;

constexpr std::array<std::string_view, kWellKnownSlotCount> kWellKnownSlotNames = {
    "forward", "back",      "stop",   "sizeGrip",      "favourites",    "custom",
    "mail",    "messenger", "switch", "maximizeFirst", "maximizeSecond"};

} // namespace tolva
