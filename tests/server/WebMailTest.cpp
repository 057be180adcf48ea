// The portal's web mail: its reading of Maildir folders, and its pages on a real portal that keeps
// the users' mail (--mail-folder) or none.

#include "WebMail.h"
#include "PortalFixture.h"
#include "WebMailWords.h"

#include <sys/stat.h>

namespace tolva::testing {
namespace {

using server::MailSummary;

// Joins from, subject and date with " | " so that one string compares all three fields; a missing
// field shows as nothing between the separators, so a header with none gives " |  | ".
std::string summaryText(const MailSummary& m) {
    return m.from + " | " + m.subject + " | " + m.date;
}

TEST(WebMailParsing, HeaderFieldsFoldedCasedAndCut) {
    // Field names match in any letter case. A following line that starts with a tab or space joins
    // the one before with one space, so "a\n\tb\n c" gives "a b c". The first of two Subject lines
    // wins, and X-From is not From. A blank line ends the header, so fields after it and the
    // body's "From:" are ignored. A line without a colon is skipped.
    const std::pair<std::string, std::string> cases[] = {
        {"From: Ann <ann@x>\r\nSubject: Hi\r\nDate: Mon, 7 Dec 2026\r\n\r\nFrom: body\r\n",
         "Ann <ann@x> | Hi | Mon, 7 Dec 2026"},
        {"subject: a\n\tb\n c\nFROM:bob\n", "bob | a b c | "},
        {"Subject: first\nSubject: second\nX-From: no\n", " | first | "},
        {"\r\nSubject: after the header\n", " |  | "},
        {"Subject no colon\nDate:\n", " |  | "},
        {"Subject: caf\xc3\xa9 \xff\n", " | caf\xc3\xa9 \xef\xbf\xbd | "},
        {"", " |  | "},
    };
    // The raw text goes into the failure message so a failing case can be told apart from the
    // others.
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(summaryText(server::parseMailHeader(text)), expected) << text;
    // A long subject, folded many times, is cut to a few hundred bytes.
    std::string longSubject = "Subject: x";
    // Unfolded in full, this subject would hold thousands of bytes; the check only bounds the
    // result at 300.
    for (int i = 0; i < 5000; ++i)
        longSubject += "\n yy";
    EXPECT_LE(server::parseMailHeader(longSubject).subject.size(), 300u);
}

TEST(WebMailParsing, EncodedWordsAreDecoded) {
    // The expected "Gr..." texts are written as two adjacent literals because a hex escape takes
    // every following hex digit, and 'e' is one, so "\x9fe" would be read as one escape.
    const std::pair<const char*, const char*> cases[] = {
        // Both encodings, any letter case, UTF-8 and ISO-8859-1.
        {"=?UTF-8?B?Q2Fmw6kgb3V2ZXJ0?=", "Caf\xc3\xa9 ouvert"},
        {"=?utf-8?q?Caf=C3=A9_ouvert?=", "Caf\xc3\xa9 ouvert"},
        {"=?ISO-8859-1?Q?Gr=FC=DFe?=", "Gr\xc3\xbc\xc3\x9f"
                                       "e"},
        {"=?iso-8859-1?b?R3L832U=?=", "Gr\xc3\xbc\xc3\x9f"
                                      "e"},
        {"=?windows-1252?Q?=93quoted=94_=80?=", "\xe2\x80\x9cquoted\xe2\x80\x9d \xe2\x82\xac"},
        {"=?UTF-8*en?Q?hi?=", "hi"},
        // Plain text around words keeps its spaces; the space between two words goes.
        {"Re: =?UTF-8?Q?caf=C3=A9?= tomorrow", "Re: caf\xc3\xa9 tomorrow"},
        {"=?UTF-8?Q?a?= =?UTF-8?Q?b?=", "ab"},
        {"=?UTF-8?Q?a?=\r\n =?UTF-8?Q?_b?=", "a b"},
        // A character split across two words comes out whole.
        {"=?UTF-8?B?Q2Fmww==?= =?UTF-8?B?qQ==?=", "Caf\xc3\xa9"},
        {"\"=?UTF-8?Q?Jos=C3=A9?=\" <jose@example.org>", "\"Jos\xc3\xa9\" <jose@example.org>"},
        // Unknown charsets, broken words and near misses stay as written.
        {"=?KOI8-R?B?8NLJ18XU?=", "=?KOI8-R?B?8NLJ18XU?="},
        {"=?UTF-8?X?abc?=", "=?UTF-8?X?abc?="},
        {"=?UTF-8?B?!!!!?=", "=?UTF-8?B?!!!!?="},
        {"=?UTF-8?Q?=ZZ?=", "=?UTF-8?Q?=ZZ?="},
        {"=?UTF-8?Q?no end", "=?UTF-8?Q?no end"},
        {"=?UTF-8?Q?two words?=", "=?UTF-8?Q?two words?="},
        {"2+2=?4?", "2+2=?4?"},
        // What a word decodes to is made safe: bad UTF-8 becomes U+FFFD, line breaks spaces.
        {"=?UTF-8?B?/w==?=", "\xef\xbf\xbd"},
        {"=?UTF-8?Q?a=0D=0AX-Evil:_1?=", "a  X-Evil: 1"},
        {"=?UTF-8?Q?=00?=", " "},
    };
    // Streaming raw into the message names the case that failed.
    for (const auto& [raw, decoded] : cases)
        EXPECT_EQ(server::decodeEncodedWords(raw), decoded) << raw;
}

TEST(WebMailParsing, InboxShowsDecodedNamesAndSubjects) {
    // Encoded words are decoded in From, where the address after the name stays as written, and in
    // Subject.
    const MailSummary m = server::parseMailHeader("From: =?ISO-8859-1?Q?Andr=E9?= <andre@x>\r\n"
                                                  "Subject: =?UTF-8?B?PGI+aGk8L2I+?=\r\n\r\n");
    EXPECT_EQ(m.from, "Andr\xc3\xa9 <andre@x>");
    // Decoded text is still only text: the inbox escapes it like any other.
    EXPECT_EQ(m.subject, "<b>hi</b>");
}

TEST(WebMailParsing, MailboxNamesAreSafeFolderNames) {
    // A nullptr means mailboxName must refuse the address. Accepted cases keep the part before
    // '@', or the whole text when there is none, with '.', '-' and '_' inside. Refused cases have
    // an empty part, a leading dot, a '/' or a space.
    const std::pair<const char*, const char*> cases[] = {
        {"ann@example.org", "ann"}, {"ann", "ann"},         {"a.b-c_d@x", "a.b-c_d"}, {"@x", nullptr},
        {"../etc@x", nullptr},      {".hidden@x", nullptr}, {"a/b@x", nullptr},       {"", nullptr},
        {"an n@x", nullptr},
    };
    for (const auto& [address, name] : cases) {
        auto found = server::mailboxName(address);
        EXPECT_EQ(found.has_value(), name != nullptr) << address;
        // Dereferencing only when both sides agree avoids reading an empty optional; a
        // disagreement already failed on the line above.
        if (found && name) {
            EXPECT_EQ(*found, name);
        }
    }
}

// Puts a message file into a Maildir with a chosen age.
void putMessage(const std::filesystem::path& file, const std::string& subject, int ageSeconds) {
    // Creates new/, cur/ or tmp/ as needed, so a test can place a file in any Maildir subfolder
    // without preparing it.
    std::filesystem::create_directories(file.parent_path());
    writeText(file, "From: someone@example.org\r\nSubject: " + subject + "\r\n\r\nHello.\r\n");
    // Backdating the modification time by ageSeconds fixes the newest-first order the listing is
    // checked against: age 10 is newest and 300 oldest.
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() -
                                               std::chrono::seconds(ageSeconds));
}

TEST(WebMailParsing, MaildirNewestFirstWithItsReadState) {
    TempFolder folder;
    const auto box = folder.path() / "ann";
    putMessage(box / "new/1.M1.host", "unread old", 300);
    putMessage(box / "cur/2.M2.host:2,S", "read", 200);
    putMessage(box / "cur/3.M3.host:2,", "seen by nobody", 100);
    putMessage(box / "new/4.M4.host", "newest", 10);
    putMessage(box / "tmp/5.M5.host", "still being written", 0);
    std::filesystem::create_directories(box / "new/subfolder");

    // With a limit of 3, messages holds the three youngest counted files (ages 10, 100 and 200),
    // while total still counts four; the tmp/ file and the subfolder are not counted at all.
    auto listing = server::listMaildir(box, 3);
    EXPECT_EQ(listing.total, 4u);
    ASSERT_EQ(listing.messages.size(), 3u);
    EXPECT_EQ(listing.messages[0].subject, "newest");
    // A file in new/ is unread.
    EXPECT_TRUE(listing.messages[0].unread);
    EXPECT_EQ(listing.messages[1].subject, "seen by nobody");
    // A file in cur/ whose flags after ":2," lack S is still unread.
    EXPECT_TRUE(listing.messages[1].unread);
    EXPECT_EQ(listing.messages[2].subject, "read");
    // Only the S flag marks a message as read.
    EXPECT_FALSE(listing.messages[2].unread);
    // A mailbox folder that does not exist gives an empty listing rather than an error.
    EXPECT_EQ(server::listMaildir(folder.path() / "nobody", 10).total, 0u);
}

// A portal that keeps its users' mail in Maildir folders, as an IMAP server beside it would.
class WebMailPortal : public PortalTest {
protected:
    std::vector<std::string> serverOptions() const override {
        auto options = quickHashes();
        // The mail folder lies inside the test's own data folder, so each portal gets fresh, empty
        // Maildirs.
        options.insert(options.end(), {"--mail-folder", mailFolder().string()});
        return options;
    }
    std::filesystem::path mailFolder() const { return m_data.path() / "mail"; }

