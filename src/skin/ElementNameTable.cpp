#include "skin/ElementNameTable.h"

#include "skin/SkinElement.h"
#include "skin/TokenScanner.h"

#include <array>

namespace tolva {

namespace {

// Searched in this order; the first entry that begins with the name wins.
constexpr std::array<ElementName, 30> kElementNameTable = {{
    {"help", 0, 0x488},    {"addfavor", 0, 0x47A},    {"voice", 0, 0x484},   {"msg", 3, 0x483},
    {"mail", 4, 0x480},    {"signout", 0, 0x47E},     {"back", 5, 0x465},    {"forward", 6, 0x466},
    {"favor", 10, 0x474},  {"histo", 9, 0x48B},       {"min", 0, 0x46A},     {"max", 1, 0x468},
    {"close", 0, 0x469},   {"sgo", 0, 0x479},         {"go", 0, 0x46B},      {"switch", 2, 0x478},
    {"print", 0, 0x467},   {"stop", 7, 0x46C},        {"refresh", 0, 0x46E}, {"home", 0, 0x46D},
    {"more", 0, 0x472},    {"xclose", 0, 0x473},      {"custom", 11, 0x475}, {"checkmail", 12, 0x48E},
    {"mailto", 13, 0x48F}, {"sendpage", 14, 0x490},   {"enlang", 15, 0x491}, {"eslang", 16, 0x492},
    {"frlang", 17, 0x493}, {"sizese", 8, kNoCommand},
}};

struct RememberedSlot {
    int slotNumber;
    WellKnownSlot slot;
};

// "max" is special: it fills the first maximize slot, then the second.
constexpr std::array<RememberedSlot, 10> kRememberedSlots = {{
    {1, WellKnownSlot::MaximizeFirst},
    {2, WellKnownSlot::Switch},
    {3, WellKnownSlot::Messenger},
    {4, WellKnownSlot::Mail},
    {5, WellKnownSlot::Back},
    {6, WellKnownSlot::Forward},
    {7, WellKnownSlot::Stop},
    {8, WellKnownSlot::SizeGrip},
    {10, WellKnownSlot::Favourites},
    {11, WellKnownSlot::Custom},
}};

} // namespace

const ElementName* findElementName(std::string_view elementName) {
    for (const auto& entry : kElementNameTable) {
        if (startsWithNoCase(entry.name, elementName))
            return &entry;
    }
    return nullptr;
}

std::optional<WellKnownSlot> rememberedSlot(int slotNumber) {
    for (const auto& entry : kRememberedSlots) {
        if (entry.slotNumber == slotNumber)
            return entry.slot;
    }
    return std::nullopt;
}

} // namespace tolva
