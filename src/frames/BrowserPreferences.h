#pragma once

namespace tolva {

// The registry key where the browser keeps the preferences its menus and
// windows change (text zoom, popup blocker, the web mail window's place).
inline constexpr const char* kBrowserPreferencesKey = "Software\\Tolva Browser\\Browser";

} // namespace tolva
