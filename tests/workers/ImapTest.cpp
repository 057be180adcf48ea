// The mail check's IMAP texts: what it sends, and how it reads what servers answer.
#include "workers/ImapCommand.h"
#include "workers/ImapReply.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tolva;

namespace {

// The reply to a command tagged "a003", fed whole.
ImapReply replyOf(std::string_view bytes, std::string tag = "a003") {
    ImapReplyReader reader(std::move(tag));
    // Checks that the whole input completes a reply in a single feed. On failure it reports the
    // bytes but still returns what takeReply holds.
    EXPECT_EQ(reader.feed(bytes), ImapReplyReader::State::Complete) << bytes;
    return reader.takeReply();
}

} // namespace

TEST(ImapCommand, LoginLineQuotesWhatItCanAndSendsTheRestAsLiterals) {
    struct Case {
        std::string user;
        std::string password;
        std::vector<std::string> parts;
    };
    // Quoting covers plain, empty, spaced and escaped text, where quotes and backslashes get a
    // backslash. A CR or LF, or any 8-bit byte, turns the string into a literal. "x\r\na002 DELETE
    // INBOX" is 20 bytes, so it becomes {20}. "p\xc3\xa4ss" is 5 bytes. Each literal announcement
    // ends a part, and the next part begins with the literal's bytes.
    const Case cases[] = {
        {"ann", "secret", {"a001 LOGIN \"ann\" \"secret\"\r\n"}},
        {"ann", "", {"a001 LOGIN \"ann\" \"\"\r\n"}},
        {"ann", "two words", {"a001 LOGIN \"ann\" \"two words\"\r\n"}},
        {"ann", "say \"hi\" \\o/", {"a001 LOGIN \"ann\" \"say \\\"hi\\\" \\\\o/\"\r\n"}},
        // A line break would end the command and start one of the password's choosing.
        {"ann", "x\r\na002 DELETE INBOX", {"a001 LOGIN \"ann\" {20}\r\n", "x\r\na002 DELETE INBOX\r\n"}},
        {"ann", "p\xc3\xa4ss", {"a001 LOGIN \"ann\" {5}\r\n", "p\xc3\xa4ss\r\n"}},
        {"j\xc3\xb6rg", "a\nb", {"a001 LOGIN {5}\r\n", "j\xc3\xb6rg {3}\r\n", "a\nb\r\n"}},
    };
    for (const auto& c : cases) {
        ImapCommand command = loginCommand(c.user, c.password);
        // The login is tagged a001 in every case.
        EXPECT_EQ(command.tag, "a001");
        EXPECT_EQ(command.parts, c.parts) << c.password;
    }
}

TEST(ImapCommand, MailboxCheckCommands) {
    // Each command has a fixed tag: logout a002, list a003, status a004. statusCommand quotes the
    // mailbox name and escapes its quotes the same way login does.
    EXPECT_EQ(listCommand().wire(), "a003 LIST \"\" *\r\n");
    EXPECT_EQ(statusCommand("INBOX").wire(), "a004 status \"INBOX\" (recent messages)\r\n");
    EXPECT_EQ(statusCommand("Mail \"old\"").wire(), "a004 status \"Mail \\\"old\\\"\" (recent messages)\r\n");
    EXPECT_EQ(logoutCommand().wire(), "a002 logout\r\n");
}

TEST(ImapReplyReader, ReadsUntilTheTaggedCompletionInPiecesOfAnySize) {
    // The {5} literal carries "IN\r\nX", which holds a line end of its own, so a plain line split
    // would end the first LIST too early. The EXISTS line comes after the completion.
    const std::string bytes = "* LIST (\\HasNoChildren) \".\" {5}\r\nIN\r\nX\r\n"
                              "* LIST () \".\" Sent\r\n"
                              "a003 OK List completed.\r\n"
                              "* 4 EXISTS\r\n";
    // Pieces of 1, 2 and 7 bytes split lines, literal counts and the tag across feeds. 1000
    // delivers everything in one feed.
    for (size_t piece : {1u, 2u, 7u, 1000u}) {
        ImapReplyReader reader("a003");
        ImapReplyReader::State state = ImapReplyReader::State::NeedMore;
        size_t at = 0;
        // The loop stops as soon as the state leaves NeedMore, so at may lie inside the text or
        // past its end. The leftover check therefore appends the bytes never fed.
        for (; at < bytes.size() && state == ImapReplyReader::State::NeedMore; at += piece)
            state = reader.feed(std::string_view(bytes).substr(at, piece));
        ASSERT_EQ(state, ImapReplyReader::State::Complete) << piece;
        const ImapReply& reply = reader.reply();
        // A literal's bytes stay inline in its untagged line, and each line loses its final CRLF.
        EXPECT_EQ(reply.untagged, (std::vector<std::string>{"* LIST (\\HasNoChildren) \".\" {5}\r\nIN\r\nX",
                                                            "* LIST () \".\" Sent"}));
        EXPECT_TRUE(reply.ok());
        EXPECT_EQ(reply.completionText, "OK List completed.");
        // What came after the completion waits for the next reply.
        EXPECT_EQ(reader.takeLeftover() + bytes.substr(std::min(at, bytes.size())), "* 4 EXISTS\r\n")
            << piece;
    }
}

