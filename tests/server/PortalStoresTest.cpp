// Writers at once on every store, and in several processes: changes that read
// before they write take turns, and none is lost.

#include "EngineFixture.h"

#include <future>
#include <thread>

namespace tolva::testing {
namespace {

class PortalConcurrency : public PortalStoreTest {
protected:
    // A request of its own connection (behind nginx, possibly another process).
    std::string send(const std::string& target) {
        httplib::Client client("127.0.0.1", frontPort());
        client.set_read_timeout(30);
        auto res = client.Get(target, {{"Cookie", cookieOf("alice")}});
        return res ? res->body : "no reply";
    }
};

TEST_P(PortalConcurrency, CrossedCategoryMovesNeverMakeALoop) {
    get("/servlet/my?e=reg&f=r&uid=alice&wpassw=pw&rpassw=&email=");
    ASSERT_TRUE(get("/servlet/my?e=catu&f=i&uid=alice&d=A&t=N").starts_with("OK"));
    ASSERT_TRUE(get("/servlet/my?e=catu&f=i&uid=alice&d=B&t=N").starts_with("OK"));
    for (int round = 0; round < 25; ++round) {
        // A into B and B into A at the same moment: one of them must be refused.
        auto first = std::async(std::launch::async, [this] {
            return send("/servlet/my?e=catu&f=x&uid=alice&cat=1&cat1=2&cat0=0");
        });
        auto second = std::async(std::launch::async, [this] {
            return send("/servlet/my?e=catu&f=x&uid=alice&cat=2&cat1=1&cat0=0");
        });
        std::string a = first.get();
        std::string b = second.get();
        ASSERT_FALSE(a.starts_with("OK") && b.starts_with("OK")) << "round " << round << ": both moved";
        ASSERT_TRUE(a.starts_with("OK") || b.starts_with("OK")) << a << " / " << b;
        get("/servlet/my?e=catu&f=x&uid=alice&cat=1&cat1=0&cat0=2");
        get("/servlet/my?e=catu&f=x&uid=alice&cat=2&cat1=0&cat0=1");
    }
    EXPECT_EQ(get("/servlet/my?e=urlu&f=f&uid=alice&cat=0&wri=Y"), "OK\n1\nA\nN\n\n2\nB\nN\n\n");
}

TEST_P(PortalConcurrency, WritersAtOnceAllLand) {
    get("/servlet/my?e=reg&f=r&uid=alice&wpassw=pw&rpassw=&email=");
    constexpr int kWriters = 6;
    constexpr int kEach = 15;
    std::vector<std::future<int>> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.push_back(std::async(std::launch::async, [this, w] {
            int ok = 0;
            for (int i = 0; i < kEach; ++i) {
                std::string name = std::to_string(w) + "-" + std::to_string(i);
                ok +=
                    send("/servlet/my?e=urlu&f=i&uid=alice&t=N&d=L" + name + "&url=http://x.example/" + name)
                        .starts_with("OK");
            }
            return ok;
        }));
    }
    for (auto& writer : writers)
        EXPECT_EQ(writer.get(), kEach);
    std::string listing = get("/servlet/my?e=urlu&f=f&uid=alice&cat=0&wri=Y");
    EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 1 + 4 * kWriters * kEach);
}

TOLVA_ON_EVERY_STORE(PortalConcurrency);

} // namespace
} // namespace tolva::testing
