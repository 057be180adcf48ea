#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tolva {

// The command tags of the mail check, one for each command it sends.
namespace imap_tag {
constexpr std::string_view kLogin = "a001";
constexpr std::string_view kLogout = "a002";
constexpr std::string_view kList = "a003";
constexpr std::string_view kStatus = "a004";
constexpr std::string_view kCapability = "a005";
constexpr std::string_view kStartTls = "a006";
} // namespace imap_tag

// A command as it goes on the wire. A literal's bytes may be sent only once the server has
// answered its announcement with a "+" line, so a command holding literals travels in parts:
//
//   a001 LOGIN "ann" {6}\r\n      <- part 1, then wait for "+ ..."
//   p\xc3\xa4ss\r\n               <- part 2, the literal's bytes and the command's end
//
// Every part but the last ends with an announcement; the last ends with CR LF.
struct ImapCommand {
    std::string tag;
    std::vector<std::string> parts;

    // All parts joined: what the server receives in the end.
    std::string wire() const;
};

// Appends a user-given text to a command under construction as one IMAP string: a quoted string
// ("\" and "\"" escaped) when it is 7-bit text without line breaks or NUL, a literal otherwise,
// which ends the current part. Either way no text can end the command early or add another.
void appendImapString(ImapCommand& command, std::string_view text);

// "a001 LOGIN " user " " password.
ImapCommand loginCommand(std::string_view user, std::string_view password);
// "a003 LIST "" *": every mailbox.
ImapCommand listCommand();
// "a004 status " mailbox " (recent messages)".
ImapCommand statusCommand(std::string_view mailbox);
ImapCommand logoutCommand();
ImapCommand capabilityCommand();
ImapCommand startTlsCommand();

} // namespace tolva
