/*
 * Builds the mail check's IMAP commands as lists of parts. begin opens the first part with the
 * tag, and appendImapString adds user text either as a quoted string or as a literal that starts a
 * new part. finish closes the last part with CR LF, and wire joins the parts again.
 */
#include "workers/ImapCommand.h"

namespace tolva {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Starts a command: the tag, a space and the text that follows it.
ImapCommand begin(std::string_view tag, std::string_view text) {
    return ImapCommand{std::string(tag), {std::string(tag) + " " + std::string(text)}};
}

ImapCommand finish(ImapCommand command, std::string_view text = {}) {
    // This always writes to the last part, which after a literal holds only the literal's bytes,
    // so the closing text follows them directly.
    command.parts.back() += text;
    command.parts.back() += kLineEnd;
    return command;
}

bool fitsQuotedString(std::string_view text) {
    for (unsigned char c : text)
        if (c == '\0' || c == '\r' || c == '\n' || c >= 0x80)
            return false;
    return true;
}

} // namespace

std::string ImapCommand::wire() const {
    std::string joined;
    for (const auto& part : parts)
        joined += part;
    return joined;
}

void appendImapString(ImapCommand& command, std::string_view text) {
    if (fitsQuotedString(text)) {
        std::string& part = command.parts.back();
        part += '"';
        for (char c : text) {
            // Inside the quotes, a backslash or a quote gets a backslash before it, so a"b is sent
            // as "a\"b".
            if (c == '\\' || c == '"')
                part += '\\';
            part += c;
        }
        part += '"';
        return;
    }
    // For the three-byte text "a\nb", the current part ends with "{3}\r\n" and the raw bytes form
    // a new part, so whatever is appended next follows the literal.
    command.parts.back() += "{" + std::to_string(text.size()) + "}" + std::string(kLineEnd);
    command.parts.emplace_back(text);
}

ImapCommand loginCommand(std::string_view user, std::string_view password) {
    ImapCommand command = begin(imap_tag::kLogin, "LOGIN ");
    appendImapString(command, user);
    command.parts.back() += ' ';
    appendImapString(command, password);
    return finish(std::move(command));
}

ImapCommand listCommand() {
    return finish(begin(imap_tag::kList, "LIST \"\" *"));
}

ImapCommand statusCommand(std::string_view mailbox) {
    ImapCommand command = begin(imap_tag::kStatus, "status ");
    appendImapString(command, mailbox);
    return finish(std::move(command), " (recent messages)");
}

ImapCommand logoutCommand() {
    return finish(begin(imap_tag::kLogout, "logout"));
}
ImapCommand capabilityCommand() {
    return finish(begin(imap_tag::kCapability, "CAPABILITY"));
}
ImapCommand startTlsCommand() {
    return finish(begin(imap_tag::kStartTls, "STARTTLS"));
}

} // namespace tolva
