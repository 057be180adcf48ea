/*
 * Reads IMAP responses from a byte stream and extracts the few facts the mail check needs.
 * ImapReplyReader buffers bytes; frame cuts them into responses, where a line ending in a literal
 * announcement runs on past the literal's bytes; take then files each response as untagged or as
 * the tagged completion that ends the reply. With no tag set, the first response completes the
 * reply, as for a greeting. Cursor parses single responses for the capability, greeting, LIST and
 * STATUS helpers. m_cap bounds both the buffered line and the untagged text kept.
 */
#include "workers/ImapReply.h"

#include <climits>

namespace tolva {

namespace {

char lower(char c) {
    // Only ASCII A-Z is folded, so the comparison does not depend on the locale.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalsNoCase(text.substr(0, prefix.size()), prefix);
}

// The n of a literal's announcement "{n}" or "{n+}" that ends the line; nothing when the line
// does not end with one. A number of more digits than any reply could hold reads as too large.
std::optional<size_t> announcedLiteral(std::string_view line) {
    if (!line.ends_with('}'))
        return std::nullopt;
    size_t open = line.rfind('{');
    if (open == std::string_view::npos)
        return std::nullopt;
    // For "* LIST () "/" {5}" the digits are "5" and the result is 5; "{}" and "{+}" yield
    // nothing.
    std::string_view digits = line.substr(open + 1, line.size() - open - 2);
    if (digits.ends_with('+'))
        digits.remove_suffix(1);
    // Twelve digits keep n below 10^12, so the loop cannot wrap a 64-bit size_t; longer runs give
    // SIZE_MAX without being read, and callers' size limits reject that.
    if (digits.empty() || digits.size() > 12)
        return digits.empty() ? std::nullopt : std::optional<size_t>(SIZE_MAX);
    size_t n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + static_cast<size_t>(c - '0');
    }
    return n;
}

// Reads the parts of one response from left to right.
class Cursor {
public:
    explicit Cursor(std::string_view text) : m_text(text) {}

    // Matching ignores case, so consume("NIL") also takes "nil".
    bool consume(std::string_view word) {
        if (!startsWithNoCase(m_text, word))
            return false;
        m_text.remove_prefix(word.size());
        return true;
    }
    bool space() { return consume(" "); }
    bool peek(char c) const { return !m_text.empty() && m_text.front() == c; }

    // A run of characters up to a space, a bracket, a quote or a control character.
    std::string_view atom() {
        size_t end = 0;
        while (end < m_text.size() && isAtomChar(m_text[end]))
            ++end;
        std::string_view word = m_text.substr(0, end);
        m_text.remove_prefix(end);
        return word;
    }

    // An atom, a quoted string or a literal, decoded; nothing when none stands here.
    std::optional<std::string> astring() {
        if (peek('"'))
            return quoted();
        if (peek('{'))
            return literal();
        std::string_view word = atom();
        if (word.empty())
            return std::nullopt;
        return std::string(word);
    }

    // The text inside "(" and the next ")": flag and item lists hold no brackets of their own.
    std::optional<std::string_view> parenthesised() {
        if (!peek('('))
            return std::nullopt;
        // The first ")" closes the list: for (\HasNoChildren) "/" INBOX the inside is
        // \HasNoChildren.
        size_t close = m_text.find(')');
        if (close == std::string_view::npos)
            return std::nullopt;
        std::string_view inside = m_text.substr(1, close - 1);
        m_text.remove_prefix(close + 1);
        return inside;
    }

private:
    static bool isAtomChar(char c) {
        auto u = static_cast<unsigned char>(c);
        // "[", "]" and "\" pass, so \Noselect and [CAPABILITY each read as one atom.
        return u > 0x20 && u != 0x7f && c != '(' && c != ')' && c != '{' && c != '"';
    }

    std::optional<std::string> quoted() {
        std::string text;
        // The loop starts at 1 to skip the opening quote; a backslash takes the next character as
        // it is, so "a\"b" decodes to a"b.
        for (size_t i = 1; i < m_text.size(); ++i) {
            char c = m_text[i];
            if (c == '"') {
                m_text.remove_prefix(i + 1);
                return text;
            }
            // A quoted string never runs across a line end; an unterminated one reads as nothing.
            if (c == '\r' || c == '\n')
                return std::nullopt;
            if (c == '\\') {
                if (++i == m_text.size())
                    return std::nullopt;
                c = m_text[i];
            }
            text += c;
        }
        return std::nullopt;
    }

