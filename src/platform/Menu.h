#pragma once

#include "platform/Geometry.h"
#include "platform/Window.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolva::platform {

// One entry of a popup menu as the program builds it (from a package's MENU
// resource, with the frame's own additions). A popup carries its submenu.
struct MenuEntry {
    // The text as the packages store it: "&" marks the mnemonic ("&&" is a
    // literal "&"), and a tab starts the accelerator text.
    std::string text;
    uint32_t id = 0; // the command the entry sends; 0 for popups and separators
    bool popup = false;
    bool separator = false;
    bool grayed = false;
    bool checked = false;
    std::vector<MenuEntry> children;
};

// What came of showing a popup menu.
struct MenuOutcome {
    std::optional<uint32_t> command; // the chosen entry's id; nothing when dismissed
    Point pointer;                   // where the pointer was when the menu closed (screen)
    bool closedByClick = false;      // dismissed by a click outside it (not by a key)
};

// Shows popup menus. UI thread only.
class PopupMenus {
public:
    virtual ~PopupMenus() = default;
    // Shows the menu with its top-left corner at `screen` for the window `owner`
    // and waits until it closes (the loop keeps running meanwhile).
    virtual MenuOutcome track(Window& owner, const std::vector<MenuEntry>& entries, Point screen) = 0;
};

} // namespace tolva::platform