    void signUp(const std::string& uid, const std::string& email) {
        // Creating <uid>/new first gives the user a mailbox to deliver into; carol, who never
        // signs up, has none and is answered "no mailbox" below.
        std::filesystem::create_directories(mailFolder() / uid / "new");
        get("/servlet/my?e=reg&f=r&uid=" + uid + "&wpassw=pw&rpassw=&email=" + email);
        // With no cookie, every later request for this user would run signed out and the tests
        // would check the wrong pages.
        ASSERT_FALSE(cookieOf(uid).empty()) << uid << " was not signed in";
    }
    std::string inboxOf(const std::string& uid) { return getWith("/z1000/webmail_inbox.htm", cookieOf(uid)); }
    // The form's token, as the compose page the user's browser got shows it.
    std::string tokenOf(const std::string& uid) {
        const std::string page = getWith("/z1000/webmail_compose.htm", cookieOf(uid));
        const std::string marker = "name=\"token\" value=\"";
        const auto at = page.find(marker);
        // An empty token is returned when the field is missing, and the send that uses it then
        // carries "token=" with nothing after it.
        if (at == std::string::npos)
            return {};
        const auto start = at + marker.size();
        // The token is the text from just after the marker up to the next quote.
        return page.substr(start, page.find('"', start) - start);
    }
    // Posts the compose form as the user's browser does, token included.
    std::string send(const std::string& uid, const std::string& form) {
        // Fetching the token right before the post gives the form the same token the session's
        // browser would hold.
        return postWith("/z1000/webmail_compose.htm", form + "&token=" + tokenOf(uid), cookieOf(uid));
    }
    std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder) {
        std::vector<std::filesystem::path> files;
        std::error_code ec;
        // The error_code overload ends the loop on a missing folder instead of throwing, so an
        // empty list also covers folders that were never made, such as bob/tmp.
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            files.push_back(entry.path());
        return files;
    }
};

