#pragma once

#include "platform/Menu.h"

#include <vector>

namespace tolva {

// Puts the favourites menu (items 3584 + n, categories as submenus) at the end of the popup of
// `entries` that opens the online favourites pane, below a separator. False when no popup
// holds that item, or there are no favourites.
bool addFavouritesMenu(std::vector<platform::MenuEntry>& entries,
                       const std::vector<platform::MenuEntry>& favourites);

} // namespace tolva
