#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolva {

// A server's reply to one command, read up to and including the command's tagged completion.
// A response is one line without its CR LF; a literal inside it stays in place ("{5}\r\nhello").
struct ImapReply {
    enum class Completion { None, Ok, No, Bad };

    std::vector<std::string> untagged; // "* ..." lines (and anything else the server sent first)
    Completion completion = Completion::None;
    std::string completionText; // the tagged line after the tag and a space
    bool truncated = false;     // untagged lines beyond the reply cap were dropped

    bool ok() const { return completion == Completion::Ok; }
    // Whether the server announced that it is closing the connection ("* BYE").
    bool saysBye() const;
};

// Frames the bytes a server sends into responses, as they arrive in pieces of any size, until the
// tagged completion of one command. The reply is capped: a single response longer than the cap is
// an error, and untagged lines past it are dropped while the completion is still looked for.
class ImapReplyReader {
public:
    static constexpr std::size_t kMaxReplySize = 64 * 1024;

    enum class State {
        NeedMore,     // feed more bytes
        Complete,     // the reply is whole; later bytes wait in leftover()
        Continuation, // the server asked for the rest of the command ("+ ..."); feed on afterwards
        Failed,       // the bytes cannot be an IMAP reply; error() says why
    };

    // tag: the command's tag; empty to read the server's greeting, which is complete with its
    // first line.
    explicit ImapReplyReader(std::string tag, std::size_t cap = kMaxReplySize)
        : m_tag(std::move(tag)), m_cap(cap) {}

    State feed(std::string_view bytes);

    const ImapReply& reply() const { return m_reply; }
    ImapReply takeReply() { return std::move(m_reply); }
    const std::string& error() const { return m_error; }
    // Bytes received after the completion (a server may send ahead), for the next reader.
    std::string takeLeftover() { return std::move(m_pending); }

private:
    State frame();
    State take(std::string response);

    std::string m_tag;
    std::size_t m_cap;
    std::string m_pending;
    std::size_t m_scanFrom = 0; // where the search for the current response's line end resumes
    std::size_t m_kept = 0;
    ImapReply m_reply;
    std::string m_error;
    bool m_done = false;
};

// What a server can do, from a CAPABILITY response or a "[CAPABILITY ...]" response code.
struct ImapCapabilities {
    bool startTls = false;
    bool loginDisabled = false;
};
// Nothing when the reply names no capabilities.
std::optional<ImapCapabilities> capabilitiesOf(const ImapReply& reply);

// The greeting a server opens a connection with.
enum class ImapGreeting { Ok, PreAuthenticated, Bye, Malformed };
ImapGreeting greetingOf(const ImapReply& reply);

// The name of the first mailbox of a LIST reply:
//   * LIST (\HasNoChildren) "." INBOX
//   * LIST () "/" "Mail \"old\""          -> Mail "old"
//   * LIST () NIL {4}\r\nMail             -> Mail
// Nothing when the reply holds no well-formed LIST line.
std::optional<std::string> firstListedMailbox(const ImapReply& reply);

// The number after RECENT in a STATUS reply's list of items, "* STATUS INBOX (MESSAGES 10 RECENT 2)",
// wherever it stands in the list; 0 when the reply has no such item. Numbers too large for an int
// read as its largest value.
int recentCount(const ImapReply& reply);

} // namespace tolva
