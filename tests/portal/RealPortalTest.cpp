// The portal client against the reference portal server over loopback.
#include "PortalTestSupport.h"
#include "platform/linux/CurlInternet.h"
#include "portal/BookmarkTransfer.h"
#include "portal/Messages.h"
#include "portal/PortalConfigFetcher.h"
#include "portal/PortalRequest.h"
#include "portal/ReplySink.h"
#include "server/PortalProcess.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tolva {
namespace {

using namespace std::chrono_literals;

class RealPortalTest : public ::testing::Test {
protected:
    // Skips when the portal server binary is not built. Otherwise it starts the server on a new
    // temporary folder and wires world, window, sink and request in dependency order.
    void SetUp() override {
        std::filesystem::path binary = std::filesystem::path(TOLVA_BINARY_DIR) / "server" / "tolva-portal";
        if (!std::filesystem::exists(binary))
            GTEST_SKIP() << "the portal server is not built: " << binary;
        char folder[] = "/tmp/tolva-portal-client-XXXXXX";
        // mkdtemp replaces the XXXXXX in place, so folder then holds the created path.
        ASSERT_NE(mkdtemp(folder), nullptr);
        data = folder;
        portal = std::make_unique<testing::PortalProcess>(binary, data);
        ASSERT_GT(portal->port(), 0) << portal->firstLine();
        world = std::make_unique<test::PortalWorld>(
            internet, PortalHost{"127.0.0.1", portal->port(), portal->address()});
        window = std::make_unique<test::RecordingWindow>(world->loop);
        sink = std::make_unique<ReplySink>(world->loop, world->messageBox, world->strings);
        sink->setWindow(window->id);
        request = std::make_unique<PortalRequest>(world->client);
        request->SetSink(sink.get());
    }
    // Runs after a skip too, when every pointer is empty and data was never set, so a folder is
    // removed only if one was made.
    void TearDown() override {
        request.reset();
        sink.reset();
        window.reset();
        world.reset();
        portal.reset();
        if (!data.empty())
            std::filesystem::remove_all(data);
    }

    // Sends one servlet request and waits for its reply.
    bool exchange(std::string formData) {
        window->received.clear();
        // Clearing first lets the wait below see only this request's reply.
        request->Start("/servlet/my", "GET", std::move(formData), kPortalReplyMessage, false);
        return world->loop.runUntil([this] { return !window->received.empty(); }, 20s);
    }