TEST_F(WebMailPortal, WindowIsAFrameSetWhoseComposeFrameAnswersTheBrowser) {
    const std::string window = get("/z1000/webmail.htm");
    EXPECT_NE(window.find("<title>Tolva Mail</title>"), std::string::npos) << window;
    EXPECT_NE(window.find("window.execScript"), std::string::npos);
    // frames[1] is the pane, whose frames[0] is the compose form.
    const auto bar = window.find("webmail_bar.htm");
    const auto pane = window.find("webmail_pane.htm");
    // The bar must come before the pane so that the pane is the window's frames[1].
    ASSERT_TRUE(bar != std::string::npos && pane != std::string::npos && bar < pane) << window;
    const std::string paneHtml = get("/z1000/webmail_pane.htm");
    // A missing compose link gives npos, the largest value, so the check then fails.
    ASSERT_LT(paneHtml.find("webmail_compose.htm"), paneHtml.find("webmail_inbox.htm")) << paneHtml;
    // OnPhoenixCompose opens the compose window, which carries the title the browser finds it by.
    const std::string frame = get("/z1000/webmail_compose.htm");
    EXPECT_NE(frame.find("function OnPhoenixCompose()"), std::string::npos);
    EXPECT_NE(frame.find("window.open(location.pathname+'?window=1'"), std::string::npos) << frame;
    // The ?window=1 page carries its own title and a hidden window field, so the reply to its post
    // keeps that title, as the send in OnlyTheFormThePortalGaveCanSend checks.
    const std::string own = get("/z1000/webmail_compose.htm?window=1");
    EXPECT_NE(own.find("<title>Tolva Mail - Compose</title>"), std::string::npos) << own;
    EXPECT_NE(own.find("name=\"window\" value=\"1\""), std::string::npos)
        << "a post keeps the window's title";
}

