#pragma once

#include "frames/TextSize.h"
#include "platform/Menu.h"
#include "skin/MenuTemplate.h"
#include "skin/SkinLayout.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolva {

// The entries a menu resource shows: a menu whose first item is a pop-up shows
// that pop-up's entries (the packages keep each menu as one pop-up).
std::vector<platform::MenuEntry> menuEntries(const MenuTemplate& menu);

// The elements of `bar` that the layout could not fit, in bar order, leaving
// out the bar's "more" element, its marked element and hidden elements.
std::vector<int> overflowingElements(const SkinLayout& layout, int bar);

// What an overflowing element is called in a menu: its label, else the text
// `tooltip` gives for its tooltip string, else its name.
std::string overflowLabel(const SkinElement& element, const std::function<std::string(int)>& tooltip);

// Puts one entry per overflowing element of `bar` (command 9000 + element
// index), then a separator, at the top of `entries`. Nothing when the bar
// does not overflow.
void addOverflowEntries(std::vector<platform::MenuEntry>& entries, const SkinLayout& layout, int bar,
                        const std::function<std::string(int)>& tooltip);

// Office documents and local files are shown by other programs inside the
// page, so the page commands do not apply to them.
bool isOfficeDocument(std::string_view address);

// The last word on the entries' states before the menu shows, by the page
// shown: for an office document the text-size entries are checked by
// `textSize`, the edit, mail and default-browser entries and the text-zoom
// entries are greyed (the zoom entries unchecked); otherwise paste is greyed
// and the page-option entry is enabled when `pageOption` is set.
void applyDocumentRules(std::vector<platform::MenuEntry>& entries, std::string_view address,
                        TextSize textSize, bool pageOption);

// Shows `entries` below element `elementIndex` of a frame's `layout` and waits
// until the menu closes; the command chosen, if any. The button is released
// again; only a dismissal by a click on the button itself swallows that click.
std::optional<uint32_t> trackElementMenu(platform::PopupMenus& menus, platform::Window& window,
                                         SkinLayout& layout, int elementIndex,
                                         const std::vector<platform::MenuEntry>& entries);

// The entry with this command anywhere in the menu, or null.
platform::MenuEntry* findEntry(std::vector<platform::MenuEntry>& entries, uint32_t id);

} // namespace tolva
