#pragma once

#include <cstdint>

namespace tolva {

// Commands of the menus the language and skin packages hold, as the frame
// tells them apart. The packages choose the texts; the numbers are fixed.
constexpr uint32_t kCutItem = 164;
constexpr uint32_t kCopyItem = 165;
constexpr uint32_t kPasteItem = 166;
constexpr uint32_t kSelectAllItem = 167;
constexpr uint32_t kFindItem = 168;
constexpr uint32_t kDefaultBrowserItem = 191; // make the program the default browser
constexpr uint32_t kSendPageItem = 235;
constexpr uint32_t kSmallLayoutItem = 427; // text size "small"
constexpr uint32_t kLargeLayoutItem = 428; // text size "large"
constexpr uint32_t kFirstZoomItem = 580;   // text zoom, largest
constexpr uint32_t kLastZoomItem = 584;    // text zoom, smallest
constexpr uint32_t kPageOptionItem = 602;  // enabled by the frame's page-option flag

// The "more" menu and the main menu list the buttons a toolbar had no room
// for: 9000 + the element index.
constexpr uint32_t kFirstOverflowCommand = 9000;
constexpr uint32_t kLastOverflowCommand = 9499;

} // namespace tolva
