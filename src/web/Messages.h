#pragma once

#include "platform/UiLoop.h"

namespace tolva {

// The system's own "close" request to a window, as a browser panel posts it to
// the main window when its page closed itself.
constexpr platform::MessageId kCloseWindow = 0x0010;

} // namespace tolva
