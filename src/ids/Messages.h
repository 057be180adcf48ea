#pragma once

#include "platform/UiLoop.h"

namespace tolva {

// Every window message the program's windows post to one another. The skin's
// element table, the frames, the browser panels and the portal client all name
// these numbers, so they live here, below all of them. The numbers are fixed:
// skin packages and other windows post them. The names say what each asks for.

// --- The system's own messages ---------------------------------------------
constexpr platform::MessageId kCloseWindow = 0x0010; // a window is asked to close (a page closed itself)
constexpr platform::MessageId kMenuCommand = 0x0111; // a menu entry was chosen, word = its command

// --- To other programs ------------------------------------------------------
constexpr platform::MessageId kDialerWake = 0x7E8; // the distribution's dialer comes forward

// --- The address field --------------------------------------------------------
constexpr platform::MessageId kAddressEntered = 0x40A; // Enter in the address field
constexpr platform::MessageId kAddressChosen = 0x40B;  // a choice in the address field's list

// --- Portal replies (word = the reply sink's tag) -----------------------------
constexpr platform::MessageId kPortalReplyMessage = 0x414;      // to the window that sent the request
constexpr platform::MessageId kFramePortalReplyMessage = 0x415; // the main frame's own requests

// --- Page-cache fetch jobs (payload: the job) --------------------------------
constexpr platform::MessageId kCacheOpenMessage = 0x48C;  // a "url=" request has the portal's answer
constexpr platform::MessageId kCacheStoreMessage = 0x48D; // the page a job went for: store and show it

// --- The main frame's private messages ------------------------------------------
// Skin elements post their command with the element index as the word and 0
// as the long parameter; an entry of the "more" menu posts its button's
// command with 1 as the long parameter.
constexpr platform::MessageId kStartUp = 0x463;            // start-up has shown the frame
constexpr platform::MessageId kNamedMenuButton = 0x464;    // the main menu under an element
constexpr platform::MessageId kBack = 0x465;               // "back"
constexpr platform::MessageId kForward = 0x466;            // "forward"
constexpr platform::MessageId kPrint = 0x467;              // "print"
constexpr platform::MessageId kMaximizeRestore = 0x468;    // "max", a double click on empty frame area
constexpr platform::MessageId kCloseFrame = 0x469;         // "close", the system close command: exit
constexpr platform::MessageId kMinimize = 0x46A;           // "min"
constexpr platform::MessageId kGo = 0x46B;                 // "go"
constexpr platform::MessageId kStop = 0x46C;               // "stop"
constexpr platform::MessageId kHome = 0x46D;               // "home"
constexpr platform::MessageId kRefresh = 0x46E;            // "refresh"
constexpr platform::MessageId kOpenLinkElement = 0x46F;    // link elements
constexpr platform::MessageId kPlainMenuButton = 0x470;    // the element's own menu under it
constexpr platform::MessageId kMoreMenu = 0x472;           // "more": the toolbar's overflow menu
constexpr platform::MessageId kCloseSidePane = 0x473;      // "xclose"
constexpr platform::MessageId kFavouritesPane = 0x474;     // "favor": open or close the online favourites
constexpr platform::MessageId kCustomiseToolbar = 0x475;   // "custom"
constexpr platform::MessageId kSwitchToolbar = 0x478;      // "switch": the other toolbar arrangement
constexpr platform::MessageId kSearch = 0x479;             // "sgo" and Enter in the search field
constexpr platform::MessageId kAddFavourite = 0x47A;       // "addfavor": the page to the online favourites
constexpr platform::MessageId kOpenAddress = 0x47B;        // payload: the address text; word 1: new window
constexpr platform::MessageId kSignOut = 0x47E;            // "signout": exit and start again
constexpr platform::MessageId kWebMail = 0x480;            // "mail": the web mail window
constexpr platform::MessageId kMailState = 0x481;          // word: the mail indicator state
constexpr platform::MessageId kMessenger = 0x483;          // "msg"
constexpr platform::MessageId kAccountInfoFetched = 0x485; // account information fetched and stored
constexpr platform::MessageId kAccountInfoFailed = 0x486;  // account information fetch failed
constexpr platform::MessageId kVoicePage = 0x484;          // "voice"
constexpr platform::MessageId kNotificationCount = 0x487;  // word: the notification count for "msg"
constexpr platform::MessageId kHelpPage = 0x488;           // "help"
constexpr platform::MessageId kHistory = 0x48B;            // "histo": the history window
constexpr platform::MessageId kMailProgram = 0x48E;        // "checkmail": the default mail program
constexpr platform::MessageId kNewMail = 0x48F;            // "mailto": a new message
constexpr platform::MessageId kSendPage = 0x490;           // "sendpage": the page by mail
constexpr platform::MessageId kEnglishLanguage = 0x491;    // "enlang"
constexpr platform::MessageId kSpanishLanguage = 0x492;    // "eslang"
constexpr platform::MessageId kFrenchLanguage = 0x493;     // "frlang"
constexpr platform::MessageId kSkinDownload = 0x540;       // a page's skin link: download the skin named
constexpr platform::MessageId kLanguageDownload =
    0x544; // a page's language link: download the language named

// More of the main frame's messages, from its own windows and other programs.
constexpr platform::MessageId kOpenAddressFromWindow = 0x40C; // as kOpenAddress, from other windows
constexpr platform::MessageId kRelayoutToolbar = 0x476;       // the button bar is laid out again
constexpr platform::MessageId kRelayoutToolbar2 = 0x477;      // the same, from the bar's other end
constexpr platform::MessageId kResizeSidePane = 0x47D;        // the side-pane splitter moved
constexpr platform::MessageId kNoAction1 = 0x482;             // reserved: nothing happens
constexpr platform::MessageId kNoAction2 = 0x489;             // reserved: nothing happens
constexpr platform::MessageId kSharePage = 0x48A;             // a page's AddFavorite: share or save it
constexpr platform::MessageId kSignOutFromWindow = 0x52C;     // other windows: sign out
constexpr platform::MessageId kRefreshFavourites = 0x543;     // the favourites import finished
constexpr platform::MessageId kToggleSidePane = 0x568;        // show or hide the side pane

// --- The favourites pane and the buddy window ----------------------------------
constexpr platform::MessageId kOpenBuddyWindow = 0x52D;  // the pane: buddy window for the selected category
constexpr platform::MessageId kRemoveBuddyNodes = 0x52E; // payload: a user id, or none for every buddy node
constexpr platform::MessageId kInsertBuddyNode = 0x52F;  // payload: the buddy (id, description)
constexpr platform::MessageId kUpdateBuddyNode = 0x530;  // payload: the buddy whose description changed

// --- The update worker and the notification poll ---------------------------
// Thread messages to the user-interface thread (no window).
constexpr platform::MessageId kUpdateProgress = 0x496;  // word: 0 as a transfer begins, then its percentage
constexpr platform::MessageId kUpdateCheckDone = 0x497; // the program and updater check has finished
// kUpdateProgress's long parameter: what is being downloaded.
constexpr int64_t kUpdatePackageTransfer = 0; // a skin or language package (or nothing yet)
constexpr int64_t kUpdateProgramTransfer = 1; // the program or the updater

// --- The package download window (its own messages) ---------------------------
constexpr platform::MessageId kStartPackageDownload = 0x40A;    // posted to itself once shown: begin
constexpr platform::MessageId kPackageDownloadProgress = 0x4C0; // from its worker, word = percentage
constexpr platform::MessageId kPackageDownloadDone = 0x4C1;     // from its worker: the transfer ended

// --- The favourites' bookmark files (their own messages) -----------------------
constexpr platform::MessageId kBookmarkTransferDone = 0x4D0; // from its worker: an import or export ended
constexpr platform::MessageId kBookmarksFromPage =
    0x4D1; // a page's Importexportfavorites, run once the call returned

// The element whose hover makes the primary window report its mail state
// (kMailState) again, so the indicator over it is drawn anew.
constexpr int kMailStateElement = 11;

} // namespace tolva