TEST_F(WebMailPortal, OnlyTheFormThePortalGaveCanSend) {
    signUp("ann", "ann@example.org");
    signUp("bob", "bob@example.org");
    const std::string token = tokenOf("ann");
    // The token is 64 characters, stays the same across page loads in one session, and differs
    // between users.
    ASSERT_EQ(token.size(), 64u);
    EXPECT_EQ(tokenOf("ann"), token) << "one token for the whole session";
    EXPECT_NE(tokenOf("bob"), token) << "each session has its own";
    // A page of another site posts the form with ann's cookie but cannot know her token.
    const std::string form = "to=bob%40example.org&subject=Forged&body=y";
    // The one-letter-off token replaces only its first character, with 'b' if that is 'a' and with
    // 'a' otherwise, so it always differs from the real token.
    const std::pair<const char*, std::string> forged[] = {
        {"no token", form},
        {"an empty token", form + "&token="},
        {"bob's token", form + "&token=" + tokenOf("bob")},
        {"a token one letter off", form + "&token=" + (token[0] == 'a' ? "b" : "a") + token.substr(1)},
    };
    for (const auto& [what, body] : forged) {
        const std::string reply = postWith("/z1000/webmail_compose.htm", body, cookieOf("ann"));
        EXPECT_NE(reply.find("nothing was sent"), std::string::npos) << what << "\n" << reply;
        // A refused post shows the form again with the subject still filled in.
        EXPECT_NE(reply.find("value=\"Forged\""), std::string::npos)
            << what << ": the text stays in the form";
    }
    // None of the four forged posts left a file in bob's new/.
    EXPECT_TRUE(filesIn(mailFolder() / "bob/new").empty());
    // The form the portal gave her sends, from the frame and from the compose window.
    EXPECT_NE(send("ann", form).find("was sent"), std::string::npos);
    EXPECT_NE(send("ann", "window=1&" + form).find("<title>Tolva Mail - Compose</title>"), std::string::npos);
    // The two accepted sends leave one file each.
    EXPECT_EQ(filesIn(mailFolder() / "bob/new").size(), 2u);
}

