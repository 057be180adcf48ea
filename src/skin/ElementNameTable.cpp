/*
 * Maps skin element names to commands and table slot numbers through two fixed tables searched in
 * order. Table order is the priority: each entry is tested for beginning with the name, ignoring
 * case, so "m" finds "msg", "ma" finds "mail" before "max", and "s" finds "signout".
 * rememberedSlot turns some of those slot numbers into a WellKnownSlot; 9 and 12 to 17 are not
 * among them.
 */
#include "skin/ElementNameTable.h"

#include "ids/Messages.h"
#include "skin/SkinElement.h"
#include "skin/TokenScanner.h"

#include <array>

namespace tolva {

namespace {

// Searched in this order; the first entry that begins with the name wins.
constexpr std::array<ElementName, 30> kElementNameTable = {{
    {"help", 0, kHelpPage},
    {"addfavor", 0, kAddFavourite},
    {"voice", 0, kVoicePage},
    {"msg", 3, kMessenger},
    {"mail", 4, kWebMail},
    {"signout", 0, kSignOut},
    {"back", 5, kBack},
    {"forward", 6, kForward},
    {"favor", 10, kFavouritesPane},
    {"histo", 9, kHistory},
    {"min", 0, kMinimize},
    {"max", 1, kMaximizeRestore},
    {"close", 0, kCloseFrame},
    {"sgo", 0, kSearch},
    {"go", 0, kGo},
    {"switch", 2, kSwitchToolbar},
    {"print", 0, kPrint},
    {"stop", 7, kStop},
    {"refresh", 0, kRefresh},
    {"home", 0, kHome},
    {"more", 0, kMoreMenu},
    {"xclose", 0, kCloseSidePane},
    {"custom", 11, kCustomiseToolbar},
    {"checkmail", 12, kMailProgram},
    {"mailto", 13, kNewMail},
    {"sendpage", 14, kSendPage},
    {"enlang", 15, kEnglishLanguage},
    {"eslang", 16, kSpanishLanguage},
    {"frlang", 17, kFrenchLanguage},
    {"sizese", 8, kNoCommand},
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

// The pointer is into the static table. It is nullptr when no entry begins with the name, such as
// a name longer than every entry.
const ElementName* findElementName(std::string_view elementName) {
    for (const auto& entry : kElementNameTable) {
        if (startsWithNoCase(entry.name, elementName))
            return &entry;
    }
    return nullptr;
}

// Linear search; 0 and any number not listed give nothing.
std::optional<WellKnownSlot> rememberedSlot(int slotNumber) {
    for (const auto& entry : kRememberedSlots) {
        if (entry.slotNumber == slotNumber)
            return entry.slot;
    }
    return std::nullopt;
}

} // namespace tolva
