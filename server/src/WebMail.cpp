#include "WebMail.h"

#include "Pages.h"
#include "PasswordHash.h"
#include "Sessions.h"
#include "Text.h"
#include "WebMailWords.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <ctime>
#include <fstream>

namespace tolva::server {

namespace {

namespace fs = std::filesystem;

// Only the header is read, and a header longer than this is cut.
constexpr std::size_t kMaxHeaderRead = 64 * 1024;
constexpr std::size_t kMaxFieldShown = 300;
constexpr std::size_t kInboxLimit = 100;
constexpr std::size_t kMaxAddress = 254;
constexpr std::size_t kMaxSubject = 200;
constexpr std::size_t kMaxBody = 64 * 1024;

bool isMailboxCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
}

std::string_view trimmedBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::string shownField(std::string_view value) {
    return std::string(utf8Prefix(utf8Text(trimmedBlanks(value)), kMaxFieldShown));
}

std::string readHeaderOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string text(kMaxHeaderRead, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return text;
}

// The mailbox of the signed-in user, when the portal keeps mail and the user has one.
std::optional<fs::path> userMaildir(const PageContext& c) {
    if (!c.user || c.request.mailFolder.empty())
        return std::nullopt;
    auto name = mailboxName(c.user->email);
    if (!name)
        return std::nullopt;
    return c.request.mailFolder / *name;
}

std::string frameSet(const PageContext& c, std::string_view title, std::string_view layout,
                     std::initializer_list<std::pair<std::string_view, std::string_view>> frames,
                     std::string_view headScript) {
    std::string html = "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Frameset//EN\">\n<html><head>"
                       "<meta charset=\"utf-8\"><title>" +
                       htmlEscape(title) + "</title>" + std::string(headScript) + "</head><frameset " +
                       std::string(layout) + " border=\"1\">";
    for (const auto& [name, page] : frames)
        html += "<frame name=\"" + std::string(name) + "\" src=\"" + c.site + std::string(page) + "\">";
    html += "</frameset></html>\n";
    return html;
}

// The browser's compose step runs the script text the distribution gives it, written for the
// older engines' execScript() and frames(n): the window answers both, so that the same script
// reaches OnPhoenixCompose() in this engine as well.
constexpr std::string_view kScriptShim =
    "<script>if(!window.execScript){window.execScript=function(code){"
    "return window.eval(String(code).replace(/frames\\((\\d+)\\)/g,'frames[$1]'));};}</script>";

std::string window(const PageContext& c) {
    return frameSet(c, kWebMailTitle, "rows=\"52,*\"",
                    {{"bar", "webmail_bar.htm"}, {"pane", "webmail_pane.htm"}}, kScriptShim);
}

std::string pane(const PageContext& c) {
    return frameSet(c, kWebMailTitle, "cols=\"380,*\"",
                    {{"compose", "webmail_compose.htm"}, {"inbox", "webmail_inbox.htm"}}, "");
}

std::string bar(const PageContext& c) {
    std::string who =
        c.user ? "Signed in as <b>" + htmlEscape(c.user->uid) + "</b>"
               : "<a target=\"_top\" href=\"" + c.site + "login.htm\">Sign in</a> to read your mail";
    std::string body = "<header><span class=\"logo\">" + htmlEscape(kWebMailTitle) +
                       "</span><nav><button onclick=\"parent.frames[1].frames[0].OnPhoenixCompose()\">Write"
                       "</button> <button onclick=\"parent.frames[1].frames[1].location.reload()\">Refresh"
                       "</button></nav><span class=\"who\">" +
                       who + "</span></header>";
    return document(kWebMailTitle, PageStyle::Full, body);
}

const std::vector<MailSummary> kSampleMessages = {
    {"Tolva portal <welcome@tolva.example>", "Welcome to Tolva Mail", "Mon, 7 Dec 2026 09:00:00 +0000", true},
    {"Calendar <calendar@tolva.example>", "Your week at a glance", "Sun, 6 Dec 2026 18:30:00 +0000", false},
    {"Community <community@tolva.example>", "New members near you", "Sat, 5 Dec 2026 12:15:00 +0000", false},
};

std::string messageRows(const std::vector<MailSummary>& messages) {
    std::string rows;
    for (const MailSummary& m : messages) {
        auto text = [](const std::string& value) {
            return htmlEscape(value);
        };
        rows += std::string(m.unread ? "<tr class=\"unread\">" : "<tr>") + "<td>" + text(m.from) +
                "</td><td>" +
                (m.subject.empty() ? "<span class=\"muted\">(no subject)</span>" : text(m.subject)) +
                "</td><td class=\"muted\">" + text(m.date) + "</td></tr>";
    }
    return rows;
}

std::string inbox(const PageContext& c) {
    std::string content;
    if (c.request.mailFolder.empty()) {
        content = card("Inbox", "<p class=\"muted\">Sample messages: this portal keeps no mail.</p><table "
                                "class=\"mail\">" +
                                    messageRows(kSampleMessages) + "</table>");
    } else if (!c.user) {
        content = card("Inbox", "<p>Sign in to the portal to read your mail.</p>");
    } else if (auto box = userMaildir(c)) {
        MailboxListing listing = listMaildir(*box, kInboxLimit);
        std::string count = std::to_string(listing.total) + (listing.total == 1 ? " message" : " messages");
        if (listing.total > listing.messages.size())
            count += ", the newest " + std::to_string(listing.messages.size()) + " shown";
        content =
            card("Inbox", "<p id=\"count\">" + count + "</p>" +
                              (listing.messages.empty()
                                   ? std::string()
                                   : "<table class=\"mail\">" + messageRows(listing.messages) + "</table>"));
    } else {
        content =
            card("Inbox", "<p>Your account has no mailbox on this portal: give it a mail address in the "
                          "browser's account dialog.</p>");
    }
    return document("Inbox", PageStyle::Full,
                    "<style>table.mail{width:100%;border-collapse:collapse}table.mail td{padding:4px 6px;"
                    "border-bottom:1px solid #dde3eb}tr.unread td{font-weight:bold}</style><main>" +
                        content + "</main>");
}

std::string rfc2822Now() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    std::array<char, 64> text{};
    std::strftime(text.data(), text.size(), "%a, %d %b %Y %H:%M:%S +0000", &utc);
    return text.data();
}

