// The page cache of a browser panel, against the reference portal over loopback.
#include "portal/PageCache.h"
#include "PortalTestSupport.h"
#include "fakes/FakeInternet.h"
#include "platform/linux/CurlInternet.h"
#include "portal/Messages.h"
#include "server/PortalProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tolva {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A browser panel as the cache sees it: it records where it was sent and hands the fetch jobs'
// messages back to the cache, as the real panel's message map does.
class RecordingPanel : public PageCacheHost, public platform::MessageReceiver {
public:
    // Attaches itself to the loop on construction and detaches on destruction, so the loop never
    // keeps a destroyed panel.
    explicit RecordingPanel(platform::UiLoop& loop) : m_loop(loop), id(loop.attach(*this)) {}
    ~RecordingPanel() override { m_loop.detach(id); }

    void navigateTo(const std::string& address, const std::string&) override {
        navigations.push_back(address);
    }
    // Always false, so the cache never leaves a page to the engine's own copy.
    bool engineHasCached(const std::string&) override { return false; }
    // Messages from fetch jobs carry a shared_ptr<CacheFetchJob>, and the message id picks Store
    // or Open. Other payloads, and anything arriving before cache is set, are dropped.
    void onMessage(platform::Message& message) override {
        auto* job = message.payloadAs<std::shared_ptr<CacheFetchJob>>();
        if (!job || !cache)
            return;
        if (message.id == kCacheStoreMessage)
            cache->Store(**job);
        else if (message.id == kCacheOpenMessage)
            cache->Open(**job);
    }

    platform::UiLoop& m_loop;
    platform::WindowId id;
    PageCache* cache = nullptr;
    std::vector<std::string> navigations;
};

class PageCacheTest : public ::testing::Test {
protected:
    // The test is skipped when the portal binary is not built. The port check prints the server's
    // first line to show why it did not start.
    void SetUp() override {
        fs::path binary = fs::path(TOLVA_BINARY_DIR) / "server" / "tolva-portal";
        if (!fs::exists(binary))
            GTEST_SKIP() << "the portal server is not built: " << binary;
        portal = std::make_unique<testing::PortalProcess>(binary, data.path() / "portal");
        ASSERT_GT(portal->port(), 0) << portal->firstLine();
        site = portal->address() + "/z1000/";
        world = std::make_unique<test::PortalWorld>(
            internet, PortalHost{"127.0.0.1", portal->port(), portal->address()});
        panel = std::make_unique<RecordingPanel>(world->loop);
        cache = std::make_unique<PageCache>(
            world->client, PageCacheConfig{site, "", "z1000", data.path() / "ehcac" / "z1000"}, panel->id,
            *panel);
        // Set only after the cache exists; earlier messages are ignored in onMessage.
        panel->cache = cache.get();
    }
    // The cache goes first because it holds a reference to the panel. The panel goes before world
    // because it detaches from world's loop.
    void TearDown() override {
        cache.reset();
        panel.reset();
        world.reset();
    }

    bool navigatedTo(const std::string& address) {
        // Pumps the loop until the latest navigation is the address, or returns false after 20s.
        return world->loop.runUntil(
            [&] { return !panel->navigations.empty() && panel->navigations.back() == address; }, 20s);
    }

    testing::TempFolder data;
    platform::CurlInternet internet{{5000ms, 10s, 1000ms}};
    std::unique_ptr<testing::PortalProcess> portal;
    std::string site;
    std::unique_ptr<test::PortalWorld> world;
    std::unique_ptr<RecordingPanel> panel;
    std::unique_ptr<PageCache> cache;
};

TEST_F(PageCacheTest, MissingPageIsFetchedStoredAndThenShownFromDiskWithThePortalGone) {
    const std::string cacheAddress = "tolva-cache:///ehcac/z1000/tqpanel/back_default.html";
    // The query "?id=1" does not appear in the tolva-cache address the panel is sent to.
    ASSERT_TRUE(cache->Intercept(site + "tqpanel/back_default.html?id=1", "", "about:blank"));
    ASSERT_TRUE(navigatedTo(cacheAddress));

    // A protected page: only its scrambled twin holds it, and the engine gets it back whole.
    const fs::path folder = data.path() / "ehcac" / "z1000" / "tqpanel";
    EXPECT_EQ(testing::readText(folder / "back_default.html"), kProtectedPlaceholder);
    const std::string scrambled = testing::readText(folder / "back_default.tqe");
    auto page = cache->PageFor(cacheAddress);
    ASSERT_TRUE(page) << page.error();
    EXPECT_NE(page->find("<html"), std::string::npos);
    EXPECT_EQ(scrambled.size(), page->size());
    EXPECT_EQ(scrambled.find("<html"), std::string::npos);
    // Following a link inside the cached page stays with the engine: the copy is there.
    EXPECT_FALSE(cache->Intercept(cacheAddress, "", "about:blank"));

    // Stopping the portal leaves the disk copy as the only source.
    portal.reset();
    PageCache afterRestart(world->client, PageCacheConfig{site, "", "z1000", data.path() / "ehcac" / "z1000"},
                           panel->id, *panel);
    panel->navigations.clear();
    EXPECT_TRUE(afterRestart.Intercept(site + "tqpanel/back_default.html", "", "about:blank"));
    // Checked straight after Intercept without pumping the loop, so a page already on disk
    // navigates at once.
    ASSERT_EQ(panel->navigations, std::vector<std::string>{cacheAddress});
    EXPECT_EQ(*afterRestart.PageFor(cacheAddress), *page);
}