    std::optional<std::string> literal() {
        size_t close = m_text.find('}');
        if (close == std::string_view::npos)
            return std::nullopt;
        auto size = announcedLiteral(m_text.substr(0, close + 1));
        if (!size)
            return std::nullopt;
        std::string_view rest = m_text.substr(close + 1);
        // Literals sit inline in a response because frame keeps a literal's bytes on the line; CR
        // LF or a bare LF may follow the announcement.
        if (rest.starts_with('\r'))
            rest.remove_prefix(1);
        // The short-circuit ensures rest holds at least the line feed, so rest.size() - 1 cannot
        // wrap; the literal must be present whole, or nothing is read.
        if (!rest.starts_with('\n') || rest.size() - 1 < *size)
            return std::nullopt;
        std::string text(rest.substr(1, *size));
        m_text = rest.substr(1 + *size);
        return text;
    }

    std::string_view m_text;
};

// The number of a run of digits; too large a number reads as INT_MAX.
std::optional<int> numberOf(std::string_view digits) {
    if (digits.empty())
        return std::nullopt;
    long long value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // Clamping at each step keeps value at most INT_MAX, so value * 10 never overflows;
        // "99999999999" reads as 2147483647.
        value = std::min<long long>(value * 10 + (c - '0'), INT_MAX);
    }
    return static_cast<int>(value);
}

// Adds the capability names of a space-separated list.
void addCapabilities(std::string_view names, ImapCapabilities& capabilities) {
    Cursor cursor(names);
    for (;;) {
        // Runs of spaces are skipped, so "IMAP4rev1  STARTTLS" with two spaces still yields both
        // names; names other than the two checked are ignored.
        while (cursor.space()) {
        }
        std::string_view name = cursor.atom();
        if (name.empty())
            return;
        if (equalsNoCase(name, "STARTTLS"))
            capabilities.startTls = true;
        else if (equalsNoCase(name, "LOGINDISABLED"))
            capabilities.loginDisabled = true;
    }
}

// The list of a status response's "[CAPABILITY ...]" code: "OK [CAPABILITY IMAP4rev1 STARTTLS] ready",
// whatever the status word.
std::optional<std::string_view> capabilityCodeOf(std::string_view statusResponse) {
    constexpr std::string_view kCode = "[CAPABILITY ";
    // This skips the status word: for "NO [CAPABILITY IMAP4rev1] x" the result is "IMAP4rev1", and
    // without "]" the rest of the line is taken.
    size_t space = statusResponse.find(' ');
    if (space == std::string_view::npos)
        return std::nullopt;
    std::string_view text = statusResponse.substr(space + 1);
    if (!startsWithNoCase(text, kCode))
        return std::nullopt;
    text.remove_prefix(kCode.size());
    return text.substr(0, text.find(']'));
}

} // namespace

bool ImapReply::saysBye() const {
    for (const auto& line : untagged)
        if (startsWithNoCase(line, "* BYE"))
            return true;
    return false;
}

ImapReplyReader::State ImapReplyReader::feed(std::string_view bytes) {
    // After failure or completion the bytes are still appended, and the same state is returned
    // again.
    m_pending.append(bytes);
    if (!m_error.empty())
        return State::Failed;
    if (m_done)
        return State::Complete;
    return frame();
}

ImapReplyReader::State ImapReplyReader::frame() {
    for (;;) {
        // m_scanFrom points past a literal's expected end, and until enough bytes arrive there is
        // nothing to search.
        if (m_scanFrom > m_pending.size())
            return State::NeedMore; // inside a literal that has not arrived whole
        size_t lineEnd = m_pending.find('\n', m_scanFrom);
        if (lineEnd == std::string::npos) {
            // Remembering where the search stopped means the next feed does not rescan the same
            // bytes.
            m_scanFrom = m_pending.size();
            // The cap counts the whole buffer, including any literals already scanned past.
            if (m_pending.size() > m_cap) {
                m_error = "The mail server sent a line longer than " + std::to_string(m_cap) + " bytes.";
                return State::Failed;
            }
            return State::NeedMore;
        }
        // The line runs from the buffer's start, so it holds one response together with its inline
        // literals.
        std::string_view line(m_pending.data(), lineEnd);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (auto literal = announcedLiteral(line)) {
            // The response goes on after the literal's bytes; its next line end lies beyond them.
            if (*literal > m_cap || lineEnd + 1 + *literal > m_cap) {
                m_error = "The mail server announced more than " + std::to_string(m_cap) + " bytes.";
                return State::Failed;
            }
            // If a line ending in "{5}" has its line feed at offset 19, scanning resumes at 20 + 5
            // = 25, just after the five literal bytes.
            m_scanFrom = lineEnd + 1 + *literal;
            continue;
        }
        std::string response(line);
        // The response is removed with its line end, and scanning restarts at the buffer's new
        // start.
        m_pending.erase(0, lineEnd + 1);
        m_scanFrom = 0;
        if (State state = take(std::move(response)); state != State::NeedMore)
            return state;
    }
}

