// The portal pages: each one is there, says what it is for, and uses nothing
// but this portal.

#include "PortalFixture.h"

#include <regex>

namespace tolva::testing {
namespace {

// A page address and a piece of text that the served page must contain.
struct PageCase {
    const char* target;
    const char* marker;
};

// The pages with query strings are fetched with that query, so each marker is checked against the
// page as it was asked for.
constexpr PageCase kPages[] = {
    {"/z1000/tolvamain.htm", "<h1>Welcome to Tolva</h1>"},
    {"/z1000/tqpanel/back_default.html?id=x", "Community</a>"},
    {"/z1000/tolvabillboard/start.htm?id=x", "get a new skin"},
    {"/z1000/ticker/start.htm?id=x", "Keep your favourites online"},
    {"/z1000/ehcacon/recommend.htm", "<h1>Recommend Tolva</h1>"},
    {"/z1000/ehcacon/translate.htm?http://example.org/page", "<a href=\"http://example.org/page\">"},
    {"/z1000/help.htm?en.dll", "<h1>Help</h1>"},
    {"/z1000/voice.htm?v=1&l=en.dll", "<h1>Voice</h1>"},
    {"/z1000/langhelp.htm?en.dll", "<h1>Language help</h1>"},
    {"/z1000/community.htm", "<h1>Community</h1>"},
    {"/z1000/calendar.htm", "class=\"today\""},
    {"/z1000/webmail.htm", "<frameset"},
    {"/z1000/webmail_bar.htm", "OnPhoenixCompose()"},
    {"/z1000/webmail_pane.htm", "<frameset"},
    {"/z1000/webmail_compose.htm", "function OnPhoenixCompose()"},
    {"/z1000/webmail_inbox.htm", "Sample messages"},
    {"/z1000/messengers.htm?AOL_en.dll", "AIM is not installed"},
    {"/z1000/login.htm", "<form method=\"post\""},
    {"/z1000/logout.htm", "You are not signed in"},
    {"/servlet/search0?t=yes&p=1&c=eng&q=nothing", "Nothing found for &ldquo;nothing&rdquo;"},
    {"/z1000/ravevivi_skinz.htm", "href=\"tqskinz://f=blue.dll/\""},
    {"/z1000/ravevivi_langs.htm", "href=\"tqlangs://f=de.dll/\""},
};

class PortalPages : public PortalTest {
protected:
    // The two package files must exist before the base set-up, so that the gallery pages can offer
    // them as blue.dll and de.dll. Their content only needs to be present.
    void SetUp() override {
        // Packages on offer come from the data folder's download area too.
        writeText(dataPath() / "downloads/z1000/skin/blue.dl_", "SZDD");
        writeText(dataPath() / "downloads/z1000/lang/de.dl_", "SZDD");
        PortalTest::SetUp();
    }
};

// The pattern captures every href, src and action value, except those that begin with tq, rududiv
// or mailto:. Each captured value must start with this portal's address and "/". A relative href
// such as "/z1000/x" therefore fails. The one exception is the translate page's link to the page
// it was asked to translate.
TEST_F(PortalPages, ServeEveryPageWithOnlyThisPortalsAddresses) {
    std::regex address(R"re((?:href|src|action)="(?!tq|rududiv|mailto:)([^"]*)")re");
    for (const PageCase& page : kPages) {
        std::string html = get(page.target);
        EXPECT_NE(html.find(page.marker), std::string::npos) << page.target << "\n" << html.substr(0, 300);
        // Only the galleries show pictures: each package's preview.
        if (std::string(page.target).find("ravevivi_") == std::string::npos) {
            EXPECT_EQ(html.find("<img"), std::string::npos) << page.target;
        }
        for (std::sregex_iterator it(html.begin(), html.end(), address), end; it != end; ++it) {
            std::string target = (*it)[1];
            if (std::string(page.target).find("translate") != std::string::npos &&
                target == "http://example.org/page")
                continue;
            EXPECT_TRUE(target.starts_with(m_portal->address() + "/")) << page.target << ": " << target;
        }
    }
}

TEST_F(PortalPages, UnknownPageIsNotFound) {
    // get() reports a status other than 200 as "HTTP " and the code, so a missing page gives "HTTP
    // 404".
    EXPECT_EQ(get("/z1000/nothing-here.htm"), "HTTP 404");
    EXPECT_EQ(get("/elsewhere"), "HTTP 404");
}

TEST_F(PortalPages, SignInPageStartsASessionThatSignOutEnds) {
    get("/servlet/my?e=reg&f=r&uid=frank&wpassw=pw1&rpassw=&email=");
    EXPECT_NE(postWith("/z1000/login.htm", "uid=frank&wpassw=wrong", "").find("wrong password"),
              std::string::npos);

    auto res =
        m_client->Post("/z1000/login.htm", "uid=frank&wpassw=pw1", "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    EXPECT_NE(res->body.find("href=\"rududiv://login/?uid=frank&amp;wpassw=pw1\""), std::string::npos);
    std::string identity = res->get_header_value("Set-Cookie");
    ASSERT_TRUE(identity.starts_with("tqvid=")) << identity;
    // The session cookie is separate from the tqvid identity cookie. Only the session is expected
    // to sign pages in.
    auto session = sessionSetBy(*res);
    ASSERT_TRUE(session && !session->empty());

    // Pages know the user by the session; the identity cookie alone signs nobody in.
    EXPECT_NE(getWith("/z1000/tolvamain.htm", *session).find("Signed in as <b>frank</b>"), std::string::npos);
    // Only the name=value part of the identity cookie is sent; the attributes after the first ";"
    // are dropped.
    EXPECT_EQ(getWith("/z1000/tolvamain.htm", identity.substr(0, identity.find(';'))).find("Signed in as"),
              std::string::npos);

    auto out =
        m_client->Post("/z1000/logout.htm", {{"Cookie", *session}}, "", "application/x-www-form-urlencoded");
    ASSERT_TRUE(out);
    EXPECT_EQ(sessionSetBy(*out), std::optional<std::string>(""));
    // The old session value is sent again after sign-out. The page must still not sign anyone in,
    // so the server itself has to have ended the session, not merely cleared the cookie.
    EXPECT_EQ(getWith("/z1000/tolvamain.htm", *session).find("Signed in as"), std::string::npos);
}

TEST_F(PortalPages, SharedCategoryAndSearchShowPublicLinksEscaped) {
    get("/servlet/my?e=reg&f=r&uid=gina&wpassw=pw&rpassw=&email=");
    get("/servlet/my?e=catu&f=i&uid=gina&d=Tools&t=N");
    get("/servlet/my?e=urlu&f=i&uid=gina&d=%3Cb%3Ebold%3C/b%3E&url=http://tools.example/&t=N&cat=1");
    get("/servlet/my?e=urlu&f=i&uid=gina&d=Hidden%20tool&url=http://hidden.example/&t=Y&cat=1");
    // The share reply is a line of text and then the address, ending with a newline.
    std::string share = get("/servlet/my?e=share&f=r&uid=gina&cat=1");
    std::string address = share.substr(share.find("http://"));
    address = address.substr(address.find("/z1000/"));
    // This keeps the path from "/z1000/" on and drops the final newline, so it can be fetched on
    // this portal.
    address.pop_back();

    std::string page = get(address);
    // The link name was stored as markup. The shared page must show it escaped and leave out the
    // link flagged private with t=Y.
    EXPECT_NE(page.find("&lt;b&gt;bold&lt;/b&gt;"), std::string::npos);
    EXPECT_EQ(page.find("<b>bold"), std::string::npos);
    EXPECT_EQ(page.find("hidden.example"), std::string::npos);

    // A query in capitals must still find the public link and must not reveal the private one.
    std::string found = get("/servlet/search0?t=yes&p=1&c=eng&q=TOOL");
    EXPECT_NE(found.find("href=\"http://tools.example/\""), std::string::npos);
    EXPECT_EQ(found.find("hidden.example"), std::string::npos);
}

} // namespace
} // namespace tolva::testing
