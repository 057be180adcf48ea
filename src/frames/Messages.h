#pragma once

#include "platform/UiLoop.h"
#include "skin/Messages.h"
#include "web/Messages.h"

namespace tolva {

// The main frame's private messages. The skin layout posts the element
// commands with the element index as the first parameter; the numbers are fixed
// by the skins' element table and by other windows that post them.
constexpr platform::MessageId kStartUp = 0x463;         // start-up has shown the frame
constexpr platform::MessageId kNamedMenuButton = 0x464; // the main menu under an element
constexpr platform::MessageId kBack = 0x465;            // "back"
constexpr platform::MessageId kForward = 0x466;         // "forward"
constexpr platform::MessageId kPrint = 0x467;           // "print"
constexpr platform::MessageId kMinimize = 0x46A;        // "min"
constexpr platform::MessageId kGo = 0x46B;              // "go"
constexpr platform::MessageId kStop = 0x46C;            // "stop"
constexpr platform::MessageId kHome = 0x46D;            // "home"
constexpr platform::MessageId kRefresh = 0x46E;         // "refresh"
constexpr platform::MessageId kOpenLinkElement = 0x46F; // link elements, word = index
constexpr platform::MessageId kPlainMenuButton = 0x470; // the element's own menu under it
constexpr platform::MessageId kMoreMenu = 0x472;        // "more": the toolbar's overflow menu
constexpr platform::MessageId kCloseSidePane = 0x473;   // "xclose"
constexpr platform::MessageId kSearch = 0x479;          // "sgo" and Enter in the search field
constexpr platform::MessageId kAddressEntered = 0x40A;  // Enter in the address field
constexpr platform::MessageId kAddressChosen = 0x40B;   // a choice in the address field's list
constexpr platform::MessageId kMenuCommand = 0x0111;    // a menu entry was chosen, word = its id

constexpr platform::MessageId kAccountInfoFetched = 0x485; // account information fetched and stored
constexpr platform::MessageId kAccountInfoFailed = 0x486;  // account information fetch failed

// Menu command ranges.
constexpr uint32_t kFirstOverflowCommand = 9000; // 9000 + element index: the "more" menu's items
constexpr uint32_t kLastOverflowCommand = 9499;

} // namespace tolva
