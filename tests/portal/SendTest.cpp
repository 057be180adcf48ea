// How an exchange is sent: the request line and body each servlet path gives, the headers,
// the status and authentication handling, and the work-offline switch.
#include "portal/Send.h"
#include "PortalTestSupport.h"
#include "fakes/FakeInternet.h"
#include "portal/HttpExchange.h"
#include "portal/OpenInternet.h"

#include <gtest/gtest.h>

namespace tolva {
namespace {

using platform::CredentialKind;
using test::FakeInternet;

// Default form data, 26 bytes long, which is the Content-length that PostCarriesFormHeaders
// expects.
constexpr std::string_view kLogin = "e=log&f=l&uid=jo&wpassw=pw";

class SendTest : public ::testing::Test {
protected:
    // Builds the exchange the way a portal request does for path + "?" + form data.
    bool send(std::string_view path, std::string_view formData = kLogin) {
        // forAddress splits the text into host and object as the last test shows, so a path that
        // begins with "/" leaves the host empty.
        exchange = HttpExchange::forAddress(root.get(), std::string(path) + "?" + std::string(formData));
        // Only a path with no host of its own falls back to the portal's host; "other.example/..."
        // keeps "other.example".
        if (exchange.host.empty())
            exchange.host = "portal.example";
        // The port is set on every exchange, yet the ":9000" case expects 9000, so a port written
        // in the host text wins over this field.
        exchange.port = 8741;
        // Only success is returned; the failure fields (failed, errorText, errorCode, request)
        // stay on the member exchange for the test to read.
        return Send(exchange, world.client).ok();
    }

    // Members are initialised in declaration order: world takes internet, and root opens a session
    // from world.client, so this order must be kept.
    FakeInternet internet;
    test::PortalWorld world{internet, PortalHost{"portal.example", 8741, "http://portal.example:8741"}};
    std::unique_ptr<platform::InternetSession> root = OpenInternet(world.client);
    HttpExchange exchange;
};

TEST_F(SendTest, ServletPathDecidesBetweenGetOfTargetAndPostOfFormData) {
    struct Case {
        std::string_view servletPath;
        std::string_view host;
        int port;
        std::string_view verb;
        std::string_view target;
        std::string_view body;
    } cases[] = {
        {"/servlet/my", "portal.example", 8741, "GET", "/servlet/my?e=log&f=l&uid=jo&wpassw=pw", ""},
        {"other.example/servlet/my", "other.example", 8741, "POST", "servlet/my", kLogin},
        {"http://other.example/servlet/my", "other.example", 8741, "POST", "servlet/my", kLogin},
        {"http://other.example:9000/servlet/my", "other.example", 9000, "POST", "servlet/my", kLogin},
        {"/servlet/search0", "portal.example", 8741, "GET", "/servlet/search0?e=log&f=l&uid=jo&wpassw=pw",
         ""},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(send(c.servletPath)) << c.servletPath;
        // The fake keeps every request of the test, so back() is the one this case just made.
        auto request = internet.requests().back();
        EXPECT_EQ(request.host, c.host) << c.servletPath;
        EXPECT_EQ(request.port, c.port) << c.servletPath;
        EXPECT_EQ(request.verb, c.verb) << c.servletPath;
        EXPECT_EQ(request.target, c.target) << c.servletPath;
        // No authentication is scripted here, so each request is sent exactly once.
        ASSERT_EQ(request.sends.size(), 1u);
        EXPECT_EQ(request.sends[0].body, c.body) << c.servletPath;
    }
}

TEST_F(SendTest, PostCarriesFormHeaders) {
    ASSERT_TRUE(send("other.example/servlet/my"));
    EXPECT_EQ(internet.requests().at(0).sends.at(0).headers,
              "Content-type: application/x-www-form-urlencoded\r\nContent-length: 26\r\n\r\n");
}

// A send that fails gives "HTTP error:" with its code. A refused status gives the status and its
// reason text, or "unknown" when the reply has no reason text.
TEST_F(SendTest, FailuresGiveTheirTexts) {
    struct Case {
        FakeInternet::Reply reply;
        std::string_view text;
        int code;
    } cases[] = {
        {FakeInternet::Reply::sendFailure(7), "HTTP error:7", 7},
        {FakeInternet::Reply::withStatus(404, "Not Found"), "HTTP status: 404,Not Found", 404},
        {FakeInternet::Reply::withStatus(500, std::nullopt), "HTTP status: unknown", 500},
    };
    // Each scripted reply serves one send, in the order given.
    for (const auto& c : cases) {
        internet.script(c.reply);
        EXPECT_FALSE(send("/servlet/my"));
        EXPECT_TRUE(exchange.failed);
        EXPECT_EQ(exchange.errorText, c.text);
        EXPECT_EQ(exchange.errorCode, c.code);
        EXPECT_EQ(exchange.request, nullptr) << "a failed exchange is closed";
    }
}

// The 401 asks for server credentials and the 407 for proxy credentials. The dialog answers in its
// scripted order, and each answer leads to one more send within the same request, three in all.
TEST_F(SendTest, RefusedCredentialsAreAskedForUntilAccepted) {
    internet.script(FakeInternet::Reply::withStatus(401, "Unauthorized"));
    internet.script(FakeInternet::Reply::withStatus(407, "Proxy Authentication Required"));
    internet.script(FakeInternet::Reply::withStatus(200, "OK"));
    world.credentialsDialog.script(platform::Credentials{"jo", "secret"});
    world.credentialsDialog.script(platform::Credentials{"proxyuser", "proxypw"});

    ASSERT_TRUE(send("/servlet/my"));
    auto sends = internet.requests().at(0).sends;
    ASSERT_EQ(sends.size(), 3u);
    // The first send goes out before anything was asked, so it carries no server user.
    EXPECT_EQ(sends[0].server.user, "");
    EXPECT_EQ(sends[1].server.user, "jo");
    EXPECT_EQ(sends[1].server.password, "secret");
    EXPECT_EQ(sends[2].proxy.user, "proxyuser");
    auto asked = world.credentialsDialog.asked();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].kind, CredentialKind::Server);
    EXPECT_EQ(asked[1].kind, CredentialKind::Proxy);

