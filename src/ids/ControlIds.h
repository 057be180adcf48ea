#pragma once

namespace tolva {

// The browser controls of the main frame's panels, as pages, the panels and
// the frame name them.
constexpr int kContentPanelId = 100;
constexpr int kSidePanelId = 101;
constexpr int kBillboardPanelId = 102;
constexpr int kHiddenPanelId = 104;
constexpr int kTickerPanelId = 106;
// The browser view of a popup frame.
constexpr int kPopupViewId = 103;

// The controls of the sign-in dialog (language_dialog::kLogin).
namespace login_control {
constexpr int kUserId = 3630;   // at most kCredentialLength characters
constexpr int kPassword = 3631; // the same
constexpr int kRemember = 3632; // keep the user id and password in the current profile
constexpr int kRegister = 3633; // closes the dialog with this as its result: register instead
constexpr int kSignIn = 3634;
constexpr int kCredentialLength = 15;
} // namespace login_control

// The controls of the account dialog (language_dialog::kAccount).
namespace account_control {
constexpr int kUserId = 3720;
constexpr int kPassword = 3721;
constexpr int kRepeatedPassword = 3722;
constexpr int kHint = 3723; // the "rpassw" value
constexpr int kEmail = 3724;
constexpr int kHelp = 3735;
constexpr int kSubmit = 3736; // register, or sign in and then update
constexpr int kCredentialLength = 15;
constexpr int kEmailLength = 100;
} // namespace account_control

// The controls of the home page dialog (language_dialog::kHomePage).
namespace home_page_control {
constexpr int kOwn = 331;     // check box: the user's own home page is used
constexpr int kAddress = 332; // its address, at most kAddressLength characters
constexpr int kAddressLength = 1000;
} // namespace home_page_control

// The progress bar of the update progress dialog, fed by kUpdateProgress.
constexpr int kUpdateProgressBar = 9010;

// The controls of the credentials dialog (language_dialog::kCredentials).
namespace credentials_control {
constexpr int kUser = 381;
constexpr int kPassword = 382;
} // namespace credentials_control

// The control of the progress notice (language_dialog::kProgressNotice) that shows its text.
namespace notice_control {
constexpr int kText = 391;
} // namespace notice_control

// The controls of the preferences dialog (language_dialog::kPreferences).
namespace preferences_control {
constexpr int kOwnHomePage = 9201; // check box: the user's own home page is used
constexpr int kHomeAddress = 9202; // its address (home_page_control::kAddressLength at most)
constexpr int kSystemProxy = 9203; // three choices: the system's proxy settings,
constexpr int kNoProxy = 9204;     // none,
constexpr int kNamedProxy = 9205;  // or the one named in kProxyServer
constexpr int kProxyServer = 9206;
constexpr int kBlockPopups = 9207;
constexpr int kClearCache = 9208;
constexpr int kClearCookies = 9209;
constexpr int kStatus = 9210; // what the last clearing did
constexpr int kProxyServerLength = 255;
} // namespace preferences_control
// The controls of the skin and language choosers (language_dialog::kSkinChooser, kLanguageChooser).
namespace chooser_control {
constexpr int kSkinList = 1004;
constexpr int kLanguageList = 1006;
constexpr int kPreview = 1007;  // a frame the selected package's picture is drawn into
constexpr int kMoreSkins = 948; // "get more": ends the chooser, the caller opens the gallery
constexpr int kMoreLanguages = 949;
} // namespace chooser_control

// The controls of the package download window (language_dialog::kPackageDownload).
namespace download_control {
constexpr int kText = 943;
constexpr int kProgress = 944; // 0..100
} // namespace download_control
// The buddy dialog (template 985): add a buddy, or change a buddy's description.
namespace buddy_control {
constexpr int kUserId = 871;
constexpr int kDescription = 977;
constexpr int kShare = 493; // read when confirmed and kept for the caller
constexpr int kConfirm = 987;
} // namespace buddy_control

// The link dialog (template 8000): a new link in a category, or a link changed.
namespace link_control {
constexpr int kName = 3010;    // at most kNameLength characters
constexpr int kAddress = 3011; // at most kAddressLength characters
constexpr int kConfirm = 1014;
constexpr int kNameLength = 40;
constexpr int kAddressLength = 1000;
} // namespace link_control

// The buddy window (template 960): who named the user, and the user's own buddies.
namespace buddies_control {
constexpr int kNamedByLabel = 951;
constexpr int kOwnLabel = 973;
constexpr int kNamedBy = 975; // columns: description, user id
constexpr int kOwn = 976;     // one column: user id " - " description
constexpr int kAdopt = 974;   // the chosen entry of 975 becomes one of the user's buddies
constexpr int kRemoveAll = 869;
constexpr int kRemoveOwn = 978;     // the chosen entry of 976
constexpr int kRemoveNamedBy = 977; // the user leaves the chosen person's list
constexpr int kAdd = 969;
constexpr int kEdit = 970;
} // namespace buddies_control

} // namespace tolva

// The history window (language_dialog::kHistory).
namespace tolva::history_control {
constexpr int kTree = 521;
constexpr int kOpen = 525;   // a page opens; a folder expands
constexpr int kDelete = 526; // the selected page, site or day goes
// Pictures of skin_bitmap::kTreeImages the tree shows.
constexpr int kPageImage = 13;
constexpr int kOpenFolderImage = 8;
constexpr int kClosedFolderImage = 2;
} // namespace tolva::history_control

// The toolbar customisation dialog (language_dialog::kToolbar).
namespace tolva::toolbar_control {
constexpr int kHiddenPlace = 601; // where the list of hidden buttons goes
constexpr int kHiddenList = 602;
constexpr int kShownPlace = 603; // where the list of shown buttons goes
constexpr int kShownList = 604;
constexpr int kHide = 605;    // the selected shown button becomes hidden
constexpr int kShow = 606;    // the selected hidden button becomes shown
constexpr int kShowAll = 607; // every hidden button becomes shown
constexpr int kHideAll = 608; // every shown button becomes hidden
} // namespace tolva::toolbar_control

// The downloads window (language_dialog::kDownloads); Close is the cancel button.
namespace tolva::downloads_control {
constexpr int kList = 9131;          // the transfers, a control of the class platform::kTransferListClass
constexpr int kClearFinished = 9132; // the rows of ended downloads go
} // namespace tolva::downloads_control
