#pragma once

#include "PageTemplate.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolva::server {

// The web mail window's title, and that of the window the browser brings forward to write mail:
// the distribution configuration names them so that the browser finds its web mail windows.
inline constexpr std::string_view kWebMailTitle = "Tolva Mail";
inline constexpr std::string_view kComposeTitle = "Tolva Mail - Compose";

// The web mail's pages, one window made of frames:
//
//   webmail.htm                    the window: a bar over the mail pane
//   +-------------------------------------------+
//   | webmail_bar.htm                 frames[0] |
//   +-------------------------------------------+
//   | webmail_pane.htm                frames[1] |
//   | +------------------+--------------------+ |
//   | | webmail_compose  | webmail_inbox      | |
//   | | .htm frames[0]   | .htm    frames[1]  | |
//   | +------------------+--------------------+ |
//   +-------------------------------------------+
//
// The browser's compose command calls OnPhoenixCompose() in window.frames[1].frames[0], which
// opens the compose window (webmail_compose.htm?window=1, titled kComposeTitle) or brings the
// open one forward. The compose form posts only with the session's form token.
//
// With a mail folder (the portal's --mail-folder), each user's mail is the Maildir
// FOLDER/<local part of the account's mail address>, the layout an IMAP server such as Dovecot
// keeps with "maildir:FOLDER/%u": the inbox lists it, and a message sent to another mailbox of
// the folder is delivered into it (and kept in the sender's ".Sent"). Without one, the inbox
// shows sample messages and nothing is sent.
std::optional<std::string> webMailPage(std::string_view path, const PageContext& c);

// What the inbox shows of one message.
struct MailSummary {
    std::string from;
    std::string subject;
    std::string date;
    bool unread = false;
};

// The From, Subject and Date of a message's header (up to the first empty line): continuation
// lines are joined, names compared without regard to case, each value cut to a few hundred bytes
// of well-formed UTF-8. Missing fields are empty.
MailSummary parseMailHeader(std::string_view message);

// The messages of a Maildir (its new/ and cur/), newest first, at most `limit`; and how many
// there are in all. A missing folder holds none.
struct MailboxListing {
    std::vector<MailSummary> messages;
    std::size_t total = 0;
};
MailboxListing listMaildir(const std::filesystem::path& maildir, std::size_t limit);

// The mailbox name of a mail address: its text up to the first "@" after the first character.
// Nothing unless that is a safe folder name (letters, digits, ".", "-", "_", not beginning with
// ".").
std::optional<std::string> mailboxName(std::string_view mailAddress);

} // namespace tolva::server
