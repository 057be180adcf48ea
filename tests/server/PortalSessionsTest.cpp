// Signed-in sessions: an account's own data answers only a request that
// carries a live session of that account.

#include "PortalFixture.h"

#include "Database.h"
#include "PasswordHash.h"

#include <regex>

namespace tolva::testing {
namespace {

// This is the notify poll body for alice. It uses the same key as the services tests, and each of
// its names sits behind the length 05.
constexpr const char* kPoll = "01q3v8n1m5z0c7x2b9l4k6j1h8g3f5d0s705alice05alice";

class PortalSessions : public PortalTest {
protected:
    void SetUp() override {
        // Alice gets category 1 holding a link named Secret. Bob then names alice as a buddy,
        // which leaves news for her poll to count.
        PortalTest::SetUp();
        get("/servlet/my?e=reg&f=r&uid=alice&wpassw=pw&rpassw=&email=alice@example.org");
        get("/servlet/my?e=reg&f=r&uid=bob&wpassw=pw&rpassw=&email=bob@example.org");
        get("/servlet/my?e=catu&f=i&uid=alice&d=Mine&t=Y");
        get("/servlet/my?e=urlu&f=i&uid=alice&d=Secret&url=http://secret.example/&t=Y&cat=1");
        // Bob names alice: she has news waiting.
        get("/servlet/my?e=bud&f=a&uid=bob&bud=alice&des=Al");
    }

    // Alice's data as she sees it: her account, her buddies and top level, her category.
    std::string aliceView() {
        // This is her sign-in reply followed by her category listing. Comparing it before and
        // after the refused requests shows any change made or any link planted by them.
        return get("/servlet/my?e=log&f=r&uid=alice&wpassw=pw") +
               get("/servlet/my?e=urlu&f=f&uid=alice&cat=1&wri=Y");
    }

