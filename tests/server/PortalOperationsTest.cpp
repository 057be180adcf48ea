// The servlet operations, as a conversation: each row is sent in turn to one
// portal with an empty store, and its reply must match; on every store, and
// through nginx to three server processes that take the rows in turn.

#include "EngineFixture.h"

#include <algorithm>
#include <regex>

namespace tolva::testing {
namespace {

// Exact compares the whole reply. Pattern uses regex_match, which must match the entire reply, so
// a pattern row has to cover every character, trailing newline included, and escape dots such as
// those in the shared address.
enum class Match { Exact, Pattern };

// A POST request places its form body after a "|" in the request field. The reply field is literal
// text for Exact and an ECMAScript regular expression for Pattern.
struct Exchange {
    const char* request; // "GET target" or "POST target|body"
    const char* reply;
    Match match = Match::Exact;
};

// clang-format off
constexpr Exchange kConversation[] = {
    // Accounts: registration, sign-in, and what is refused.
    {"GET /servlet/my?e=reg&f=r&uid=alice&wpassw=secret&rpassw=cat&email=alice@example.org",
     "OK26\nalice\n\n\nalice@example.org\n"},
    {"GET /servlet/my?e=reg&f=r&uid=ALICE&wpassw=other&rpassw=&email=", "ERThe user id is already taken"},
    {"GET /servlet/my?e=reg&f=r&uid=b%26d&wpassw=pw&rpassw=&email=", "ERThe user id must.*", Match::Pattern},
    {"GET /servlet/my?e=reg&f=r&uid=bob&wpassw=&rpassw=&email=", "ERThe password must.*", Match::Pattern},
    {"GET /servlet/my?e=reg&f=r&uid=bob&wpassw=pw&rpassw=&email=", "OK7\nbob\n\n\n\n"},
    {"GET /servlet/my?e=log&f=l&uid=alice&wpassw=wrong", "ERInvalid Id"},
    {"GET /servlet/my?e=log&f=l&uid=nobody&wpassw=secret", "ERInvalid Id"},
    {"GET /servlet/my?e=log&f=l&uid=alice'%20OR%20'1'='1&wpassw=x", "ERInvalid Id"},
    {"GET /servlet/my?e=log&f=l&uid=ALICE&wpassw=secret&t=r&d=uk", "OK32\nalice\nsecret\n\nalice@example.org\n"},
    {"POST /servlet/my|e=log&f=l&uid=bob&wpassw=pw", "OK9\nbob\npw\n\n\n"},

    // Favourites: a new entry's id leads the reply and its level's listing.
    {"GET /servlet/my?e=catu&f=i&uid=alice&d=News&t=N", "OK2\n1\n1\nNews\nN\n\n"},
    {"GET /servlet/my?e=catu&f=i&uid=alice&d=Private&t=Y", "OK2\n2\n2\nPrivate\nY\n\n1\nNews\nN\n\n"},
    {"GET /servlet/my?e=urlu&f=i&uid=alice&d=Example&url=http://example.org/&t=N&cat=1",
     "OK2\n3\n3\nExample\nhttp://example.org/\nN\n"},
    // An address keeps its own "&" and "=" (only portal field names split).
    {"GET /servlet/my?e=urlu&uid=alice&d=Query&url=http://example.org/a%3Fx=1&y=2&f=i&cat=1&send=s",
     "OK2\n4\n4\nQuery\nhttp://example.org/a?x=1&y=2\nN\n3\nExample\nhttp://example.org/\nN\n"},
    {"GET /servlet/my?e=urlu&f=i&uid=alice&d=Lost&url=http://example.org/&t=N&cat=99", "ERno such entry"},
    {"GET /servlet/my?e=urlu&f=i&uid=alice&d=Nowhere&url=&t=N", "ERThe address is missing"},
    {"GET /servlet/my?e=urlu&f=i&uid=nobody&d=X&url=http://example.org/&t=N", "ERInvalid Id"},
    {"GET /servlet/my?e=urlu&f=f&uid=alice&cat=1&wri=Y",
     "OK\n3\nExample\nhttp://example.org/\nN\n4\nQuery\nhttp://example.org/a?x=1&y=2\nN\n"},
    {"GET /servlet/my?e=urlu&f=f&uid=alice&cat=2&wri=Y", "ERno entries found"},
    // A set flag makes an entry private: others no longer see it.
    {"GET /servlet/my?e=urlu&url=3&uid=alice&f=l", "OK\n"},
    {"GET /servlet/my?e=urlu&f=f&uid=alice&cat=1&bud=bob", "OK\n4\nQuery\nhttp://example.org/a?x=1&y=2\nN\n"},
    {"GET /servlet/my?e=urlu&url=3&uid=alice&f=u", "OK\n"},
    {"GET /servlet/my?e=urlu&f=d&uid=alice&d=Renamed&url=3", "OK\n"},
    {"GET /servlet/my?e=urlu&uid=alice&d=Edited&url=http://example.net/&f=e&uno=4", "OK\n"},
    {"GET /servlet/my?e=urlu&uid=bob&d=Stolen&url=http://evil.example/&f=e&uno=4", "ERno such entry"},
    {"GET /servlet/my?e=urlu&f=x&uid=alice&cat1=2&url=4&cat0=1", "OK\n4\nEdited\nhttp://example.net/\nN\n"},
    {"GET /servlet/my?e=catu&f=x&uid=alice&cat1=2&cat=1&cat0=0",
     "OK\n1\nNews\nN\n\n4\nEdited\nhttp://example.net/\nN\n"},
    {"GET /servlet/my?e=catu&f=x&uid=alice&cat1=1&cat=2&cat0=0", "ERA category cannot be moved into itself"},
    {"GET /servlet/my?e=urlu&f=f&uid=alice&cat=1&wri=Y", "OK\n3\nRenamed\nhttp://example.org/\nN\n"},
    // A buddy sees the public top level only.
    {"GET /servlet/my?e=log&f=b&uid=alice&bud=bob", "ERno entries found"},
    {"GET /servlet/my?e=catu&cat=2&uid=alice&f=u", "OK\n"},
    {"GET /servlet/my?e=log&f=b&uid=alice&bud=bob", "OK\n2\nPrivate\nN\n\n"},
    {"GET /servlet/my?e=share&f=r&uid=alice&cat=2",
     "OK\nThe category Private is shared at\nhttp://127\\.0\\.0\\.1:[0-9]+/z1000/share\\.htm\\?k=[a-z0-9]{16}\n",
     Match::Pattern},
    {"GET /servlet/my?e=share&f=r&uid=alice&cat=3", "ERno such entry"},
    {"GET /servlet/my?e=catu&f=d&uid=alice&d=Shared&cat=2", "OK\n"},
    {"GET /servlet/my?e=urlu&f=r&uid=alice&url=3&cat=1", "OK\n"},
    {"GET /servlet/my?e=urlu&f=r&uid=alice&url=3&cat=1", "ERno such entry"},
    {"GET /servlet/my?e=catu&f=r&uid=alice&cat=2", "OK\n"},
    {"GET /servlet/my?e=urlu&f=f&uid=alice&cat=1&wri=Y", "ERno entries found"},
    {"GET /servlet/my?e=urlu&f=f&uid=alice&cat=0&wri=Y", "ERno entries found"},

    // Buddies: "$" who named me, "*" whom I named.
    {"GET /servlet/my?e=bud&f=a&uid=alice&bud=bob&des=Bobby", "OK\n"},
    {"GET /servlet/my?e=bud&f=a&uid=alice&bud=ALICE&des=Me", "ERYou cannot be your own buddy"},
    {"GET /servlet/my?e=bud&f=a&uid=alice&bud=nobody&des=X", "ERThere is no user nobody"},
    {"GET /servlet/my?e=bud&f=r&uid=bob&cat=0", "OK\n$alice\nalice\n"},
    {"GET /servlet/my?e=bud&f=r&uid=alice&cat=0", "OK\n*bob\nBobby\n"},
    {"GET /servlet/my?e=bud&f=i&uid=bob&bud=alice&cat=0", "OK\n"},
    {"GET /servlet/my?e=bud&f=r&uid=bob&cat=0", "OK\n$alice\nalice\n*alice\nalice\n"},
    {"GET /servlet/my?e=bud&f=u&uid=alice&bud=bob&des=Robert", "OK\n"},
    {"GET /servlet/my?e=log&f=r&uid=alice&wpassw=secret", "OK32\nalice\nsecret\n\nalice@example.org\n$bob\nRobert\n"},
    {"GET /servlet/my?e=bud&f=d&uid=alice&bud=bob", "OK\n"},
    {"GET /servlet/my?e=bud&f=r&uid=alice&cat=0", "OK\n*bob\nRobert\n"},
    {"GET /servlet/my?e=bud&f=d&uid=alice&bud=bob&cat=0", "OK\n"},
    {"GET /servlet/my?e=bud&f=r&uid=alice&cat=0", "OK\n"},
    {"GET /servlet/my?e=bud&f=u&uid=alice&bud=bob&des=Gone", "ERThere is no buddy bob"},

    // Account update: only after signing in with the old password.
    {"GET /servlet/my?e=reg&f=u&uid=alice&wpassw=newpw&rpassw=dog&email=alice@example.net", "ERInvalid Id"},
    {"GET /servlet/my?e=reg&f=l&uid=alice&wpassw=secret", "OK26\nalice\n\n\nalice@example.org\n"},
    {"GET /servlet/my?e=reg&f=u&uid=alice&wpassw=newpw&rpassw=dog&email=alice@example.net", "OK\n"},
    {"GET /servlet/my?e=reg&f=u&uid=alice&wpassw=again&rpassw=dog&email=alice@example.net", "ERInvalid Id"},
    {"GET /servlet/my?e=log&f=l&uid=alice&wpassw=secret", "ERInvalid Id"},
    {"GET /servlet/my?e=log&f=l&uid=alice&wpassw=newpw", "OK31\nalice\nnewpw\n\nalice@example.net\n"},

    // Installations and usage reports.
    {"GET /servlet/my?e=au&f=r&sos=tq10_default_en", "OKi[a-z0-9]{15}\n", Match::Pattern},
    {"GET /servlet/my?e=au&f=r&sos=", "ERInvalid Id"},
    {"GET /servlet/my?e=au&f=a&sos=tq10_default_en&id=unknown&d=01-02-2024%2010:00:00&t=01-02-2024%2011:00:00",
     "ERInvalid Id"},

    // Whatever else arrives.
    {"GET /servlet/my?e=zzz&f=l", "ERUnknown operation"},
    {"GET /servlet/my", "ERUnknown operation"},
    {"GET /servlet/my?e=log&f=l&uid=&wpassw=", "ERInvalid Id"},
    {"GET /servlet/my?e=urlu&f=f&uid=alice&cat=-5&wri=Y", "ERno entries found"},
    {"GET /servlet/my?e=urlu&f=f&uid=alice&cat=99999999999999999999&wri=Y", "ERno entries found"},
};
// clang-format on

class PortalOperations : public PortalStoreTest {
protected:
    // Turns a conversation row into a fixture call. A GET row drops its "GET " prefix. A POST row
    // takes the target from index 5 up to the "|" and the body from after it. For example, "POST
    // /servlet/my|e=log&f=l&uid=bob&wpassw=pw" posts "e=log&f=l&uid=bob&wpassw=pw" to
    // "/servlet/my".
    std::string send(std::string_view request) {
        std::string text(request);
        if (text.starts_with("GET "))
            return get(text.substr(4));
        std::size_t bar = text.find('|');
        return post(text.substr(5, bar - 5), text.substr(bar + 1));
    }
};

// The rows share one store and build on each other in order. Entry ids 1 to 4 come from the first
// inserts, later rows rename, move and delete those ids, and alice's password changes partway
// through. Inserting, removing or reordering a row therefore changes the replies of the rows after
// it.
TEST_P(PortalOperations, AnswerTheConversationRowByRow) {
    for (const Exchange& row : kConversation) {
        std::string reply = send(row.request);
        if (row.match == Match::Exact)
            EXPECT_EQ(reply, row.reply) << row.request;
        else
            EXPECT_TRUE(std::regex_match(reply, std::regex(row.reply))) << row.request << "\n got: " << reply;
    }
    // Behind nginx, every process took its share of the rows.
    if (GetParam() == Store::PostgresBehindNginx) {
        for (const char* log : {"requests.log", "requests1.log", "requests2.log"}) {
            std::string lines = readText(m_data.path() / log);
            EXPECT_GT(std::count(lines.begin(), lines.end(), '\n'), 10) << log;
        }
    }
}

// The id goes back in a usage report for the same sos value, which must answer "OK\n". The
// conversation rows show that an unknown id draws "ERInvalid Id" instead.
TEST_P(PortalOperations, RegisteredInstallationReportsUsage) {
    std::string registration = get("/servlet/my?e=au&f=r&sos=tq10_default_en");
    ASSERT_TRUE(registration.starts_with("OK")) << registration;
    // The program keeps what follows "OK" without the last character.
    std::string id = registration.substr(2, registration.size() - 3);
    EXPECT_EQ(get("/servlet/my?e=au&f=a&sos=tq10_default_en&id=" + id +
                  "&d=01-02-2024%2010:00:00&t=01-02-2024%2011:30:00"),
              "OK\n");
}

TEST_P(PortalOperations, SignInSetsTheIdentityCookie) {
    get("/servlet/my?e=reg&f=r&uid=carol&wpassw=pw&rpassw=&email=");
    auto res = m_client->Get("/servlet/my?e=log&f=l&uid=carol&wpassw=pw");
    ASSERT_TRUE(res);
    std::string cookie = res->get_header_value("Set-Cookie");
    // "tqvid=" + a 14-character token with a lower-case letter + the user id.
    EXPECT_TRUE(std::regex_search(cookie, std::regex("^tqvid=[a-z][a-z0-9]{13}carol;"))) << cookie;
    EXPECT_FALSE(m_client->Get("/servlet/my?e=log&f=l&uid=carol&wpassw=bad")->has_header("Set-Cookie"));
}

TEST_P(PortalOperations, LinkSentToABuddyLandsInTheBuddysTreeAndCounts) {
    get("/servlet/my?e=reg&f=r&uid=dan&wpassw=pw&rpassw=&email=");
    get("/servlet/my?e=reg&f=r&uid=eve&wpassw=pw&rpassw=&email=");
    // dan's reply lists his own new entry. The send and bud fields also deliver a copy to eve,
    // which appears as entry 1 when she signs in.
    EXPECT_EQ(get("/servlet/my?e=urlu&f=i&uid=dan&t=N&d=Look&url=http://example.org/&send=s&bud=eve"),
              "OK2\n1\n1\nLook\nhttp://example.org/\nN\n");
    EXPECT_EQ(get("/servlet/my?e=log&f=l&uid=eve&wpassw=pw"),
              "OK9\neve\npw\n\n\n1\nLook\nhttp://example.org/\nN\n");
    const std::string poll = "01q3v8n1m5z0c7x2b9l4k6j1h8g3f5d0s703eve03eve";
    // The same poll is sent before and after eve reads her buddy list. Its two answers must differ
    // exactly as given.
    EXPECT_EQ(postWith("/z1000/notify", poll, cookieOf("eve"), "text/plain"), "01001300");
    // Opening the buddy lists shows what the count announced.
    get("/servlet/my?e=bud&f=r&uid=eve&cat=0");
    EXPECT_EQ(postWith("/z1000/notify", poll, cookieOf("eve"), "text/plain"), "01000300");
}

// The parameterised tests above take their Store parameter from here. The conversation test checks
// it against Store::PostgresBehindNginx.
TOLVA_ON_EVERY_STORE(PortalOperations);

} // namespace
} // namespace tolva::testing