TEST(ImapReplyReader, CompletionsContinuationsAndGreetings) {
    // Tagged NO and BAD map to their completions.
    EXPECT_EQ(replyOf("a001 NO [AUTHENTICATIONFAILED] Authentication failed.\r\n", "a001").completion,
              ImapReply::Completion::No);
    EXPECT_EQ(replyOf("a001 BAD Error in IMAP command\r\n", "a001").completion, ImapReply::Completion::Bad);
    // A status word the reader does not know counts as Bad.
    EXPECT_EQ(replyOf("a001 WHAT\r\n", "a001").completion, ImapReply::Completion::Bad);
    // Another command's completion, or a tag that only begins the same, is not this one's.
    ImapReplyReader other("a001");
    // "a0011" only begins with the tag, and a002 belongs to another command, so neither ends this
    // reply.
    EXPECT_EQ(other.feed("a0011 OK\r\na002 OK\r\n"), ImapReplyReader::State::NeedMore);
    // The untagged BYE is kept and reported even though the command itself completed OK.
    EXPECT_TRUE(replyOf("* BYE Server shutting down.\r\na003 OK\r\n").saysBye());

    ImapReplyReader login("a001");
    // A "+" line is reported as Continuation, and the reader then goes on waiting for the same
    // tag.
    EXPECT_EQ(login.feed("+ OK\r\n"), ImapReplyReader::State::Continuation);
    EXPECT_EQ(login.feed("a001 OK Logged in\r\n"), ImapReplyReader::State::Complete);

    // With an empty tag, the first untagged line is the whole reply (a greeting). Whatever follows
    // stays unconsumed as leftover.
    ImapReplyReader greeting("");
    EXPECT_EQ(greeting.feed("* OK [CAPABILITY IMAP4rev1 STARTTLS] ready\r\n* more"),
              ImapReplyReader::State::Complete);
    EXPECT_EQ(greetingOf(greeting.reply()), ImapGreeting::Ok);
    EXPECT_EQ(greeting.takeLeftover(), "* more");

    // "*OK" lacks the space after the asterisk, so it is Malformed like the HTTP line.
    const std::pair<const char*, ImapGreeting> greetings[] = {
        {"* PREAUTH welcome\r\n", ImapGreeting::PreAuthenticated},
        {"* BYE too busy\r\n", ImapGreeting::Bye},
        {"HTTP/1.1 400 Bad Request\r\n", ImapGreeting::Malformed},
        {"*OK\r\n", ImapGreeting::Malformed},
    };
    for (const auto& [text, kind] : greetings)
        EXPECT_EQ(greetingOf(replyOf(text, "")), kind) << text;
}

TEST(ImapReplyReader, RepliesPastTheCapFailOrAreCut) {
    // One line longer than the cap can never be framed.
    ImapReplyReader endless("a003", 100);
    // 101 bytes with no line end exceed the cap of 100 bytes, so the reader fails and sets an
    // error text.
    EXPECT_EQ(endless.feed(std::string(101, 'x')), ImapReplyReader::State::Failed);
    EXPECT_FALSE(endless.error().empty());
    // Nor can a literal that would pass it.
    ImapReplyReader huge("a003", 100);
    // This count has 20 digits and does not even fit in 64 bits. It fails the same way as any
    // count past the cap.
    EXPECT_EQ(huge.feed("* LIST () \".\" {99999999999999999999}\r\n"), ImapReplyReader::State::Failed);
    // Many short lines are kept up to the cap, and the completion is still found.
    std::string many;
    for (int i = 0; i < 20; ++i)
        many += "* LIST () \".\" Box" + std::to_string(i) + "\r\n";
    ImapReplyReader cut("a003", 100);
    // Each box line is about 20 bytes, so the 20 lines together run far over the 100-byte cap. The
    // first lines are kept, truncated is set, and the tagged OK still completes the reply.
    ASSERT_EQ(cut.feed(many + "a003 OK\r\n"), ImapReplyReader::State::Complete);
    EXPECT_TRUE(cut.reply().truncated);
    EXPECT_EQ(cut.reply().untagged.front(), "* LIST () \".\" Box0");
    EXPECT_LT(cut.reply().untagged.size(), 20u);
}