    // The raw bytes of the store, its write-ahead log included.
    std::string storeBytes() {
        // The -wal file is appended because recent writes can sit in SQLite's write-ahead log
        // before they reach the main file. A value written only there would otherwise go unseen.
        return readText(dataPath() / "portal.sqlite") + readText(dataPath() / "portal.sqlite-wal");
    }
};

// Each entry is one account-scoped request and the exact reply it must get without alice's
// session.
struct Probe {
    const char* method;
    const char* target;
    const char* body;
    const char* refusal; // what a request without alice's session gets
};

// Every account-scoped request, each naming alice's account. (The poll comes
// first: opening the buddy lists clears the news it counts.)
constexpr Probe kAccountRequests[] = {
    {"POST", "/z1000/notify", kPoll, "01000300"},
    {"GET", "/servlet/my?e=urlu&f=f&uid=alice&cat=1&wri=Y", "", "ERInvalid Id"},
    {"GET", "/servlet/my?e=urlu&f=i&uid=alice&d=X&url=http://x.example/&t=N", "", "ERInvalid Id"},
    {"GET", "/servlet/my?e=urlu&f=d&uid=alice&d=Renamed&url=2", "", "ERInvalid Id"},
    {"GET", "/servlet/my?e=urlu&f=u&uid=alice&url=2", "", "ERInvalid Id"},
    {"GET", "/servlet/my?e=urlu&f=l&uid=alice&url=2", "", "ERInvalid Id"},
    {"GET", "/servlet/my?e=urlu&f=x&uid=alice&cat1=0&url=2&cat0=1", "", "ERInvalid Id"},
    {"GET", "/servlet/my?e=urlu&uid=alice&d=Edited&url=http://evil.example/&f=e&uno=2", "", "ERInvalid Id"},
    {"GET", "/servlet/my?e=urlu&f=r&uid=alice&url=2&cat=1", "", "ERInvalid Id"},
    {"GET", "/servlet/my?e=catu&f=i&uid=alice&d=New&t=N", "", "ERInvalid Id"},
    {"GET", "/servlet/my?e=catu&f=d&uid=alice&d=Renamed&cat=1", "", "ERInvalid Id"},
    {"GET", "/servlet/my?e=catu&f=u&uid=alice&cat=1", "", "ERInvalid Id"},
    {"GET", "/servlet/my?e=catu&f=l&uid=alice&cat=1", "", "ERInvalid Id"},
    {"GET", "/servlet/my?e=catu&f=x&uid=alice&cat1=0&cat=1&cat0=0", "", "ERInvalid Id"},
    {"GET", "/servlet/my?e=catu&f=r&uid=alice&cat=1", "", "ERInvalid Id"},
    {"GET", "/servlet/my?e=share&f=r&uid=alice&cat=1", "", "ERInvalid Id"},
    {"GET", "/servlet/my?e=bud&f=r&uid=alice&cat=0", "", "ERInvalid Id"},
    {"GET", "/servlet/my?e=bud&f=i&uid=alice&bud=bob&cat=0", "", "ERInvalid Id"},
    {"GET", "/servlet/my?e=bud&f=a&uid=alice&bud=bob&des=Mallory", "", "ERInvalid Id"},
    {"GET", "/servlet/my?e=bud&f=u&uid=alice&bud=bob&des=Mallory", "", "ERInvalid Id"},
    {"GET", "/servlet/my?e=bud&f=d&uid=alice&bud=bob", "", "ERInvalid Id"},
    {"GET", "/servlet/my?e=reg&f=u&uid=alice&wpassw=pw&rpassw=x&email=mallory@example.org", "",
     "ERInvalid Id"},
    {"POST", "/servlet/my", "e=catu&f=r&uid=alice&cat=1", "ERInvalid Id"},
    {"GET", "/servlet/fav/alice", "", "HTTP 403"},
    {"POST", "/servlet/fav/alice", "<DL><DT><A HREF=\"http://planted.example/\">Planted</A></DL>",
     "ERInvalid Id"},
    {"GET", "/z1000/account.htm?uid=alice", "", "HTTP 404"},
};

// Every probe is sent five ways without her session, and each must get its refusal exactly. The
// five are: no cookie, bob's cookie, a guessed value of the right length (43 characters), the
// first 20 characters of hers, and her full value under the name tqvid.
TEST_F(PortalSessions, AccountDataAnswersOnlyItsOwnSession) {
    std::string before = aliceView();
    // This check guards the one at the end: if Secret were missing from the view, an unchanged
    // view would prove nothing.
    ASSERT_NE(before.find("Secret"), std::string::npos) << before;
    const std::string strangers[] = {
        "",                                                  // no cookie at all
        cookieOf("bob"),                                     // another account's session
        "tqsid=AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", // a guessed one
        "tqsid=" + cookieOf("alice").substr(6, 20),          // part of hers
        "tqvid=" + cookieOf("alice").substr(6),              // hers under another name
    };
    for (const std::string& cookie : strangers) {
        for (const Probe& probe : kAccountRequests) {
            // Only the method decides how a probe is sent. GET probes ignore the body, and POST
            // bodies go as text/plain, the form-style one included.
            std::string reply = std::string(probe.method) == "GET"
                                    ? getWith(probe.target, cookie)
                                    : postWith(probe.target, probe.body, cookie, "text/plain");
            EXPECT_EQ(reply, probe.refusal) << probe.method << " " << probe.target << " with " << cookie;
        }
    }
    // Nothing was changed, read or planted.
    EXPECT_EQ(aliceView(), before);

    // With her own session every request is answered.
    for (const Probe& probe : kAccountRequests) {
        std::string reply = std::string(probe.method) == "GET"
                                ? getWith(probe.target, cookieOf("alice"))
                                : postWith(probe.target, probe.body, cookieOf("alice"), "text/plain");
        // The reply must differ from the probe's own refusal and also from ERInvalid Id. Both
        // checks are needed because the poll and favourites probes refuse with other texts.
        EXPECT_NE(reply, probe.refusal) << probe.method << " " << probe.target;
        EXPECT_NE(reply, "ERInvalid Id") << probe.method << " " << probe.target;
    }
}

// Bob's category, created with t=N, and its link can be read through bud=alice and the search
// servlet with no cookie sent. A sign-in also needs none.
TEST_F(PortalSessions, PublicViewsNeedNoSession) {
    get("/servlet/my?e=catu&f=i&uid=bob&d=Open&t=N");
    get("/servlet/my?e=urlu&f=i&uid=bob&d=Shown&url=http://shown.example/&t=N&cat=3");
    EXPECT_EQ(getWith("/servlet/my?e=log&f=b&uid=bob&bud=alice", ""), "OK\n3\nOpen\nN\n\n");
    EXPECT_EQ(getWith("/servlet/my?e=urlu&f=f&uid=bob&cat=3&bud=alice", ""),
              "OK\n4\nShown\nhttp://shown.example/\nN\n");
    EXPECT_NE(getWith("/servlet/search0?q=shown", "").find("href=\"http://shown.example/\""),
              std::string::npos);
    EXPECT_TRUE(getWith("/servlet/my?e=log&f=l&uid=bob&wpassw=pw", "").starts_with("OK"));
}

// Two sign-ins in a row must set different values. Each value must be 43 URL-safe base64
// characters, which carry 32 bytes, with a Max-Age of 2592000 seconds (30 × 86400). The store may
// hold only its SHA-256, never the value itself.
TEST_F(PortalSessions, SessionCookieIsHttpOnlyRandomAndKeptOnlyAsItsHash) {
    auto first = m_client->Get("/servlet/my?e=log&f=l&uid=alice&wpassw=pw");
    auto second = m_client->Get("/servlet/my?e=log&f=l&uid=alice&wpassw=pw");
    ASSERT_TRUE(first && second);
    std::string cookie;
    // A reply can carry several Set-Cookie headers, so the one starting with tqsid= is picked out.
    auto [from, to] = first->headers.equal_range("Set-Cookie");
    for (auto it = from; it != to; ++it) {
        if (it->second.starts_with("tqsid="))
            cookie = it->second;
    }
    EXPECT_TRUE(std::regex_match(
        cookie, std::regex("tqsid=[A-Za-z0-9_-]{43}; Path=/; Max-Age=2592000; HttpOnly; SameSite=Lax")))
        << cookie;
    std::string token = cookie.substr(6, 43);
    EXPECT_NE(sessionSetBy(*second), sessionSetBy(*first));

    std::string store = storeBytes();
    EXPECT_EQ(store.find(token), std::string::npos);
    EXPECT_NE(store.find(server::sha256(token)), std::string::npos);
    // A failed sign-in sets nothing.
    EXPECT_FALSE(sessionSetBy(*m_client->Get("/servlet/my?e=log&f=l&uid=alice&wpassw=bad")));
}

TEST_F(PortalSessions, SignInAgainEndsTheSessionTheBrowserHeld) {
    std::string old = cookieOf("alice");
    ASSERT_FALSE(old.empty());
    // This shows the old session worked before the new sign-in, so the later refusal can only come
    // from that sign-in.
    EXPECT_EQ(getWith("/servlet/my?e=bud&f=r&uid=alice&cat=1", old), "OK\n$bob\nbob\n");
    // Registering or signing in from the same browser.
    auto res = m_client->Get("/servlet/my?e=log&f=l&uid=alice&wpassw=pw", {{"Cookie", old}});
    ASSERT_TRUE(res);
    auto fresh = sessionSetBy(*res);
    ASSERT_TRUE(fresh && !fresh->empty());
    // Sending the old cookie along with a good sign-in must retire it: afterwards only the new
    // value still lists bob.
    EXPECT_EQ(getWith("/servlet/my?e=bud&f=r&uid=alice&cat=1", old), "ERInvalid Id");
    EXPECT_EQ(getWith("/servlet/my?e=bud&f=r&uid=alice&cat=1", *fresh), "OK\n$bob\nbob\n");
}

TEST_F(PortalSessions, ExpiredSessionIsRefusedAndRemoved) {
    std::string cookie = cookieOf("alice");
    // Counts one uid's rows by opening the store directly while the server runs. A missing count
    // row gives -1, which no expectation accepts.
    auto sessionsOf = [&](const char* uid) {
        server::Database store;
        EXPECT_EQ(store.open((dataPath() / "portal.sqlite").string()), "");
        server::Statement rows = store.connection().prepare("SELECT count(*) FROM sessions WHERE uid = ?1");
        rows.bind(1, uid);
        return rows.next() ? rows.integer(0) : -1;
    };
    {
        server::Database store;
        ASSERT_EQ(store.open((dataPath() / "portal.sqlite").string()), "");
        // Every session, alice's and bob's, gets expires = 1, far in the past, so the next request
        // with her cookie is refused and the main page names no one as signed in.
        ASSERT_TRUE(store.connection().exec("UPDATE sessions SET expires = 1"));
    }
    EXPECT_EQ(getWith("/servlet/my?e=bud&f=r&uid=alice&cat=1", cookie), "ERInvalid Id");
    EXPECT_EQ(getWith("/z1000/tolvamain.htm", cookie).find("Signed in as"), std::string::npos);

    // A sign-in clears its account's expired sessions; a start clears everyone's.
    get("/servlet/my?e=log&f=l&uid=alice&wpassw=pw");
    // Alice's sign-in removed her expired session and added a new one. Bob's expired row stays
    // until the restart.
    EXPECT_EQ(sessionsOf("alice"), 1);
    EXPECT_EQ(sessionsOf("bob"), 1);
    ASSERT_EQ(m_portal->terminate(std::chrono::seconds(5)), std::optional<int>(0));
    start();
    // The restart cleared bob's expired session, and alice is still served afterwards.
    EXPECT_EQ(sessionsOf("bob"), 0);
    EXPECT_EQ(get("/servlet/my?e=bud&f=r&uid=alice&cat=1"), "OK\n$bob\nbob\n");
}

// The 25 sign-ins send no cookie, so none of them retires an earlier one. 25 - 20 = 5, so the
// oldest five must stop answering, and the last one must be among the twenty that still work.
TEST_F(PortalSessions, AnAccountKeepsItsNewestSessions) {
    std::vector<std::string> cookies;
    for (int i = 0; i < 25; ++i) {
        auto res = m_client->Get("/servlet/my?e=log&f=l&uid=bob&wpassw=pw");
        ASSERT_TRUE(res);
        cookies.push_back(sessionSetBy(*res).value_or(""));
    }
    // Each sign-in came from a browser of its own: the newest twenty hold.
    int live = 0;
    for (const std::string& cookie : cookies)
        live += getWith("/servlet/my?e=bud&f=r&uid=bob&cat=1", cookie) != "ERInvalid Id";
    EXPECT_EQ(live, 20);
    EXPECT_NE(getWith("/servlet/my?e=bud&f=r&uid=bob&cat=1", cookies.back()), "ERInvalid Id");
}

// A second server on the same data folder, with a log of its own, must accept alice's session.
// After she signs out there, the first server must refuse her cookie too, so sessions are kept in
// the shared store rather than in either process.
TEST_F(PortalSessions, EveryServerProcessOnTheStoreHonoursASession) {
    TempFolder log;
    PortalProcess other(TOLVA_PORTAL_BINARY, dataPath(), log.path() / "other.log");
    ASSERT_GT(other.port(), 0) << other.firstLine();
    httplib::Client second("127.0.0.1", other.port());
    httplib::Headers alice = {{"Cookie", cookieOf("alice")}};

    auto listed = second.Get("/servlet/my?e=bud&f=r&uid=alice&cat=1", alice);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->body, "OK\n$bob\nbob\n");
    // Signing out on one ends the session on the other.
    auto out = second.Post("/z1000/logout.htm", alice, "", "application/x-www-form-urlencoded");
    ASSERT_TRUE(out);
    EXPECT_EQ(getWith("/servlet/my?e=bud&f=r&uid=alice&cat=1", cookieOf("alice")), "ERInvalid Id");
}

} // namespace
} // namespace tolva::testing
