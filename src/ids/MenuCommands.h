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

// The rest of the main menu's commands.
constexpr uint32_t kVoiceItem = 170;
constexpr uint32_t kAddBookmarkItem = 179; // the page to the desktop's favourites folder
constexpr uint32_t kNewMessageItem = 181;  // the desktop's "mailto:" handler
constexpr uint32_t kLanguageHelpItem = 197;
constexpr uint32_t kNewWindowItem = 550;
constexpr uint32_t kHomePageItem = 205; // the home page options dialog
constexpr uint32_t kTranslateItem = 214;
constexpr uint32_t kHelpItem = 229;
constexpr uint32_t kOrganiseBookmarksItem = 250;
constexpr uint32_t kViewSourceItem = 402;
constexpr uint32_t kExitItem = 405;
constexpr uint32_t kOnlineFavouritesItem = 415;
constexpr uint32_t kSkinChooserItem = 416;
constexpr uint32_t kSignInItem = 417;
constexpr uint32_t kAccountItem = 418;
constexpr uint32_t kAddOnlineFavouriteItem = 419;
constexpr uint32_t kRestartItem = 420;
constexpr uint32_t kNoActionItem = 421;
constexpr uint32_t kWebMailItem = 423;
constexpr uint32_t kWebMailComposeItem = 424; // the web mail's compose window
constexpr uint32_t kLanguageChooserItem = 425;
constexpr uint32_t kRestartItem2 = 426;       // a second "exit with restart" some menus use
constexpr uint32_t kFirstMessengerItem = 450; // 450..453: the messenger launchers
constexpr uint32_t kLastMessengerItem = 453;
constexpr uint32_t kBlockPopupsItem = 454;
constexpr uint32_t kAllowPopupsItem = 455;
constexpr uint32_t kEnglishItem = 456;
constexpr uint32_t kSpanishItem = 457;
constexpr uint32_t kFrenchItem = 458;
constexpr uint32_t kSignOutItem = 499;
constexpr uint32_t kOpenFileItem = 551;
constexpr uint32_t kSaveAsItem = 552;
constexpr uint32_t kPrintItem = 553;
constexpr uint32_t kInternetOptionsItem = 555;
constexpr uint32_t kSignOutItem2 = 603;
constexpr uint32_t kSignInRegisterItem = 867;
constexpr uint32_t kSkinGalleryItem = 996;
constexpr uint32_t kLanguageGalleryItem = 997;
constexpr uint32_t kHistoryItem = 998;
constexpr uint32_t kMailProgramItem = 999;
constexpr uint32_t kAddressSelectionItem = 1111;
constexpr uint32_t kSkinListItem = 40001; // rebuild the skin list submenu

// Items the frame fills in itself: the favourites menu's entries
// (3584 + index) and the skin package's link items (the skin string of the
// same number holds "URL[,target]").
constexpr uint32_t kFirstFavouriteItem = 3584;
constexpr uint32_t kLastFavouriteItem = 4095;
constexpr uint32_t kFirstSkinLinkItem = 7000;
constexpr uint32_t kLastSkinLinkItem = 7999;

// The "more" menu and the main menu list the buttons a toolbar had no room
// for: 9000 + the element index.
constexpr uint32_t kFirstOverflowCommand = 9000;
constexpr uint32_t kLastOverflowCommand = 9499;

// The favourites pane's context menu (language package menu 3180).
constexpr int kFavouritesContextMenu = 3180;
constexpr uint32_t kFavouritesOpenItem = 3181;
constexpr uint32_t kFavouritesNewCategoryItem = 3182;
constexpr uint32_t kFavouritesNewLinkItem = 3183;
constexpr uint32_t kFavouritesRenameItem = 3184;
constexpr uint32_t kFavouritesDeleteItem = 3185;
constexpr uint32_t kFavouritesFlagItem = 3186;
constexpr uint32_t kFavouritesShareItem = 3187;
constexpr uint32_t kFavouritesRefreshItem = 3188;
constexpr uint32_t kFavouritesBuddiesItem = 3189;
constexpr uint32_t kFavouritesAddBuddyItem = 3190;
constexpr uint32_t kFavouritesEditLinkItem = 3191; // the chosen link in the link dialog
constexpr uint32_t kFavouritesImportItem = 3192;   // a bookmark file into the selected category
constexpr uint32_t kFavouritesExportItem = 3193;   // the whole tree to a bookmark file

} // namespace tolva
