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

} // namespace tolva
