// The account information (parser and fetch) and the asynchronous page fetch, the latter two
// against the real portal over loopback.
#include "workers/AccountInfo.h"
#include "workers/AccountInfoFetch.h"
#include "workers/AsyncFetch.h"

#include "../portal/PortalTestSupport.h"
#include "../server/PortalProcess.h"
#include "ids/Messages.h"
#include "platform/linux/CurlInternet.h"
#include "portal/FetchWhole.h"
#include "settings/Settings.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tolva;
namespace fs = std::filesystem;

namespace tolva {
void PrintTo(const AccountInfo& info, std::ostream* out) {
    *out << "{" << info.communityName << "|" << info.mail << "|" << info.netphoneNum << "|"
         << info.pingMinutes << "}";
}
} // namespace tolva

TEST(AccountInfo, ParsesKeysAtLineStartsWithoutTheirLineEnds) {
    struct Case {
        const char* reply;
        AccountInfo expected;
    };
    const Case cases[] = {
        {"communityName=hal\nmail=hal@example.org\nnetphoneNum=555\ntimeout=25\n",
         {"hal", "hal@example.org", "555", "25"}},
        {"communityName=hal\r\nmail=hal@example.org\r\nnetphoneNum=\r\ntimeout=25\r\n",
         {"hal", "hal@example.org", "", "25"}},
        // The last value runs to the end of the text.
        {"timeout=5\nmail=hal@example.org", {"", "hal@example.org", "", "5"}},
        {"mail=hal@example.org\r", {"", "hal@example.org", "", ""}},
        {"communityName=\nmail=\nnetphoneNum=\ntimeout=\n", {"", "", "", ""}},
        {"", {"", "", "", ""}},
        {"<html>Not Found</html>", {"", "", "", ""}},
        // A key inside another key or inside a value is not that key.
        {"communityName=hotmail=fan\nemail=wrong@example.org\nmail=right@example.org\n",
         {"hotmail=fan", "right@example.org", "", ""}},
        {"mail=first@example.org\nmail=second@example.org\n", {"", "first@example.org", "", ""}},
        // Only the line's own carriage return goes.
        {"communityName=a\rb\r\n", {"a\rb", "", "", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseAccountInfo(c.reply), c.expected) << c.reply;
}

namespace {

// The real portal with one registered user, "hal", whose mail address is hal@example.org.
class PortalFetchTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::path binary = fs::path(TOLVA_BINARY_DIR) / "server" / "tolva-portal";
        ASSERT_TRUE(fs::exists(binary)) << binary;
        portal = std::make_unique<tolva::testing::PortalProcess>(binary, folder / "portal");
        ASSERT_GT(portal->port(), 0) << portal->firstLine();
        world = std::make_unique<test::PortalWorld>(
            internet, PortalHost{"127.0.0.1", portal->port(), portal->address()});
        window = std::make_unique<Window>(world->loop);
        ASSERT_TRUE(FetchWhole(
            world->client, "/servlet/my?e=reg&f=r&uid=hal&wpassw=pw&rpassw=&email=hal@example.org", 4096));
    }

    // Records the messages it receives, with an asynchronous fetch's request when one comes.
    struct Window : platform::MessageReceiver {
        explicit Window(platform::UiLoop& loop) : loop(loop), id(loop.attach(*this)) {}
        ~Window() override { loop.detach(id); }
        void onMessage(platform::Message& message) override {
            ids.push_back(message.id);
            if (auto* request = message.payloadAs<std::shared_ptr<AsyncFetchRequest>>())
                fetched.push_back(*request);
        }
        platform::UiLoop& loop;
        platform::WindowId id;
        std::vector<platform::MessageId> ids;
        std::vector<std::shared_ptr<AsyncFetchRequest>> fetched;
    };

    tolva::testing::TempFolder folder;
    platform::CurlInternet internet;
    std::unique_ptr<tolva::testing::PortalProcess> portal;
    std::unique_ptr<test::PortalWorld> world;
    std::unique_ptr<Window> window;
};

} // namespace