// A unique Maildir file name: time, microseconds, process and a counter, host.
std::string maildirName() {
    static std::atomic<unsigned> counter{0};
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now);
    const auto micro = std::chrono::duration_cast<std::chrono::microseconds>(now - seconds);
    std::array<char, 256> host{};
    if (::gethostname(host.data(), host.size() - 1) != 0 || host[0] == '\0')
        std::copy_n("localhost", 10, host.data());
    std::string hostName = host.data();
    // "/" and ":" have meanings in Maildir names.
    std::replace(hostName.begin(), hostName.end(), '/', '_');
    std::replace(hostName.begin(), hostName.end(), ':', '_');
    return std::to_string(seconds.count()) + ".M" + std::to_string(micro.count()) + "P" +
           std::to_string(::getpid()) + "Q" + std::to_string(++counter) + "." + hostName;
}

// Puts a message into a Maildir folder as a delivery agent does: written whole in tmp/, then
// moved into new/ (or cur/, as read, for the sender's copy), so that no reader sees half of it.
bool deliver(const fs::path& maildir, const std::string& message, bool asRead) {
    std::error_code ec;
    for (const char* sub : {"tmp", "new", "cur"})
        fs::create_directories(maildir / sub, ec);
    const std::string name = maildirName();
    const fs::path temporary = maildir / "tmp" / name;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << message;
        out.flush();
        if (!out) {
            fs::remove(temporary, ec);
            return false;
        }
    }
    fs::rename(temporary, asRead ? maildir / "cur" / (name + ":2,S") : maildir / "new" / name, ec);
    if (ec)
        fs::remove(temporary, ec);
    return !ec;
}

std::string withCrLf(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r')
            continue;
        if (text[i] == '\n')
            out += '\r';
        out += text[i];
    }
    return out;
}

