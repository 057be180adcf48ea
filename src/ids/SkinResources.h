#pragma once

#include <array>

namespace tolva {

// What the program reads from a skin package, by number. The package holds
// numbered strings (its settings, colours and layout records), bitmaps and
// menus; the numbers are fixed, so that any skin works with the program.

// The settings table: numbered strings read when the package loads.
namespace skin_string {
constexpr int kDisplayName = 1001;           // the name the skin chooser shows
constexpr int kMaxElements = 1999;           // most elements a layout may have
constexpr int kPrimaryBarCount = 3999;       // bars of the primary window's layouts
constexpr int kHasSmallLayout = 4499;        // present: the skin has a small layout
constexpr int kBareElementLimit = 4999;      // stands before the bare popup layout's records (5000)
constexpr int kBareBarCount = 5799;          // stands before the bare popup layout's bars (5800)
constexpr int kSecondaryBarCount = 6499;     // bars of the secondary window's layout
constexpr int kMaintenanceBarCount = 6949;   // bars of the maintenance window's layout
constexpr int kReservedFlag = 8001;          // read and kept; nothing uses it
constexpr int kShowBillboard = 8002;         // "y": the billboard panel is shown
constexpr int kDefaultLink = 8003;           // the link element a start opens when the profile names none
constexpr int kAddressTellsBillboard = 8004; // "y": typed addresses are announced to the billboard
constexpr int kShowTicker = 8005;            // "y": the ticker panel is shown
constexpr int kMinimumSizes = 8070;          // main frame width, height; popup frame width, height units
constexpr int kSidePanelBounds = 8090;       // the side panel's least and greatest width
constexpr int kSmallLayoutPreferred = 8105;  // "y": small unless the profile says otherwise
constexpr int kVersion = 9999;               // the package's version number, compared with the portal's
} // namespace skin_string

// Colour strings ("r,g,b") with a known consumer.
namespace SkinColourString {
constexpr int Mask = 1010; // transparent in masked element pictures
constexpr int StatusBackground = 1100;
constexpr int StatusText = 1101;
constexpr int LockBackground = 1105;
constexpr int TreeBackground = 1110;
// The main frame's progress bar sits in the status line: empty, it is the status
// background; the loaded part is drawn in the colour of loading progress.
constexpr int ProgressBackground = StatusBackground;
constexpr int ProgressBar = 1126;
constexpr int TreeText = 1111;
constexpr int WindowFill = 1115;
constexpr int Separator = 1130; // "hsep" bars and the side-panel title
constexpr int AddressBackground = 1135;
constexpr int AddressText = 1136;
constexpr int AddressSelectedBackground = 1137;
constexpr int AddressSelectedText = 1138;
// Dialogs in the skin's palette: 1200..1207.
constexpr int FirstDialogColour = 1200;
} // namespace SkinColourString

// Every colour string, in the order they are read.
constexpr std::array<int, 42> kSkinColourStrings = {
    1200, 1201, 1202, 1203, 1204, 1205, 1206, 1207, 1159, 1010, 1100, 1101, 1105, 1110,
    1111, 1115, 1120, 1121, 1125, 1126, 1130, 1135, 1136, 1137, 1138, 1140, 1141, 1142,
    1143, 1144, 1145, 1146, 1147, 1148, 1149, 1150, 1151, 1152, 1153, 1154, 1157, 1158};

namespace skin_bitmap {
// The main frame's border: three pieces for each edge (top: left end, right
// end, middle; then bottom, left and right alike), then the corner shape
// masks (top-left, top-right, bottom-left, bottom-right).
constexpr std::array<int, 16> kMainFrameBorder = {100, 102, 101, 122, 120, 121, 132, 130,
                                                  131, 110, 112, 111, 200, 201, 203, 202};
constexpr int kSplashPicture = 872; // shown while the program starts
constexpr int kAddressImages = 873; // the address field's pictures: 16-pixel cells, magenta transparent
constexpr int kSmallIcons = 874;    // the lock and other small pictures: 16-pixel cells, magenta transparent
// A popup frame's border in the bare look (pages that asked for neither tool
// bar nor menu bar): the same pieces in the same order; corner masks top-left,
// top-right, bottom-left, bottom-right.
constexpr std::array<int, 16> kPopupBareBorder = {300, 302, 301, 322, 320, 321, 332, 330,
                                                  331, 310, 312, 311, 400, 401, 402, 403};
} // namespace skin_bitmap

// What the skin chooser shows of the skins.
namespace skin_bitmap {
constexpr int kChooserImages = 870; // the rows' pictures: 16-pixel cells, magenta transparent
constexpr int kPreview = 1000;      // the package's picture of itself
} // namespace skin_bitmap

namespace skin_menu {
// Menus at or above this number come from the skin package, the others from
// the language package.
constexpr int kFirstSkinMenu = 7000;
} // namespace skin_menu

} // namespace tolva

namespace tolva::skin_bitmap {
constexpr int kTreeImages = 410; // the history tree's pictures: 16-pixel cells, magenta transparent
} // namespace tolva::skin_bitmap
