// Bookmark transfers against servers that misbehave, and files written whole or not at all.
#include "portal/BookmarkTransfer.h"
#include "LoopbackServer.h"
#include "PortalTestSupport.h"
#include "platform/linux/CurlInternet.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace tolva {
namespace {

using namespace std::chrono_literals;

const std::vector<Bookmark> kEntries = {{-1, true, "Folder", ""}, {0, false, "Link", "http://a/"}};

struct Server {
    explicit Server(test::LoopbackServer::Handler handler) : server(std::move(handler)) {}
    test::LoopbackServer server;
    platform::CurlInternet internet{{2000ms, 3s, 1000ms}};
    test::PortalWorld world{internet, PortalHost{"127.0.0.1", server.port(), server.baseAddress()}};
};

TEST(BookmarkTransfer, ServersThatFailOrVanishGiveAnErrorNeverAResult) {
    const std::vector<std::pair<const char*, test::LoopbackServer::Handler>> cases = {
        {"closes at once", test::LoopbackServer::replyWith("")},
        {"cut mid-reply",
         test::LoopbackServer::replyWith("HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\nOK\n12\nCategory")},
        {"not a portal reply", test::LoopbackServer::okReply("<html>Welcome</html>")},
        {"a refusal", test::LoopbackServer::okReply("ERInvalid Id")},
        {"a server error", test::LoopbackServer::replyWith("HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n")},
    };
    for (const auto& [what, handler] : cases) {
        Server server(handler);
        Result<int> added = uploadBookmarks(server.world.client, "ann", 0, kEntries, nullptr);
        EXPECT_FALSE(added) << what;
        Result<std::vector<Bookmark>> tree =
            fetchFavouritesTree(server.world.client, "/servlet/my", "ann", nullptr);
        ASSERT_FALSE(tree) << what;
        EXPECT_FALSE(tree.error().empty()) << what;
    }
}

TEST(BookmarkTransfer, AListingThatHoldsItselfEndsTheExport) {
    // Every category lists category 7 again: the walk must stop rather than loop.
    Server server(test::LoopbackServer::okReply("OK\n7\nAgain\nN\n\n1\nLink\nhttp://a/\nN\n"));
    Result<std::vector<Bookmark>> tree =
        fetchFavouritesTree(server.world.client, "/servlet/my", "ann", nullptr);
    ASSERT_TRUE(tree) << tree.error();
    EXPECT_EQ(tree->size(), 4u); // the top level and category 7 once each
}

TEST(BookmarkTransfer, SavedFileIsWholeOrTheOldOneStays) {
    testing::TempFolder folder;
    const std::filesystem::path file = folder / "favourites.html";
    ASSERT_TRUE(saveBookmarkFile(file, kEntries));
    Result<BookmarkFile> read = loadBookmarkFile(file);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->entries, kEntries);

    // A folder in the way of the new file's temporary twin: the save fails and says so, and the
    // file that was there keeps its content.
    std::filesystem::create_directory(file.string() + ".part");
    std::filesystem::create_directory(file.string() + ".part/x");
    Status failed = saveBookmarkFile(file, {{-1, false, "Other", "http://b/"}});
    EXPECT_FALSE(failed);
    Result<BookmarkFile> kept = loadBookmarkFile(file);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->entries, kEntries);

    EXPECT_FALSE(loadBookmarkFile(folder / "absent.html"));
}

} // namespace
} // namespace tolva
