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
constexpr int kOpenFileFilter = 105;      // the file chooser's filter of "open a file"
constexpr int kPageStillLoading = 4010;   // a page cannot be added while it loads
constexpr int kLocalPageNotAdded = 4012;  // pages on this computer do not go to the online favourites
constexpr int kAddedToFavourites = 4502;  // follows a shared page's title
constexpr int kMainWindowTitle = 6003;    // how another start finds a running copy
constexpr int kIdentityCookieHost = 6005; // the host whose cookies carry the portal identity
constexpr int kIdentityCookieName = 6006; // the name of that cookie
// The program's own texts of this build, 9000..9099.
constexpr int kNotAvailableYet = 9000; // a command whose feature this build does not have yet
constexpr int kFindPrompt = 9001;      // the status line while the find bar is open
constexpr int kFindMatches = 9002;     // "%u" matches of "%s"
constexpr int kFindNotFound = 9003;    // "%s" is not on the page
constexpr int kCommandFailed = 9004;   // an outside program could not be started; the reason follows
// What the main window asks when it closes while a companion program runs.
constexpr int kCloseInternetPhone = 5201; // the internet phone
constexpr int kCloseDialer = 5202;        // the dialer (which ends the connection)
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
// Pages and windows of the browser's own: problem pages, downloads (9100-9199).
namespace browser_text {
constexpr int kProblemTitle = 9100;       // window title of a page that could not be opened
constexpr int kNameNotFound = 9101;       // the server's name does not resolve
constexpr int kRefused = 9102;            // the server refused the connection
constexpr int kTimedOut = 9103;           // the server did not answer in time
constexpr int kReset = 9104;              // the connection broke off
constexpr int kTooManyRedirects = 9105;   // redirections without end
constexpr int kHttpError = 9106;          // an error status and no page; %1 the status
constexpr int kOtherLoadError = 9107;     // anything else; the engine's words follow
constexpr int kTryAgain = 9108;           // the button that loads the address again
constexpr int kAddressLabel = 9109;       // "Address"
constexpr int kCertificateTitle = 9110;   // heading of the certificate page
constexpr int kCertificateExpired = 9111; // the reasons a certificate is refused, 9111..9117
constexpr int kCertificateNotYetValid = 9112;
constexpr int kCertificateUnknownIssuer = 9113;
constexpr int kCertificateWrongName = 9114;
constexpr int kCertificateRevoked = 9115;
constexpr int kCertificateInsecure = 9116;
constexpr int kCertificateOther = 9117;
constexpr int kContinueToSite = 9118;     // the button that accepts the certificate for the run
constexpr int kCertificateSubject = 9119; // labels of the certificate's details, 9119..9124
constexpr int kCertificateIssuer = 9120;
constexpr int kCertificateValidFrom = 9121;
constexpr int kCertificateValidUntil = 9122;
constexpr int kCertificateFingerprint = 9123;
constexpr int kCertificateHost = 9124;
constexpr int kProcessEndedTitle = 9125;        // heading of the notice of a page that stopped
constexpr int kProcessEnded = 9126;             // what happened to it
constexpr int kReload = 9127;                   // the notice's button
constexpr int kCertificateAllowedStatus = 9128; // the status line of a page with an accepted certificate
constexpr int kContinueWarning = 9129;          // said beside "Continue to this site"
constexpr int kDownloadsTitle = 9130;           // the downloads window
constexpr int kDownloadCancel = 9131;
constexpr int kDownloadOpenFolder = 9132;
constexpr int kDownloadsClearFinished = 9133;
constexpr int kDownloadBytes = 9134;    // %1 of %2
constexpr int kDownloadRate = 9135;     // %1/s
constexpr int kDownloadTimeLeft = 9136; // %1 left
constexpr int kDownloadDone = 9137;
constexpr int kDownloadFailed = 9138; // Failed: %1
constexpr int kDownloadCancelled = 9139;
constexpr int kConfirmQuitDownloads = 9140; // asked before closing with downloads running
constexpr int kSaveFileTitle = 9141;        // the title of the save-file chooser
constexpr int kPopupBlocked = 9160;         // the status line after the popup blocker stopped a window
} // namespace browser_text

// The preferences dialog (menu item "internet options"): its template and texts.
namespace language_dialog {
constexpr int kPreferences = 9200;
constexpr int kUpdateProgress = 9000; // a new version of the program downloads
} // namespace language_dialog

namespace preferences_text {
constexpr int kCacheCleared = 9200;
constexpr int kCookiesCleared = 9201;
constexpr int kClearFailed = 9202;   // %1: the reason
constexpr int kProxyUnusable = 9203; // the proxy is not "host:port"
} // namespace preferences_text

} // namespace tolva