    // Later exchanges offer the stored credentials at once.
    ASSERT_TRUE(send("/servlet/my"));
    // The second exchange's first send already has both stored pairs, and no new reply forces a
    // retry.
    EXPECT_EQ(internet.requests().at(1).sends.at(0).server.user, "jo");
    EXPECT_EQ(internet.requests().at(1).sends.at(0).proxy.password, "proxypw");
}

// No answer is scripted for the dialog, so it gives none. The exchange fails with the test's
// expected text and makes no second send.
TEST_F(SendTest, CancelledCredentialsFailWithTheirOwnText) {
    internet.script(FakeInternet::Reply::withStatus(401, "Unauthorized"));
    EXPECT_FALSE(send("/servlet/my"));
    EXPECT_EQ(exchange.errorText, "<4520>");
    EXPECT_EQ(internet.requests().at(0).sends.size(), 1u);
}

// With the switch on, Send fails with kWorkOfflineCode before any request reaches the fake, and
// the failure leaves the switch on.
TEST_F(SendTest, WorkOfflineSendsNothing) {
    world.client.workOffline().SetWorkOffline(true);
    EXPECT_FALSE(send("/servlet/my"));
    EXPECT_EQ(exchange.errorCode, HttpExchange::kWorkOfflineCode);
    EXPECT_TRUE(internet.requests().empty());
    EXPECT_TRUE(world.client.workOffline().IsWorkOffline());
}

// The host keeps any port, and the scheme is dropped. Without a host, the object is the whole
// address, including a leading "/".
TEST(HttpExchange, SplitsAddressIntoHostAndObject) {
    struct Case {
        std::string_view address;
        std::string_view host;
        std::string_view object;
    } cases[] = {
        {"http://portal.example:8741/z1000/a.htm?x=1", "portal.example:8741", "z1000/a.htm?x=1"},
        {"https://portal.example/a", "portal.example", "a"},
        {"http://portal.example", "portal.example", ""},
        {"portal.example/servlet/my?e=log", "portal.example", "servlet/my?e=log"},
        {"/servlet/my?e=log", "", "/servlet/my?e=log"},
        {"servlet?x", "", "servlet?x"},
    };
    for (const auto& c : cases) {
        HttpExchange exchange = HttpExchange::forAddress(nullptr, c.address);
        EXPECT_EQ(exchange.host, c.host) << c.address;
        EXPECT_EQ(exchange.object, c.object) << c.address;
    }
}

} // namespace
} // namespace tolva