TEST_F(PageCacheTest, AddressesTheCacheLeavesToTheEngine) {
    for (std::string address : {
             site + "ehcacon/recommend.htm",     // never cached
             site + "_temp/page.htm",            // never cached
             std::string("http://example.org/"), // not the portal's site
             site + "../../etc/passwd",          // would leave the cache folder
             std::string("about:blank"),         // not an address of the cache
         })
        EXPECT_FALSE(cache->Intercept(address, "", "about:blank")) << address;
    // The predicate is never true, so this just runs the loop for 200ms to let any queued fetch
    // show itself.
    world->loop.runUntil([] { return false; }, 200ms);
    EXPECT_TRUE(panel->navigations.empty());
    // Nothing was fetched or stored, so not even the cache folder was created.
    EXPECT_FALSE(fs::exists(data.path() / "ehcac"));
}

// The second Intercept comes before the first fetch can finish. Even after 300ms more, only
// calendar's navigation appears, so community's result was dropped.
TEST_F(PageCacheTest, ANewerNavigationAbandonsTheRunningFetch) {
    ASSERT_TRUE(cache->Intercept(site + "community.htm", "", "about:blank"));
    ASSERT_TRUE(cache->Intercept(site + "calendar.htm", "", "about:blank"));
    ASSERT_TRUE(navigatedTo("tolva-cache:///ehcac/z1000/calendar.htm"));
    world->loop.runUntil([] { return false; }, 300ms);
    EXPECT_EQ(panel->navigations, std::vector<std::string>{"tolva-cache:///ehcac/z1000/calendar.htm"});
}

// Offline, with going online failing, the panel goes straight to the third Intercept argument, and
// no request is sent.
TEST(PageCacheOffline, MissingPageOfflineGoesToTheFallbackAddress) {
    testing::TempFolder data;
    test::FakeInternet internet;
    internet.connected = false;
    internet.goOnlineSucceeds = false;
    test::PortalWorld world(internet);
    RecordingPanel panel(world.loop);
    PageCache cache(world.client, {"http://portal/z1000/", "", "z1000", data.path()}, panel.id, panel);
    panel.cache = &cache;

    EXPECT_TRUE(cache.Intercept("http://portal/z1000/side.htm", "", "about:<body>offline</body>"));
    EXPECT_EQ(panel.navigations, std::vector<std::string>{"about:<body>offline</body>"});
    EXPECT_TRUE(internet.requests().empty());
}

// A reply body of "ERno" shows the message box text "<4014>" without navigating. A body of "OK"
// navigates to the url parameter's value.
TEST(PageCacheOffline, RefusedUrlRequestSaysSoAndAcceptedOneNavigates) {
    testing::TempFolder data;
    test::FakeInternet internet;
    test::PortalWorld world(internet);
    RecordingPanel panel(world.loop);
    PageCache cache(world.client, {"http://portal/z1000/", "", "z1000", data.path()}, panel.id, panel);
    panel.cache = &cache;

    test::FakeInternet::Reply refused;
    refused.body = "ERno";
    internet.script(refused);
    cache.RequestUrl("http://portal/servlet/my?e=go&url=http://example.org/", "");
    ASSERT_TRUE(world.loop.runUntil([&] { return !world.messageBox.shown.empty(); }, 10s));
    EXPECT_EQ(world.messageBox.shown[0].text, "<4014>");
    EXPECT_TRUE(panel.navigations.empty());

    test::FakeInternet::Reply accepted;
    accepted.body = "OK";
    internet.script(accepted);
    cache.RequestUrl("http://portal/servlet/my?e=go&url=http://example.org/", "");
    ASSERT_TRUE(world.loop.runUntil([&] { return !panel.navigations.empty(); }, 10s));
    EXPECT_EQ(panel.navigations[0], "http://example.org/");
}

} // namespace
} // namespace tolva