// The history window and the default browser.
namespace tolva {
namespace language_dialog {
constexpr int kHistory = 520; // the history window: days, sites and pages
constexpr int kToolbar = 600; // choosing and ordering the toolbar's buttons
} // namespace language_dialog
namespace language_menu {
constexpr int kHistoryContext = 524; // the history tree's context menu (its first submenu)
} // namespace language_menu
namespace language_string {
constexpr int kMakeDefaultQuestion = 4518; // should the program open web pages from now on?
constexpr int kNowDefault = 4519;          // the program is now the default browser
} // namespace language_string
// The skin and language choosers and the package download window.
namespace language_dialog {
constexpr int kSkinChooser = 366;
constexpr int kLanguageChooser = 367;
constexpr int kPackageDownload = 940;
} // namespace language_dialog
namespace language_string {
constexpr int kDisplayName = 1001;          // the package's name in the language chooser
constexpr int kPackageNotInstalled = 9080;  // a package could not be installed; the reason follows
constexpr int kLanguageRestartOffer = 9081; // a new language: start again so that every window uses it
} // namespace language_string
namespace language_bitmap {
constexpr int kPreview = 1000; // the language chooser's picture of the package
} // namespace language_bitmap
// The online favourites pane, the buddy window and the link dialog.
namespace language_string {
constexpr int kUserIdTaken = 4009; // the buddy is already one of the user's buddies
constexpr int kBuddyUpdated = 4013;
constexpr int kConfirmCaption = 4018;   // the caption of the pane's questions and notices
constexpr int kNothingToOpen = 4021;    // a double click on an entry that opens nothing
constexpr int kFlagNowSet = 4022;       // the Y/N flag is now set
constexpr int kFlagNowClear = 4023;     // and now clear
constexpr int kChooseNamedBy = 4024;    // no entry of list 975 chosen
constexpr int kAlreadyYourBuddy = 4025; // the entry is already in list 976
constexpr int kConfirmRemoveBuddy = 4026;
constexpr int kChooseBuddy = 4027; // no buddy chosen to edit
constexpr int kLinkNameMissing = 4032;
constexpr int kLinkAddressMissing = 4033;
constexpr int kNowYourBuddy = 4500;  // follows the buddy's id
constexpr int kSentToBuddy = 4501;   // follows a link's name when it went to a buddy
constexpr int kSaveButton = 4503;    // the link dialog's button when it edits
constexpr int kConfirmDelete = 5000; // before an entry of the pane is deleted
constexpr int kLinkChanged = 5100;
constexpr int kLinkAdded = 5101;
constexpr int kNotYourOwnBuddy = 5205;
constexpr int kBuddyDescriptionTitle = 5300; // list 975's columns
constexpr int kBuddyIdTitle = 5301;
constexpr int kNamedByTitle = 5302;
constexpr int kOwnBuddiesTitle = 5303; // list 976
constexpr int kOwnBuddyColumnTitle = 5304;
constexpr int kFavouritesRoot = 6004; // the label of the pane's root item
constexpr int kCategoryEmpty = 7000;  // shown for the portal's "no entries found"
} // namespace language_string

namespace language_dialog {
constexpr int kBuddies = 960; // the two buddy lists
constexpr int kBuddy = 985;   // one buddy
constexpr int kLink = 8000;   // one link
} // namespace language_dialog

namespace language_string {
constexpr int kConfirmRemoveAllBuddies = 4028; // before command 869 empties list 976
} // namespace language_string

// The favourites' bookmark files: import and export (9300-9319).
namespace language_string {
constexpr int kBookmarkFileFilter = 9300;    // the file choosers' filter: bookmark files, all files
constexpr int kExportingFavourites = 9301;   // the notice while the tree is read and saved
constexpr int kImportingBookmarks = 9302;    // the notice while bookmarks go to the portal
constexpr int kFavouritesExported = 9303;    // %1 links saved to the file %2
constexpr int kBookmarksImported = 9304;     // %1 entries added to the favourites
constexpr int kBookmarksSkipped = 9305;      // follows 9304: %1 links left out
constexpr int kFavouritesNotExported = 9306; // %1: the reason
constexpr int kBookmarksNotImported = 9307;  // %1: the reason
constexpr int kSignInForBookmarks = 9308;    // a page asked for an import or export while signed out
constexpr int kBookmarkFileName = 9309;      // the name the export suggests
constexpr int kTransferRunning = 9310;       // another import or export has not ended yet
constexpr int kExportTitle = 9311;           // the title of the export's file chooser
constexpr int kImportTitle = 9312;           // the title of the import's file chooser
} // namespace language_string

} // namespace tolva

// The downloads window, numbered with the browser's own texts of downloads.
namespace tolva::language_dialog {
constexpr int kDownloads = 9130;
} // namespace tolva::language_dialog