TEST(ImapReplyParsers, FirstListedMailbox) {
    struct Case {
        const char* reply;
        std::optional<std::string> mailbox;
    };
    // The name may be an atom, an empty or escaped quoted string, or a literal containing CRLF,
    // and a lower-case "list" is accepted. Non-LIST lines before it are skipped. A missing flag
    // list, a missing name, an unterminated quote, or a literal marker not followed by CRLF gives
    // nullopt.
    const Case cases[] = {
        {"* LIST (\\HasNoChildren) \".\" INBOX\r\n* LIST () \".\" Sent\r\n", "INBOX"},
        {"* list (\\Noselect) \"/\" \"\"\r\n", ""},
        {"* LIST () \"/\" \"Mail \\\"old\\\" (2)\"\r\n", "Mail \"old\" (2)"},
        {"* LIST () NIL {10}\r\nTwo\r\nLines\r\n", "Two\r\nLines"},
        {"* LIST () \".\" Archive]2024\r\n", "Archive]2024"},
        // A first line far longer than a hundred characters keeps its whole name.
        {"* LIST (\\HasNoChildren \\UnMarked \\Archive) \".\" \"Projects.Customer "
         "correspondence.2024.Quarter "
         "three.Invoices and reminders\"\r\n",
         "Projects.Customer correspondence.2024.Quarter three.Invoices and reminders"},
        {"* 3 EXISTS\r\n* LIST () \".\" INBOX\r\n", "INBOX"},
        {"* OK nothing listed\r\n", std::nullopt},
        {"* LIST \".\" INBOX\r\n", std::nullopt},
        {"* LIST () \".\"\r\n", std::nullopt},
        {"* LIST () \".\" \"unterminated\r\n", std::nullopt},
        {"* LIST () \".\" {5}x\r\n", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(firstListedMailbox(replyOf(std::string(c.reply) + "a003 OK\r\n")), c.mailbox) << c.reply;
}

TEST(ImapReplyParsers, RecentCountFromTheStatusItems) {
    struct Case {
        const char* reply;
        int recent;
    };
    // RECENT is found in any order and in any case. A mailbox name with brackets, whether quoted
    // or sent as a literal, is not taken for the item list. A 20-digit value is clamped to
    // 2147483647. A missing, truncated or non-numeric value, or a line that is not STATUS, gives
    // 0.
    const Case cases[] = {
        {"* STATUS INBOX (RECENT 2 MESSAGES 10)", 2},
        {"* STATUS INBOX (MESSAGES 10 RECENT 2)", 2},
        {"* STATUS INBOX (MESSAGES 10)", 0},
        {"* status \"A (b)\" (messages 1 recent 7)", 7},
        {"* STATUS {3}\r\nA)b (RECENT 4)", 4},
        {"* STATUS INBOX (RECENT 25)", 25},
        {"* STATUS INBOX (RECENT 99999999999999999999)", 2147483647},
        {"* STATUS INBOX (RECENT x)", 0},
        {"* STATUS INBOX (RECENT", 0},
        {"* STATUS INBOX ()", 0},
        {"* STATUS INBOX", 0},
        {"* OK (RECENT 3)", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(recentCount(replyOf(std::string(c.reply) + "\r\na003 OK\r\n")), c.recent) << c.reply;
}

TEST(ImapReplyParsers, CapabilitiesFromResponsesAndResponseCodes) {
    struct Case {
        const char* reply;
        std::optional<bool> startTls;
        bool loginDisabled;
    };
    // nullopt means no CAPABILITY list was found anywhere. STARTTLS written after an ALERT code,
    // or after the closing bracket, is not a capability, so the last case finds a list but neither
    // flag.
    const Case cases[] = {
        {"* OK [CAPABILITY IMAP4rev1 LITERAL+ STARTTLS AUTH=PLAIN] ready\r\n", true, false},
        {"* CAPABILITY IMAP4rev1 starttls LOGINDISABLED\r\n", true, true},
        {"* CAPABILITY IMAP4rev1 LOGINDISABLED\r\n", false, true},
        {"* OK ready\r\n", std::nullopt, false},
        {"* OK [ALERT] STARTTLS\r\n", std::nullopt, false},
        {"* OK [CAPABILITY IMAP4rev1] STARTTLS LOGINDISABLED\r\n", false, false},
    };
    for (const auto& c : cases) {
        auto capabilities = capabilitiesOf(replyOf(std::string(c.reply) + "a003 OK\r\n"));
        ASSERT_EQ(capabilities.has_value(), c.startTls.has_value()) << c.reply;
        if (capabilities) {
            EXPECT_EQ(capabilities->startTls, *c.startTls) << c.reply;
            EXPECT_EQ(capabilities->loginDisabled, c.loginDisabled) << c.reply;
        }
    }
    // A CAPABILITY response code in the tagged completion is read as well.
    auto fromCompletion = capabilitiesOf(replyOf("a003 OK [CAPABILITY IMAP4rev1 LOGINDISABLED] done\r\n"));
    ASSERT_TRUE(fromCompletion);
    EXPECT_TRUE(fromCompletion->loginDisabled);
}