TEST(AccountInformation, WorkersWaitForTheFetchTheirStopOrTheBound) {
    using namespace std::chrono_literals;
    platform::ManualResetEvent stop;
    {
        // The fetch ends while a worker waits: it gets the new values.
        AccountInformation store;
        std::thread fetch([&] {
            std::this_thread::sleep_for(50ms);
            store.set({"hal", "hal@example.org", "", "25"});
            store.settle();
        });
        EXPECT_EQ(store.waitUntilSettled(stop, 60s).communityName, "hal");
        fetch.join();
        EXPECT_EQ(store.waitUntilSettled(stop, 60s).pingMinutes, "25") << "and so does every later one";
    }
    {
        // A fetch that does not end: the bound, then what is known.
        AccountInformation store;
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(store.waitUntilSettled(stop, 100ms), (AccountInfo{"", "", "", "0"}));
        EXPECT_GE(std::chrono::steady_clock::now() - started, 100ms);
        // Exit: the stop event ends the wait long before the bound.
        std::thread exit([&] {
            std::this_thread::sleep_for(50ms);
            stop.set();
        });
        const auto waited = std::chrono::steady_clock::now();
        store.waitUntilSettled(stop, 1h);
        EXPECT_LT(std::chrono::steady_clock::now() - waited, 30s);
        exit.join();
    }
}

TEST_F(PortalFetchTest, AccountInformationIsStoredAndReportedAndAFailureKeepsIt) {
    Settings settings(folder / "tqc.pos");
    settings.setMemoryField(field::kReportingBase, portal->address() + "/tqr/", true);
    // The reference portal also names an account by its user id, which spares the test a sign-in.
    settings.setMemoryField(field::kAccountInfoPath, "account.htm?uid=", true);
    AccountInformation store;
    EXPECT_EQ(store.get().pingMinutes, "0");

    AccountInfoFetch fetch(world->client, store);
    fetch.start(window->id, accountInfoAddress(settings, "hal"));
    ASSERT_TRUE(world->loop.runUntil([&] { return !window->ids.empty(); }));
    EXPECT_EQ(window->ids, std::vector<platform::MessageId>{kAccountInfoFetched});
    EXPECT_EQ(store.get(), (AccountInfo{"hal", "hal@example.org", "", "25"}));

    fetch.start(window->id, accountInfoAddress(settings, "nobody"));
    ASSERT_TRUE(world->loop.runUntil([&] { return window->ids.size() == 2; }));
    EXPECT_EQ(window->ids[1], kAccountInfoFailed);
    EXPECT_EQ(store.get().mail, "hal@example.org");
}

TEST_F(PortalFetchTest, AsynchronousFetchHandsThePageBackOnlyWhenItArrivedWhole) {
    AsyncFetch fetches(world->client, portal->address() + "/tqr/");
    constexpr platform::MessageId kPageMessage = 0x7001;
    auto missing = fetches.start(window->id, kPageMessage, portal->address() + "/no/such/page", "", true);
    auto first = fetches.start(window->id, kPageMessage, "account.htm?uid=hal", "first", false);
    auto second = fetches.start(window->id, kPageMessage, "account.htm?uid=hal", "second", false);
    EXPECT_EQ(first->address, portal->address() + "/tqr/account.htm?uid=hal");
    EXPECT_GT(first->sequence, missing->sequence);
    EXPECT_GT(second->sequence, first->sequence);

    ASSERT_TRUE(world->loop.runUntil([&] { return window->fetched.size() == 2 && missing->finished; }));
    world->loop.runPending();
    ASSERT_EQ(window->ids.size(), 2u) << "the missing page posts nothing";
    for (const auto& request : window->fetched) {
        EXPECT_TRUE(request == first || request == second);
        EXPECT_EQ(parseAccountInfo(request->reply).mail, "hal@example.org");
    }
}
