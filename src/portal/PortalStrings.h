#pragma once

namespace tolva::portal_strings {

// Language strings the portal client shows.
constexpr int kNoticeCaption = 4011;           // caption of notices
constexpr int kPortalErrorCaption = 4016;      // caption of portal error boxes
constexpr int kRequestNotOpened = 4515;        // the request could not be opened
constexpr int kAuthenticationCancelled = 4520; // the user cancelled the credentials dialog
constexpr int kRequestInProgress = 4521;       // text of the progress notice
constexpr int kDatabaseErrorPrefix = 5204;     // prefix of an "ora-" reply's text
constexpr int kInvalidAccount = 7002;          // replaces "Invalid Id" and "Server error" replies

} // namespace tolva::portal_strings
