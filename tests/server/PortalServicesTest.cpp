// The services beside the servlet: notification poll, keep-alive, account
// information and the favourites servlet.

#include "PortalFixture.h"

namespace tolva::testing {
namespace {

// Each notify body below carries this key after its leading "01". A body with any other 32
// characters in that place is refused.
constexpr const char* kKey = "q3v8n1m5z0c7x2b9l4k6j1h8g3f5d0s7";

class PortalServices : public PortalTest {
protected:
    // Every test starts with two accounts: hal, who has an e-mail address, and ida, who has none.
    void SetUp() override {
        PortalTest::SetUp();
        get("/servlet/my?e=reg&f=r&uid=hal&wpassw=pw&rpassw=&email=hal@example.org");
        get("/servlet/my?e=reg&f=r&uid=ida&wpassw=pw&rpassw=&email=");
    }
};

// After the key come two names, each behind a two-digit length. An empty or unknown name gets the
// same reply as hal. A wrong version, a wrong key, a length longer than what follows, trailing
// bytes or an empty body each get HTTP 400.
TEST_F(PortalServices, NotificationPollCountsWhatHappenedToTheUser) {
    struct Case {
        std::string body;
        std::string reply;
    };
    const Case cases[] = {
        {std::string("01") + kKey + "03hal03hal", "01000300"},
        {std::string("01") + kKey + "00" + "00", "01000300"},
        {std::string("01") + kKey + "07unknown00", "01000300"},
        {std::string("02") + kKey + "03hal03hal", "HTTP 400"},
        {std::string("01") + "wrongkeywrongkeywrongkeywrongkey" + "03hal03hal", "HTTP 400"},
        {std::string("01") + kKey + "09hal", "HTTP 400"},
        {std::string("01") + kKey + "03hal03halEXTRA", "HTTP 400"},
        {"", "HTTP 400"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(postWith("/z1000/notify", c.body, cookieOf("hal"), "text/plain"), c.reply) << c.body;

    get("/servlet/my?e=bud&f=a&uid=ida&bud=hal&des=Hal");
    // Once ida adds hal as a buddy, the same poll answers differently, even with the first name
    // spelled HAL.
    EXPECT_EQ(
        postWith("/z1000/notify", std::string("01") + kKey + "03HAL03hal", cookieOf("hal"), "text/plain"),
        "01001300");
}

TEST_F(PortalServices, KeepAliveAndAccountInformation) {
    EXPECT_EQ(get("/z1000/update"), "OK\n");

    auto res = m_client->Get("/servlet/my?e=log&f=l&uid=hal&wpassw=pw");
    ASSERT_TRUE(res);
    std::string cookie = res->get_header_value("Set-Cookie");
    // get_header_value returns the first Set-Cookie header. The 14 characters after its
    // six-character name and equals sign are used as the account token that account.htm looks up
    // by t.
    std::string token = cookie.substr(6, 14);
    EXPECT_EQ(get("/z1000/account.htm?t=" + token),
              "communityName=hal\nmail=hal@example.org\nnetphoneNum=\ntimeout=25\n");
    // A token that matches no account gets 404, not an empty record.
    EXPECT_EQ(get("/z1000/account.htm?t=nosuchtoken000"), "HTTP 404");
}

// The import counts three entries: the folder, the link inside it and the top-level link. It
// accepts both quoted and lower-case tags and decodes &amp;. The export writes upper-case tags,
// encodes & again and drops ADD_DATE.
TEST_F(PortalServices, FavouritesServletImportsAndExportsBookmarkFiles) {
    const std::string bookmarks =
        "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n"
        "<DT><H3 ADD_DATE=\"1\">Work &amp; play</H3>\n<DL><p>\n"
        "<DT><A HREF=\"http://example.org/?a=1&amp;b=2\" ADD_DATE=\"1\">Example</A>\n"
        "</DL><p>\n<DT><a href='http://top.example/'>Top</a>\n</DL><p>\n";
    EXPECT_EQ(post("/servlet/fav/hal", bookmarks, "text/html"), "OK\n3\n");
    // Listing category 1 shows the imported link with its URL decoded, so the folder became that
    // category.
    EXPECT_EQ(get("/servlet/my?e=urlu&f=f&uid=hal&cat=1&wri=Y"),
              "OK\n2\nExample\nhttp://example.org/?a=1&b=2\nN\n");

    std::string exported = get("/servlet/fav/hal");
    EXPECT_TRUE(exported.starts_with("<!DOCTYPE NETSCAPE-Bookmark-file-1>"));
    EXPECT_NE(exported.find("<DT><H3>Work &amp; play</H3>"), std::string::npos);
    EXPECT_NE(exported.find("<DT><A HREF=\"http://example.org/?a=1&amp;b=2\">Example</A>"),
              std::string::npos);
    EXPECT_EQ(get("/servlet/fav/nobody"), "HTTP 403");
}

// Runaway '<' characters, unclosed tags, an unclosed attribute and closing lists with nothing open
// must each still end in an OK reply.
TEST_F(PortalServices, HostileBookmarkFilesEndCleanly) {
    const std::string cases[] = {
        std::string(100000, '<'),
        "<DL><DL><DL><H3>unterminated",
        "<A HREF=\"no end",
        "</DL></DL></DL><DT><A HREF=\"http://x.example/\">X</A>",
    };
    for (const std::string& html : cases)
        EXPECT_TRUE(post("/servlet/fav/ida", html, "text/html").starts_with("OK\n")) << html.substr(0, 40);

    std::string deep;
    // The loop nests 200 folders, each opening its own DL, and all 200 must be counted, so nesting
    // this deep is read through.
    for (int i = 0; i < 200; ++i)
        deep += "<DT><H3>L</H3><DL><p>";
    // 3 << 20 is 3145728 bytes, sent as the next request.
    EXPECT_EQ(post("/servlet/fav/ida", deep, "text/html"), "OK\n200\n");
    // A body past the server's limit is refused, not read.
    EXPECT_EQ(post("/servlet/fav/ida", std::string(3 << 20, 'x'), "text/html"), "HTTP 413");
}

} // namespace
} // namespace tolva::testing
