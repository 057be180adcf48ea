// Fetching the distribution configuration at start.
#include "portal/PortalConfigFetcher.h"
#include "LoopbackServer.h"
#include "PortalTestSupport.h"
#include "platform/linux/CurlInternet.h"

#include <gtest/gtest.h>

namespace tolva {
namespace {

using namespace std::chrono_literals;
using test::LoopbackServer;

// Each case serves one reply from a fresh loopback server. fetch yields the body only for a
// complete 200 reply within kMaxSize. It yields nothing for a 404, for a body cut short
// (Content-Length 900 but six bytes sent), or for a body one byte over the limit.
TEST(PortalConfigFetcher, FetchesBodyOrNothing) {
    struct Case {
        const char* name;
        LoopbackServer::Handler handler;
        std::optional<std::string> body;
    } cases[] = {
        {"served", LoopbackServer::okReply("#skin#default.dll\r\n#base#/z1000/\r\n"),
         "#skin#default.dll\r\n#base#/z1000/\r\n"},
        {"missing", LoopbackServer::replyWith("HTTP/1.1 404 Not Found\r\nContent-Length: 8\r\n\r\nHTTP 404"),
         std::nullopt},
        {"cut short", LoopbackServer::replyWith("HTTP/1.1 200 OK\r\nContent-Length: 900\r\n\r\n#skin#"),
         std::nullopt},
        {"far too large", LoopbackServer::okReply(std::string(PortalConfigFetcher::kMaxSize + 1, '#')),
         std::nullopt},
    };
    // One HTTP client serves every case; only the server and the world around it are rebuilt per
    // case.
    platform::CurlInternet internet({2000ms, 1s, 1000ms});
    for (const auto& c : cases) {
        LoopbackServer server(c.handler);
        test::PortalWorld world(internet, PortalHost{"127.0.0.1", server.port(), server.baseAddress()});
        PortalConfigFetcher fetcher(world.client);
        EXPECT_TRUE(fetcher.online()) << c.name;
        EXPECT_EQ(fetcher.fetch(server.baseAddress() + "/ravevivi_downloads/ser/tq10_default_en.txt"), c.body)
            << c.name;
        // Even a failing fetch sends exactly one GET for the given path, with no retry.
        ASSERT_EQ(server.requests().size(), 1u) << c.name;
        EXPECT_TRUE(
            server.requests()[0].starts_with("GET /ravevivi_downloads/ser/tq10_default_en.txt HTTP/1.1"))
            << server.requests()[0];
    }
}

TEST(PortalConfigFetcher, WorkingOfflineIsNotOnline) {
    platform::CurlInternet internet;
    test::PortalWorld world(internet);
    world.client.workOffline().SetWorkOffline(true);
    // With work-offline set, online() is false before anything is fetched.
    EXPECT_FALSE(PortalConfigFetcher(world.client).online());
}

} // namespace
} // namespace tolva
