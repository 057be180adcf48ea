#pragma once

namespace tolva {

// Where the browser preferences the menu and the preferences dialog change are kept in the
// registry store (under the current user).
namespace browser_preferences {
constexpr const char* kKey = "Software\\Tolva Browser\\Browser";
constexpr const char* kTextZoom = "TextZoom";         // a number, 0..4
constexpr const char* kPopupBlocker = "PopupBlocker"; // a number: 0 popups allowed, else blocked
} // namespace browser_preferences

} // namespace tolva
