#include "frames/FavouritesMenu.h"

#include "ids/MenuCommands.h"

#include <algorithm>

namespace tolva {

namespace {

// Favourite names are shown as typed: an "&" in one is not a mnemonic.
void showNamesAsTyped(std::vector<platform::MenuEntry>& entries) {
    for (platform::MenuEntry& entry : entries) {
        std::string text;
        for (char c : entry.text)
            text += c == '&' ? std::string("&&") : std::string(1, c);
        entry.text = std::move(text);
        showNamesAsTyped(entry.children);
    }
}

} // namespace

// The favourites menu goes at the end of the popup that opens the online favourites, below a
// separator; it is made anew from the tree each time the menu is shown, so it always lists
// what the tree holds.
bool addFavouritesMenu(std::vector<platform::MenuEntry>& entries,
                       const std::vector<platform::MenuEntry>& favourites) {
    if (favourites.empty())
        return false;
    for (platform::MenuEntry& entry : entries) {
        if (!entry.popup)
            continue;
        const bool holdsPane =
            std::any_of(entry.children.begin(), entry.children.end(),
                        [](const platform::MenuEntry& e) { return e.id == kOnlineFavouritesItem; });
        if (holdsPane) {
            std::vector<platform::MenuEntry> shown = favourites;
            showNamesAsTyped(shown);
            platform::MenuEntry separator;
            separator.separator = true;
            entry.children.push_back(std::move(separator));
            for (platform::MenuEntry& favourite : shown)
                entry.children.push_back(std::move(favourite));
            return true;
        }
        if (addFavouritesMenu(entry.children, favourites))
            return true;
    }
    return false;
}

} // namespace tolva
