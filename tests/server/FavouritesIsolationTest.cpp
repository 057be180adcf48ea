// One account's favourites are its own: another signed-in account can neither read its private
// entries nor change any entry by naming its ids, and a session works only for its own user
// id. On every store.

#include "EngineFixture.h"

namespace tolva::testing {
namespace {

class FavouritesIsolation : public PortalStoreTest {};

TEST_P(FavouritesIsolation, AnAccountReadsAndChangesOnlyItsOwnTree) {
    for (const char* uid : {"alice", "mallory"}) {
        get(std::string("/servlet/my?e=reg&f=r&uid=") + uid + "&wpassw=pw&rpassw=&email=");
        ASSERT_TRUE(get(std::string("/servlet/my?e=log&f=l&uid=") + uid + "&wpassw=pw").starts_with("OK"));
    }
    ASSERT_EQ(get("/servlet/my?e=catu&f=i&uid=alice&d=Private&t=Y"), "OK2\n1\n1\nPrivate\nY\n\n");
    ASSERT_EQ(get("/servlet/my?e=urlu&f=i&uid=alice&d=Bank&url=http://bank.example/&t=N&cat=1"),
              "OK2\n2\n2\nBank\nhttp://bank.example/\nN\n");
    const std::string aliceListing = "OK\n2\nBank\nhttp://bank.example/\nN\n";

    // Mallory, signed in as herself, names Alice's ids.
    struct Case {
        const char* request;
        const char* reply;
    } cases[] = {
        {"e=urlu&f=d&uid=mallory&d=Mine&url=2", "ERno such entry"},
        {"e=urlu&uid=mallory&d=Mine&url=http://evil.example/&f=e&uno=2", "ERno such entry"},
        {"e=urlu&f=u&uid=mallory&url=2", "ERno such entry"},
        {"e=urlu&f=r&uid=mallory&url=2&cat=1", "ERno such entry"},
        {"e=urlu&f=x&uid=mallory&cat1=0&url=2&cat0=1", "ERno such entry"},
        {"e=catu&f=r&uid=mallory&cat=1", "ERno such entry"},
        {"e=catu&f=d&uid=mallory&d=Mine&cat=1", "ERno such entry"},
        {"e=share&f=r&uid=mallory&cat=1", "ERno such entry"},
        {"e=urlu&f=i&uid=mallory&d=Planted&url=http://evil.example/&t=N&cat=1", "ERno such entry"},
        {"e=urlu&f=f&uid=mallory&cat=1&wri=Y", "ERno entries found"},
        // The other way round: Alice's user id with Mallory's session.
        {"e=urlu&f=f&uid=alice&cat=1&wri=Y", "ERInvalid Id"},
        {"e=urlu&f=r&uid=alice&url=2&cat=1", "ERInvalid Id"},
        {"e=catu&f=d&uid=alice&d=Mine&cat=1", "ERInvalid Id"},
        // What anyone sees of Alice's tree: nothing of a private category.
        {"e=urlu&f=f&uid=alice&cat=1&bud=mallory", "ERno entries found"},
        {"e=log&f=b&uid=alice&bud=mallory", "ERno entries found"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(getWith(std::string("/servlet/my?") + c.request, cookieOf("mallory")), c.reply)
            << c.request;
    // Without any session the own view is refused too.
    EXPECT_EQ(getWith("/servlet/my?e=urlu&f=f&uid=alice&cat=1&wri=Y", ""), "ERInvalid Id");

    // Alice's tree is as she left it, and Mallory's holds nothing.
    EXPECT_EQ(get("/servlet/my?e=urlu&f=f&uid=alice&cat=1&wri=Y"), aliceListing);
    EXPECT_EQ(get("/servlet/my?e=urlu&f=f&uid=mallory&cat=0&wri=Y"), "ERno entries found");
}

TOLVA_ON_EVERY_STORE(FavouritesIsolation);

} // namespace
} // namespace tolva::testing
