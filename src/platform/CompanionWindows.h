#pragma once

#include "platform/Desktop.h"

#include <cstdint>
#include <string_view>

namespace tolva::platform {

// The distribution's companion programs, known by their windows' classes: its dialer (its main
// window, or its sign-on window while it connects) and the internet-phone program.
inline constexpr std::string_view kDialerMainClass = "TfmMain";
inline constexpr std::string_view kDialerLogonClass = "TfmLogon";
inline constexpr std::string_view kInternetPhoneClass = "PagooPhoneClassWindow";

// Brings the dialer forward: its main window is restored when minimised and otherwise sent
// `wakeMessage`; without one, its sign-on window is restored. The window found is raised and
// returned; 0 when the dialer is not running.
ForeignWindow bringDialerForward(Desktop& desktop, uint32_t wakeMessage);

} // namespace tolva::platform
