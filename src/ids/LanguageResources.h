#pragma once

namespace tolva {

// What the program reads from a language package, by number. The package
// holds every text, dialog template and menu the user sees; the numbers are
// fixed, the contents are the package's.

namespace language_string {
constexpr int kVersion = 1000;                 // the package's version number
constexpr int kFirstColour = 1300;             // eight colours "r,g,b", 1300..1307
constexpr int kNoticeCaption = 4011;           // the caption of notices and confirmations
constexpr int kUrlRequestRefused = 4014;       // the portal refused a page cache's "url=" request
constexpr int kPortalErrorCaption = 4016;      // the caption of portal error boxes
constexpr int kSkinMissing = 4031;             // no skin package, and none to be had offline
constexpr int kProductName = 4035;             // the product's name in the user's language
constexpr int kDeletedProfile = 4508;          // the label of a profile just deleted
constexpr int kRequestNotOpened = 4515;        // a portal request could not be opened
constexpr int kAuthenticationCancelled = 4520; // the user cancelled the credentials dialog
constexpr int kRequestInProgress = 4521;       // the text of a slow portal request's notice
constexpr int kDatabaseErrorPrefix = 5204;     // the prefix of a portal's "ora-" reply's text
constexpr int kConfirmDeleteProfiles = 5203;   // asked before the ticked profiles are deleted
constexpr int kConfirmReplaceProfile = 5207;   // asked before a profile is replaced
constexpr int kInvalidAccount = 7002;     // replaces the portal's "Invalid Id" and "Server error" replies
constexpr int kMainWindowTitle = 6003;    // how another start finds a running copy
constexpr int kIdentityCookieHost = 6005; // the host whose cookies carry the portal identity
constexpr int kIdentityCookieName = 6006; // the name of that cookie
} // namespace language_string

namespace language_dialog {
constexpr int kProfileFull = 700; // every profile slot is in use
} // namespace language_dialog

namespace language_menu {
constexpr int kMainMenu = 128;          // under the named menu button of the primary window
constexpr int kSecondaryMainMenu = 130; // the same in a secondary window
} // namespace language_menu

// Signing in, registering and the home page.
namespace language_dialog {
constexpr int kHomePage = 330;       // the user's own home page
constexpr int kLogin = 363;          // signing in to the portal
constexpr int kAccount = 372;        // registering, or changing the account
constexpr int kCredentials = 380;    // a web server or proxy asks for a user name and password
constexpr int kProgressNotice = 390; // the portal takes long to answer
} // namespace language_dialog

namespace language_string {
constexpr int kControlHelpOffset = 1000; // a control's help text is string (control id - 1000)
constexpr int kAccountHelp = 2722;       // what an account is and how to register
constexpr int kPasswordsDiffer = 4000;   // the repeated password is another
constexpr int kPasswordMissing = 4002;
constexpr int kEmailInvalid = 4003;     // empty, or without "@"
constexpr int kUserIdUnusable = 4004;   // the user id has characters form data cannot carry
constexpr int kPasswordUnusable = 4005; // the same for the password
constexpr int kHintUnusable = 4006;     // the same for the rpassw value (the hint)
constexpr int kUsableCharacters = 4007; // appended to the three above: what may be used
constexpr int kUserIdMissing = 4008;
constexpr int kLoginMissing = 4015; // no user id or password, and none remembered
constexpr int kRegistered = 4017;   // a new account was made
constexpr int kAccountUpdated = 4019;
} // namespace language_string

} // namespace tolva