TEST_F(WebMailPortal, InboxListsTheSignedInUsersMaildirEscaped) {
    signUp("ann", "ann@example.org");
    // The script subject is older (100 s) than "Lunch?" (50 s), so the newest-first inbox lists
    // "Lunch?" first.
    putMessage(mailFolder() / "ann/new/1.M1.host", "<script>alert(1)</script>", 100);
    putMessage(mailFolder() / "ann/cur/2.M2.host:2,S", "Lunch?", 50);
    const std::string inbox = inboxOf("ann");
    // The count takes in the unread message in new/ and the read one in cur/.
    EXPECT_NE(inbox.find("2 messages"), std::string::npos) << inbox;
    EXPECT_NE(inbox.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    // Only the escaped form may appear; the raw tag must be absent.
    EXPECT_EQ(inbox.find("<script>alert"), std::string::npos);
    EXPECT_LT(inbox.find("Lunch?"), inbox.find("&lt;script&gt;"));
    // Signed out, nobody's mail shows.
    const std::string anonymous = getWith("/z1000/webmail_inbox.htm", "");
    EXPECT_NE(anonymous.find("Sign in to the portal"), std::string::npos);
    EXPECT_EQ(anonymous.find("Lunch?"), std::string::npos);
}

TEST_F(WebMailPortal, SendDeliversToTheRecipientsMaildirAndKeepsACopy) {
    signUp("ann", "ann@example.org");
    signUp("bob", "bob@example.org");
    const std::string reply =
        send("ann", "to=bob%40example.org&subject=Hello%20Bob&body=Line%201%0ALine%202");
    EXPECT_NE(reply.find("was sent"), std::string::npos) << reply;
    auto delivered = filesIn(mailFolder() / "bob/new");
    ASSERT_EQ(delivered.size(), 1u);
    const std::string message = readText(delivered[0]);
    // From is the sender's registered address, and the headers come in the order From, To,
    // Subject.
    EXPECT_TRUE(message.starts_with("From: ann@example.org\r\nTo: bob@example.org\r\nSubject: Hello Bob\r\n"))
        << message;
    EXPECT_NE(message.find("\r\n\r\nLine 1\r\nLine 2\r\n"), std::string::npos);
    // After delivery nothing is left in bob's tmp/.
    EXPECT_TRUE(filesIn(mailFolder() / "bob/tmp").empty());
    // The sender keeps a copy in her own .Sent/cur folder.
    EXPECT_EQ(filesIn(mailFolder() / "ann/.Sent/cur").size(), 1u);
    // The delivered message is also what bob's inbox page lists.
    EXPECT_NE(inboxOf("bob").find("Hello Bob"), std::string::npos);
}

TEST_F(WebMailPortal, RefusedMessagesDeliverNothingAndKeepTheForm) {
    signUp("ann", "ann@example.org");
    signUp("bob", "bob@example.org");
    // An encoded CR LF in To or Subject is refused. So are an address with no mailbox, a path-like
    // address, which is also answered "no mailbox", and an empty To.
    const std::pair<const char*, const char*> cases[] = {
        // A line break would let the form write headers of its own.
        {"to=bob%40example.org%0D%0ABcc%3A%20carol%40example.org&subject=x&body=y", "Give the address"},
        {"to=bob%40example.org&subject=x%0D%0AX-Injected%3A%201&body=y", "line break"},
        {"to=carol%40example.org&subject=x&body=y", "no mailbox"},
        {"to=..%2F..%2Fetc&subject=x&body=y", "no mailbox"},
        {"to=&subject=x&body=y", "Give the address"},
    };
    for (const auto& [form, problem] : cases) {
        const std::string reply = send("ann", form);
        EXPECT_NE(reply.find(problem), std::string::npos) << form << "\n" << reply;
        // Every refusal is marked with the error class, whatever the reason.
        EXPECT_NE(reply.find("class=\"error\""), std::string::npos) << form;
    }
    // Even when the address has no mailbox, the refused form keeps its subject.
    EXPECT_NE(send("ann", "to=carol%40example.org&subject=Kept&body=y").find("value=\"Kept\""),
              std::string::npos);
    // An empty cookie gets the sign-in prompt instead of a send.
    EXPECT_NE(postWith("/z1000/webmail_compose.htm", "to=bob%40example.org&subject=x&body=y", "")
                  .find("Sign in to the portal"),
              std::string::npos);
    // None of the refused or signed-out posts reached bob's new/.
    EXPECT_TRUE(filesIn(mailFolder() / "bob/new").empty());
}

// Without a mail folder the pages show sample messages and send nothing.
class WebMailSamples : public PortalTest {};

// WebMailSamples does not override serverOptions, so the portal runs with no --mail-folder.
TEST_F(WebMailSamples, InboxShowsSamplesAndNothingIsSent) {
    EXPECT_NE(get("/z1000/webmail_inbox.htm").find("Welcome to Tolva Mail"), std::string::npos);
    EXPECT_NE(get("/z1000/webmail_inbox.htm").find("Sample messages"), std::string::npos);
    EXPECT_NE(post("/z1000/webmail_compose.htm", "to=a%40b&subject=x&body=y").find("nothing was sent"),
              std::string::npos);
}

} // namespace
} // namespace tolva::testing
