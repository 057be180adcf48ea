#pragma once

#include "platform/UiLoop.h"

namespace tolva {

// A portal request's reply has arrived (wParam = the sink's tag).
constexpr platform::MessageId kPortalReplyMessage = 0x414;
// The same for the main frame's own portal requests.
constexpr platform::MessageId kFramePortalReplyMessage = 0x415;

} // namespace tolva