    platform::CurlInternet internet{{5000ms, 10s, 1000ms}};
    std::filesystem::path data;
    std::unique_ptr<testing::PortalProcess> portal;
    std::unique_ptr<test::PortalWorld> world;
    std::unique_ptr<test::RecordingWindow> window;
    std::unique_ptr<ReplySink> sink;
    std::unique_ptr<PortalRequest> request;
};

TEST_F(RealPortalTest, LoginSucceedsWithRightPasswordOnly) {
    // Registering makes the account the logins below use.
    ASSERT_TRUE(exchange("e=reg&f=r&uid=alice&wpassw=secret&rpassw=cat&email=alice@example.org"));
    ASSERT_FALSE(request->Failed()) << request->ErrorText();

    ASSERT_TRUE(exchange("e=log&f=l&uid=alice&wpassw=secret"));
    ASSERT_FALSE(request->Failed()) << request->ErrorText();
    // The reminder answer is kept only as its hash: its line stays empty.
    EXPECT_EQ(request->FirstSection(), "alice\nsecret\n\nalice@example.org\n");
    EXPECT_TRUE(world->messageBox.shown.empty());

    // A wrong password fails with the portal's own text, while the box shows string 7002.
    ASSERT_TRUE(exchange("e=log&f=l&uid=alice&wpassw=wrong"));
    EXPECT_TRUE(request->Failed());
    EXPECT_EQ(request->ErrorText(), "Invalid Id");
    ASSERT_EQ(world->messageBox.shown.size(), 1u);
    EXPECT_EQ(world->messageBox.shown[0].text, "<7002>");
}

TEST_F(RealPortalTest, DistributionConfigurationIsFetched) {
    PortalConfigFetcher fetcher(world->client);
    ASSERT_TRUE(fetcher.online());
    auto config = fetcher.fetch(portal->address() + "/ravevivi_downloads/ser/tq10_default_en.txt");
    ASSERT_TRUE(config);
    // The served configuration mentions the portal's own loopback address and port.
    EXPECT_NE(config->find("127.0.0.1:" + std::to_string(portal->port())), std::string::npos) << *config;
    EXPECT_FALSE(fetcher.fetch(portal->address() + "/ravevivi_downloads/ser/tq10_unknown_xx.txt"));
}

// Bookmark files: an import lands in the chosen category in one piece, and the export reads
// back every category, private entries too.
TEST_F(RealPortalTest, BookmarksImportIntoACategoryAndTheWholeTreeExports) {
    ASSERT_TRUE(exchange("e=reg&f=r&uid=carol&wpassw=secret&rpassw=cat&email=carol@example.org"));
    ASSERT_TRUE(exchange("e=log&f=l&uid=carol&wpassw=secret"));
    ASSERT_FALSE(request->Failed()) << request->ErrorText();
    ASSERT_TRUE(exchange("e=catu&f=i&uid=carol&d=Imported&t=N&cat=0"));
    ASSERT_FALSE(request->Failed()) << request->ErrorText();
    // The category request replies with the new category's id in its body, used as the upload
    // target below.
    const int category = std::stoi(std::string(request->Body()));
    ASSERT_TRUE(exchange("e=urlu&f=i&uid=carol&d=Private&t=Y&url=http://private.example/&cat=0"));
    ASSERT_FALSE(request->Failed()) << request->ErrorText();

    // The first value of each entry gives its parent's position in the same list, -1 for the top;
    // in the upload, the top is the chosen category.
    const std::vector<Bookmark> file = {
        {-1, true, "Reading", ""},
        {0, false, "LWN.net", "https://lwn.net/"},
        {-1, false, "Debian & friends", "https://www.debian.org/?a=1&b=2"},
    };
    Result<int> added = uploadBookmarks(world->client, "carol", category, file, nullptr);
    ASSERT_TRUE(added) << added.error();
    // All three entries are taken, the category included.
    EXPECT_EQ(*added, 3);

    Result<std::vector<Bookmark>> tree = fetchFavouritesTree(world->client, "/servlet/my", "carol", nullptr);
    ASSERT_TRUE(tree) << tree.error();
    // Each category's entries follow in the portal's order once the category is read.
    const std::vector<Bookmark> expected = {
        {-1, true, "Imported", ""},
        {-1, false, "Private", "http://private.example/"},
        {0, true, "Reading", ""},
        {0, false, "Debian & friends", "https://www.debian.org/?a=1&b=2"},
        {2, false, "LWN.net", "https://lwn.net/"},
    };
    // Imported is entry 0, so Reading and Debian sit under it and LWN.net sits under Reading at
    // position 2. The private entry stays at the top beside Imported.
    EXPECT_EQ(*tree, expected);

    // A category that is not the user's takes nothing, and says so.
    Result<int> refused = uploadBookmarks(world->client, "carol", 999999, file, nullptr);
    EXPECT_FALSE(refused);
    // Without the account's session the servlet refuses too.
    Result<int> stranger = uploadBookmarks(world->client, "alice", 0, file, nullptr);
    EXPECT_FALSE(stranger);
    // Reading the tree again gives the same list, so neither refused upload added anything.
    Result<std::vector<Bookmark>> same = fetchFavouritesTree(world->client, "/servlet/my", "carol", nullptr);
    ASSERT_TRUE(same);
    EXPECT_EQ(*same, expected);
}

} // namespace
} // namespace tolva
