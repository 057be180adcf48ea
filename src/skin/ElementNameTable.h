#pragma once

#include "skin/WellKnownSlot.h"

#include <optional>
#include <string_view>

namespace tolva {

struct ElementName {
    std::string_view name;
    int slotNumber; // the table's own numbering; 0 none
    int command;    // kNoCommand for none
};

// Finds the command (and well-known slot) for an element's name: the first
// entry whose name begins with the element's whole name, ignoring case. So
// an empty name matches "help" and "b" matches "back".
const ElementName* findElementName(std::string_view elementName);

// The remembered slot of a table slot number, if it is one of those remembered.
std::optional<WellKnownSlot> rememberedSlot(int slotNumber);

} // namespace tolva
