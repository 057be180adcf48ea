#pragma once

#include "platform/Result.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tolva {

// One entry of a menu resource. A popup carries its submenu in `children`.
struct MenuItem {
    std::string text; // UTF-8, with the "&" mnemonic markers and "\t" accelerator texts as stored
    uint32_t id = 0;  // command identifier; 0 for popups of a normal template and for separators
    bool popup = false;
    bool separator = false;
    // Normal templates: the MF_* option word. Extended templates: the item's option word
    // (0x01 popup, 0x80 last), its MFT_* type and its MFS_* state. A normal template's
    // grayed and checked bits are copied into `state`, where they have the same values.
    uint32_t flags = 0;
    uint32_t type = 0;
    uint32_t state = 0;
    uint32_t helpId = 0; // extended popups only
    std::vector<MenuItem> children;

    bool grayed() const { return (state & 0x3) != 0; }
    bool checked() const { return (state & 0x8) != 0; }
};

struct MenuTemplate {
    bool extended = false; // MENUEX_TEMPLATE_HEADER rather than MENUITEMTEMPLATEHEADER
    std::vector<MenuItem> items;
};

// Submenus nest at most this deep; deeper data is rejected rather than recursed into.
constexpr int kMaxMenuDepth = 16;

// Parses a menu resource (RT_MENU), normal or extended.
Result<MenuTemplate> parseMenuTemplate(std::span<const uint8_t> data);

} // namespace tolva