bool hasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// Sends the composed message; the sentence to show, and whether it went.
std::pair<std::string, bool> send(const PageContext& c) {
    const std::string to(trimmedBlanks(c.request.param("to")));
    const std::string subject(trimmedBlanks(c.request.param("subject")));
    const std::string body = c.request.param("body");
    if (c.request.mailFolder.empty())
        return {"This portal keeps no mail, so nothing was sent.", false};
    auto from = userMaildir(c);
    if (!from)
        return {c.user ? "Your account has no mailbox on this portal."
                       : "Sign in to the portal to send mail.",
                false};
    // A line break in a header field would let the form write headers of its own.
    if (to.empty() || to.size() > kMaxAddress || hasLineBreak(to) || !isUtf8Text(to))
        return {"Give the address to write to.", false};
    if (subject.size() > kMaxSubject || hasLineBreak(subject) || !isUtf8Text(subject))
        return {"The subject is too long or holds a line break.", false};
    if (body.size() > kMaxBody || !isUtf8Text(body))
        return {"The message is too long.", false};
    auto mailbox = mailboxName(to);
    std::error_code ec;
    if (!mailbox || !fs::is_directory(c.request.mailFolder / *mailbox / "new", ec))
        return {"There is no mailbox \"" + to + "\" on this portal: it delivers only to its own users.",
                false};
    const std::string message = "From: " + c.user->email + "\r\nTo: " + to + "\r\nSubject: " + subject +
                                "\r\nDate: " + rfc2822Now() + "\r\nMessage-ID: <" + maildirName() +
                                "@tolva-portal>" +
                                "\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8"
                                "\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" +
                                withCrLf(body) + "\r\n";
    if (!deliver(c.request.mailFolder / *mailbox, message, false))
        return {"The message could not be delivered; please try again later.", false};
    // The sender's copy is a courtesy: the message went even when it cannot be kept.
    deliver(*from / ".Sent", message, true);
    return {"Your message to " + to + " was sent.", true};
}

// The compose form's companion of the session cookie. A page of another site can make the
// browser post the form, and the cookie goes with it wherever the browser still sends it; but that
// page cannot read the form, so it never learns this value. It is derived from the session's
// secret (which only the cookie holds), so it needs no storage and ends with the session.
std::optional<std::string> formToken(const PageContext& c) {
    auto session = cookieValue(c.request.cookieHeader, kSessionCookie);
    if (!c.user || !session || session->empty())
        return std::nullopt;
    const std::string digest = sha256("web mail compose form\n" + std::string(*session));
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned char byte : digest) {
        text += kHex[byte >> 4];
        text += kHex[byte & 15];
    }
    return text;
}

// Compared in a time that does not depend on where the first difference is.
bool sameToken(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

// The form's script. Beside the inbox, OnPhoenixCompose() (the browser's compose command, and the
// bar's "Write" button) opens the compose window, or brings the open one forward as it is: a
// half-written message is never thrown away. When no window may open, the form beside the inbox
// takes the cursor instead. The window's address is built from this page's own path: a relative
// one would be read against the page that started the script, which for the browser's command
// is the web mail's top window.
std::string composeScript(bool ownWindow) {
    std::string script =
        "<script>function focusForm(){document.getElementById('compose').elements.to.focus();return true;}";
    if (ownWindow)
        return script + "window.OnPhoenixCompose=focusForm;focusForm();</script>";
    return script + "var composeWindow=null;function OnPhoenixCompose(){"
                    "if(composeWindow&&!composeWindow.closed){composeWindow.focus();return true;}"
                    "composeWindow=window.open(location.pathname+'?window=1','tolva_compose','width=460,"
                    "height=480,toolbar=no,menubar=no,location=no');"
                    "if(!composeWindow)focusForm();return true;}</script>";
}

std::string compose(const PageContext& c) {
    const bool ownWindow = c.request.param("window") == "1";
    const auto token = formToken(c);
    std::string notice;
    std::string to;
    std::string subject;
    std::string body;
    if (c.request.isPost) {
        std::pair<std::string, bool> outcome;
        if (c.user && (!token || !sameToken(*token, c.request.param("token"))))
            outcome = {"This form has expired or did not come from this portal; nothing was sent. "
                       "Please write your message again.",
                       false};
        else
            outcome = send(c);
        const auto& [text, sent] = outcome;
        notice = std::string("<p class=\"") + (sent ? "ok" : "error") + "\" id=\"notice\">" +
                 htmlEscape(text) + "</p>";
        if (sent)
            notice += "<script>try{(window.opener?window.opener.parent:parent).frames[1].location.reload();}"
                      "catch(e){}</script>";
        else {
            // What the user wrote stays in the form.
            to = c.request.param("to");
            subject = c.request.param("subject");
            body = c.request.param("body");
        }
    }
    const std::string form =
        notice + "<form id=\"compose\" method=\"post\" action=\"" + c.site + "webmail_compose.htm\">" +
        (ownWindow ? "<input type=\"hidden\" name=\"window\" value=\"1\">" : "") +
        (token ? "<input type=\"hidden\" name=\"token\" value=\"" + *token + "\">" : "") +
        "<p><input name=\"to\" placeholder=\"To\" size=\"30\" maxlength=\"254\" "
        "value=\"" +
        htmlEscape(to) +
        "\"></p><p><input name=\"subject\" placeholder=\"Subject\" size=\"30\" maxlength=\"200\" value=\"" +
        htmlEscape(subject) +
        "\"></p><p><textarea name=\"body\" rows=\"10\" cols=\"32\" placeholder=\"Message\">" +
        htmlEscape(body) + "</textarea></p><p><button>Send</button></p></form>" + composeScript(ownWindow);
    // The compose window carries the title the browser finds it by.
    return document(ownWindow ? kComposeTitle : std::string_view("Write"), PageStyle::Full,
                    "<main>" + card("Write", form) + "</main>");
}

struct WebMailEntry {
    std::string_view path;
    std::string (*build)(const PageContext&);
};

constexpr std::array kWebMailPages = {
    WebMailEntry{"webmail.htm", &window},      WebMailEntry{"webmail_bar.htm", &bar},
    WebMailEntry{"webmail_pane.htm", &pane},   WebMailEntry{"webmail_compose.htm", &compose},
    WebMailEntry{"webmail_inbox.htm", &inbox},
};

} // namespace

