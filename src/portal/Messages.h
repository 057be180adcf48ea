#pragma once

#include "platform/UiLoop.h"

namespace tolva {

// A portal request's reply has arrived (wParam = the sink's tag).
constexpr platform::MessageId kPortalReplyMessage = 0x414;
// The same for the main frame's own portal requests.
constexpr platform::MessageId kFramePortalReplyMessage = 0x415;

// A page-cache fetch job has the page it went for: store it and show it (payload = the job).
constexpr platform::MessageId kCacheStoreMessage = 0x48D;
// A page-cache fetch job for a "url=" request has the portal's answer (payload = the job).
constexpr platform::MessageId kCacheOpenMessage = 0x48C;

} // namespace tolva