ImapReplyReader::State ImapReplyReader::take(std::string response) {
    if (!m_tag.empty()) {
        // A tagged line needs a space after the tag: with tag a001, "a0010 OK" is not the
        // completion.
        if (startsWithNoCase(response, m_tag) && response.size() > m_tag.size() &&
            response[m_tag.size()] == ' ') {
            Cursor cursor(std::string_view(response).substr(m_tag.size() + 1));
            std::string_view word = cursor.atom();
            if (equalsNoCase(word, "OK"))
                m_reply.completion = ImapReply::Completion::Ok;
            else if (equalsNoCase(word, "NO"))
                m_reply.completion = ImapReply::Completion::No;
            else
                m_reply.completion = ImapReply::Completion::Bad;
            // completionText keeps the status word, as in "OK [CAPABILITY ...] done", which
            // capabilitiesOf reads through capabilityCodeOf.
            m_reply.completionText = response.substr(m_tag.size() + 1);
            m_done = true;
            return State::Complete;
        }
        // A "+" line while a tag is awaited returns control so that the caller can send a
        // literal's bytes; the line is not kept.
        if (response.starts_with('+'))
            return State::Continuation;
    }
    // Past the cap, later untagged lines are dropped and truncated records the loss, while the
    // tagged completion is still read.
    if (m_kept + response.size() <= m_cap) {
        m_kept += response.size();
        m_reply.untagged.push_back(std::move(response));
    } else {
        m_reply.truncated = true;
    }
    // Without a tag, the first response, such as the server greeting, is the whole reply.
    if (m_tag.empty()) {
        m_done = true;
        return State::Complete;
    }
    return State::NeedMore;
}

std::optional<ImapCapabilities> capabilitiesOf(const ImapReply& reply) {
    constexpr std::string_view kCapabilityResponse = "* CAPABILITY ";
    ImapCapabilities capabilities;
    bool named = false;
    for (const auto& line : reply.untagged) {
        std::string_view text(line);
        if (startsWithNoCase(text, kCapabilityResponse)) {
            addCapabilities(text.substr(kCapabilityResponse.size()), capabilities);
            named = true;
        } else if (auto code =
                       startsWithNoCase(text, "* ") ? capabilityCodeOf(text.substr(2)) : std::nullopt) {
            addCapabilities(*code, capabilities);
            named = true;
        }
    }
    if (auto code = capabilityCodeOf(reply.completionText)) {
        addCapabilities(*code, capabilities);
        named = true;
    }
    // nullopt separates "no capability list at all" from a list that merely lacks STARTTLS and
    // LOGINDISABLED.
    if (!named)
        return std::nullopt;
    return capabilities;
}

ImapGreeting greetingOf(const ImapReply& reply) {
    if (reply.untagged.empty())
        return ImapGreeting::Malformed;
    // Only the first untagged line is read as the greeting.
    Cursor cursor(reply.untagged.front());
    if (!cursor.consume("* "))
        return ImapGreeting::Malformed;
    std::string_view word = cursor.atom();
    if (equalsNoCase(word, "OK"))
        return ImapGreeting::Ok;
    if (equalsNoCase(word, "PREAUTH"))
        return ImapGreeting::PreAuthenticated;
    if (equalsNoCase(word, "BYE"))
        return ImapGreeting::Bye;
    return ImapGreeting::Malformed;
}

std::optional<std::string> firstListedMailbox(const ImapReply& reply) {
    for (const auto& line : reply.untagged) {
        Cursor cursor(line);
        if (!cursor.consume("* LIST "))
            continue;
        // Only the first LIST line counts; a malformed one yields nothing rather than trying the
        // next.
        if (!cursor.parenthesised() || !cursor.space())
            return std::nullopt;
        // The delimiter is NIL or a string; either way it is skipped, and only the mailbox name
        // after it is returned.
        if (!cursor.consume("NIL") && !cursor.astring())
            return std::nullopt;
        if (!cursor.space())
            return std::nullopt;
        return cursor.astring();
    }
    return std::nullopt;
}

int recentCount(const ImapReply& reply) {
    for (const auto& line : reply.untagged) {
        Cursor cursor(line);
        if (!cursor.consume("* STATUS "))
            continue;
        if (!cursor.astring() || !cursor.space())
            return 0;
        auto items = cursor.parenthesised();
        if (!items)
            return 0;
        Cursor list(*items);
        for (;;) {
            // Items come as name-value pairs: in (MESSAGES 3 RECENT 1) pairs are read until
            // RECENT, giving 1.
            while (list.space()) {
            }
            std::string_view name = list.atom();
            // A list without RECENT ends in an empty atom and gives 0, as does a malformed list.
            if (name.empty() || !list.space())
                return 0;
            std::string_view value = list.atom();
            if (equalsNoCase(name, "RECENT"))
                return numberOf(value).value_or(0);
        }
    }
    return 0;
}

} // namespace tolva