std::optional<std::string> webMailPage(std::string_view path, const PageContext& c) {
    for (const WebMailEntry& entry : kWebMailPages) {
        if (entry.path == path)
            return entry.build(c);
    }
    return std::nullopt;
}

MailSummary parseMailHeader(std::string_view message) {
    MailSummary summary;
    std::string* current = nullptr;
    std::string* fields[3] = {&summary.from, &summary.subject, &summary.date};
    constexpr std::array<std::string_view, 3> kNames = {"from", "subject", "date"};
    std::array<bool, 3> seen{};
    while (!message.empty()) {
        std::size_t end = message.find('\n');
        std::string_view line = message.substr(0, end);
        message.remove_prefix(end == std::string_view::npos ? message.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            break;
        if (line.front() == ' ' || line.front() == '\t') {
            // A folded line continues the field before it.
            if (current && current->size() < kMaxFieldShown * 2)
                *current += " " + std::string(trimmedBlanks(line));
            continue;
        }
        current = nullptr;
        std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        std::string_view name = trimmedBlanks(line.substr(0, colon));
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            // The first of a repeated field counts.
            if (!seen[i] && name.size() == kNames[i].size() && startsWithNoCase(name, kNames[i])) {
                seen[i] = true;
                current = fields[i];
                *current = std::string(utf8Prefix(trimmedBlanks(line.substr(colon + 1)), kMaxFieldShown * 2));
            }
        }
    }
    // Names and subjects in other scripts come as encoded words.
    summary.from = decodeEncodedWords(summary.from);
    summary.subject = decodeEncodedWords(summary.subject);
    for (std::string* field : fields)
        *field = shownField(*field);
    return summary;
}

MailboxListing listMaildir(const fs::path& maildir, std::size_t limit) {
    struct Found {
        fs::file_time_type time;
        fs::path path;
        bool unread;
    };
    std::vector<Found> found;
    for (const char* sub : {"new", "cur"}) {
        std::error_code ec;
        for (fs::directory_iterator it(maildir / sub, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name.empty() || name.front() == '.' || !it->is_regular_file(ec))
                continue;
            // In cur/, the flags after ":2," say whether the message was seen.
            const std::size_t flags = name.find(":2,");
            const bool unread = std::string_view(sub) == "new" || flags == std::string::npos ||
                                name.find('S', flags + 3) == std::string::npos;
            std::error_code timeError;
            found.push_back({it->last_write_time(timeError), it->path(), unread});
        }
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.time != b.time ? a.time > b.time : a.path > b.path;
    });
    MailboxListing listing;
    listing.total = found.size();
    for (std::size_t i = 0; i < found.size() && i < limit; ++i) {
        MailSummary summary = parseMailHeader(readHeaderOf(found[i].path));
        summary.unread = found[i].unread;
        listing.messages.push_back(std::move(summary));
    }
    return listing;
}

std::optional<std::string> mailboxName(std::string_view mailAddress) {
    std::string_view name = mailAddress.substr(0, mailAddress.find('@', 1));
    if (name.empty() || name.front() == '.' || name.size() > 64 ||
        !std::all_of(name.begin(), name.end(), isMailboxCharacter))
        return std::nullopt;
    return std::string(name);
}

} // namespace tolva::server
