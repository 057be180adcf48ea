#pragma once

#include "platform/UiLoop.h"

namespace tolva {

// Messages the skinned window base posts to its frames.
constexpr platform::MessageId kMaximizeRestore = 0x468; // double click on empty frame area, the "max" element
constexpr platform::MessageId kCloseFrame = 0x469;      // the system close command
constexpr platform::MessageId kElementListSelected =
    0x47B;                                        // element list box: lparam unused, payload target text
constexpr platform::MessageId kMailState = 0x481; // wparam: the mail indicator state

// The element index carried by a hover report; 0x481 is also posted while the
// pointer rests on it.
constexpr int kMailStateElement = 11;

} // namespace tolva
