#pragma once

#include "platform/Menu.h"

namespace tolva::platform {

// Popup menus as GtkMenus built for each showing. The wait runs a nested main
// loop, so posted messages and timers keep running while the menu is open.
class GtkPopupMenus : public PopupMenus {
public:
    MenuOutcome track(Window& owner, const std::vector<MenuEntry>& entries, Point screen) override;
};

// The label GTK shows for a package's menu text: "&" becomes the mnemonic
// underscore, "&&" a plain "&", a literal "_" is doubled, and the accelerator
// text after a tab is left out.
std::string gtkMenuLabel(const std::string& text);

} // namespace tolva::platform
