#pragma once

#include "frames/TextSize.h"
#include "platform/Menu.h"

#include <optional>
#include <string>
#include <vector>

namespace tolva {

// What the main menu's enable and check rules read, gathered by the frame
// each time before a menu opens.
struct MenuContext {
    std::string address; // the content page's address
    TextSize textSize = TextSize::Large;
    bool hasSmallLayout = true;   // the skin offers the small layout
    std::optional<int> zoomLevel; // the content page's zoom level 0..4, when it has a page
    bool popupBlocker = true;
    bool loggedIn = false;
    bool restrictedBrowsing = false; // settings field 5: no new windows
    std::string languageFile;        // the file name of the language package in use ("es.dll")
    bool online = false;
    bool skinDownloadsAvailable = false;
    bool isDefaultBrowser = false;
};

// Sets every entry's grey and check state the frame decides, in place: the
// page commands on office documents, the zoom and text-size check marks, the
// popup blocker, the language items, new window, sign-out, the galleries and
// the default-browser entry. Entries the rules do not name keep the states
// the menu resource gave them.
void applyMenuState(std::vector<platform::MenuEntry>& entries, const MenuContext& context);

} // namespace tolva
