/*
 * Tests the background workers against a real portal server process: notification reply parsing,
 * request body and address splitting, the keep-alive interval, usage-period reporting and the
 * notification poll. The fixture starts the portal binary in a temporary folder, points a client
 * at it and registers an installation so its id is stored in the settings file. Each worker test
 * builds its setup from the fixture's shared flags and events, then drives them and watches the
 * portal's request log. Workers are stopped by clearing `running` and, where used, signalling the
 * stop event before waiting.
 */
#include "workers/BackgroundWorkers.h"
#include "workers/KeepAlivePing.h"
#include "workers/NotificationPoll.h"
#include "workers/UsageWorker.h"

#include "../portal/PortalTestSupport.h"
#include "../server/PortalProcess.h"
#include "ids/Messages.h"
#include "platform/linux/CurlInternet.h"
#include "platform/linux/MspackLzExpand.h"
#include "portal/FetchWhole.h"
#include "settings/Settings.h"
#include "settings/SettingsFields.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace tolva;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The accepted cases read as "01", a three-digit count, then a three-digit number of seconds,
// raised to at least 300: "120" gives 300s while "900" stays 900s.
TEST(NotificationPoll, RepliesGiveTheCountAndAnIntervalOfAtLeastFiveMinutes) {
    struct {
        const char* reply;
        std::optional<NotificationReply> parsed;
    } cases[] = {
        {"01007120", NotificationReply{7, 300s}},
        {"01012900", NotificationReply{12, 900s}},
        {"01000300\r\n", std::nullopt},
        {"0100", std::nullopt},
        {"02007600", std::nullopt},
        {"01x07600", std::nullopt},
        {"<html>01007600", std::nullopt},
        {"", std::nullopt},
    };
    // Anything else is rejected, including trailing CRLF, a short reply, a different leading code,
    // a non-digit or leading HTML.
    for (const auto& c : cases)
        EXPECT_EQ(parseNotificationReply(c.reply), c.parsed) << c.reply;
}

// The body is "01", a fixed 32-character token, then each field with a two-digit length in front.
TEST(NotificationPoll, BodyAndAddressFollowTheServiceFormat) {
    EXPECT_EQ(notificationRequestBody("u42", "hal"), "01q3v8n1m5z0c7x2b9l4k6j1h8g3f5d0s7"
                                                     "03u42"
                                                     "03hal");
    // The 34 characters of "01" plus the token are skipped. An empty user id is encoded "00", and
    // a 150-character name is cut to 99 with length "99".
    EXPECT_EQ(notificationRequestBody("", std::string(150, 'c')).substr(34), "00"
                                                                             "99" +
                                                                                 std::string(99, 'c'));
    struct {
        const char* address;
        NotificationTarget target;
    } cases[] = {
        {"http://portal.example/tqr/notify", {"portal.example", 80, "/tqr/notify"}},
        {"portal.example/a/b", {"portal.example", 80, "/a/b"}},
        {"http://127.0.0.1:8741/tqr/notify", {"127.0.0.1", 8741, "/tqr/notify"}},
        {"host:notaport/x", {"host:notaport", 80, "/x"}},
        {"hostonly", {"hostonly", 80, "/"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitNotificationAddress(c.address), c.target) << c.address;
}

// Empty, zero and negative values all fall back to 25 minutes. A positive value is taken as
// minutes.
TEST(KeepAlivePing, IntervalDefaultsToTwentyFiveMinutes) {
    EXPECT_EQ(keepAliveInterval(""), 25min);
    EXPECT_EQ(keepAliveInterval("0"), 25min);
    EXPECT_EQ(keepAliveInterval("-3"), 25min);
    EXPECT_EQ(keepAliveInterval("10"), 10min);
}

namespace {

// The real portal and an installation it knows.
class UsageReportingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The portal binary must already be built into the build tree, or every fixture test fails
        // here.
        fs::path binary = fs::path(TOLVA_BINARY_DIR) / "server" / "tolva-portal";
        ASSERT_TRUE(fs::exists(binary)) << binary;
        fs::create_directories(install);
        // The server writes each request it receives to requests.log. The tests read that file to
        // check what the workers sent.
        portal = std::make_unique<tolva::testing::PortalProcess>(binary, folder / "portal",
                                                                 folder / "requests.log");
        // A zero port means the server did not start, and its first output line is shown.
        ASSERT_GT(portal->port(), 0) << portal->firstLine();
        world = std::make_unique<test::PortalWorld>(
            internet, PortalHost{"127.0.0.1", portal->port(), portal->address()});
        ASSERT_TRUE(settings.createDefaultFile().ok());
        ASSERT_TRUE(settings.writeField(field::kDistributionCode, "tq10_default_en").ok());
        registerInstallation();
    }
    void registerInstallation() {
        // Registering asks the portal for a new installation for this distribution code. The reply
        // is read up to 1024 bytes.
        auto reply = FetchWhole(world->client, "/servlet/my?e=au&f=r&sos=tq10_default_en", 1024);
        ASSERT_TRUE(reply && reply->starts_with("OK")) << reply.value_or("(none)");
        // The id is the reply without its leading "OK" and its final character: "OKabc\n" stores
        // "abc".
        ASSERT_TRUE(settings.writeField(field::kInstallationId, reply->substr(2, reply->size() - 3)).ok());
    }

    // Each worker gets the same settings, times file and flags, so the tests steer it by changing
    // `online`, `running` and `stop`.
    UsageSetup setup() {
        return UsageSetup{settings, world->client,
                          times,    running,
                          stop,     [this] { return online.load(); },
                          true,     std::chrono::system_clock::now(),
                          "",       20ms};
    }
    std::string requests() { return tolva::testing::readText(folder / "requests.log"); }

    // The declaration order matters. `folder` must be built before `install`, `settings` and
    // `times`, which are paths inside it. `world` is destroyed before `portal`.
    tolva::testing::TempFolder folder;
    fs::path install = folder / "install";
    Settings settings{install / "tqc.pos"};
    UsageTimesFile times{install / "tqc.ini"};
    platform::CurlInternet internet;
    std::atomic<bool> running{true};
    std::atomic<bool> online{true};
    platform::ManualResetEvent stop;
    std::unique_ptr<tolva::testing::PortalProcess> portal;
    std::unique_ptr<test::PortalWorld> world;
};

// Polls up to 500 times at 10 ms, about five seconds, then checks once more so a condition met on
// the last sleep still counts.
bool eventually(const std::function<bool()>& condition) {
    for (int i = 0; i < 500 && !condition(); ++i)
        std::this_thread::sleep_for(10ms);
    return condition();
}

} // namespace

TEST_F(UsageReportingTest, OfflinePeriodIsKeptAndReportedOnceOnlineAgain) {
    UsageWorker worker(setup());
    worker.start();
    // While offline, the worker keeps the period in the times file instead of reporting it.
    online = false;
    // A read that succeeds with a value means a period is pending. An empty value means nothing is
    // left to send.
    ASSERT_TRUE(eventually([&] { return times.read().ok() && *times.read(); })) << "the period went pending";
    EXPECT_TRUE(eventually([&] { return !worker.onlineNow(); }));
    online = true;
    ASSERT_TRUE(eventually([&] { return times.read().ok() && !*times.read(); })) << "and was reported";
    // The server log must show the usage report sent once the worker is online again.
    EXPECT_NE(requests().find("e=au&f=a"), std::string::npos);

    // Clearing `running` alone would wait out the worker's sleep. Setting `stop` wakes it at once.
    running = false;
    stop.set();
    EXPECT_TRUE(worker.waitForEnd(5s));
}

TEST_F(UsageReportingTest, UnconfirmedReportStaysPendingAtExit) {
    // The portal does not know this id, so the report it gets is not confirmed.
    ASSERT_TRUE(settings.writeField(field::kInstallationId, "iunknown").ok());
    UsageWorker worker(setup());
    worker.finishLastPeriod();
    auto pending = times.read();
    ASSERT_TRUE(pending.ok() && *pending);
    // The pending period keeps its start time as a 19-character string.
    EXPECT_EQ((*pending)->start.size(), 19u) << (*pending)->start;

    // Confirmed once the portal knows the installation: the file empties.
    registerInstallation();
    // A fresh worker sends what the file holds. The portal now confirms it, so the file becomes
    // empty.
    UsageWorker again(setup());
    again.sendPending();
    EXPECT_FALSE(*times.read());
}

TEST_F(UsageReportingTest, NotificationPollPostsTheCountToTheFrame) {
    struct Frame : platform::MessageReceiver {
        std::vector<uint64_t> counts;
        // Only count messages are kept. The count arrives in `wparam`.
        void onMessage(platform::Message& m) override {
            if (m.id == kNotificationCount)
                counts.push_back(m.wparam);
        }
    } frame;
    platform::WindowId id = world->loop.attach(frame);
    platform::ManualResetEvent pollStop;
    // The poll posts its result to the frame through the loop. The user "nobody" has no
    // notifications, so the count is 0.
    NotificationPoll poll(NotificationSetup{world->client, world->loop, id, pollStop,
                                            std::string(portal->address()) + "/tqr/notify", "nobody", [] {
                                                return std::string("hal");
                                            }});
    poll.start();
    // Messages are posted to the loop, so it must run here for the frame to receive them.
    EXPECT_TRUE(world->loop.runUntil([&] { return !frame.counts.empty(); }));
    poll.stop();
    // The first reply gives an interval of at least five minutes, so stopping right after the
    // first count leaves exactly one.
    ASSERT_EQ(frame.counts.size(), 1u) << "the next poll waits at least five minutes";
    EXPECT_EQ(frame.counts[0], 0u);
    world->loop.detach(id);
}

TEST_F(UsageReportingTest, NotificationPollWaitsForTheAccountInformation) {
    // A signed-in profile whose community name only the account information tells. (The reference
    // portal also names an account by its user id with that account's session, which spares the
    // test a token.)
    ASSERT_TRUE(FetchWhole(world->client,
                           "/servlet/my?e=reg&f=r&uid=hal&wpassw=pw&rpassw=&email=hal@example.org", 4096));
    // These memory fields point the account fetch and the poll at the test portal.
    settings.setMemoryField(field::kReportingBase, portal->address() + "/tqr/", true);
    settings.setMemoryField(field::kAccountInfoPath, "account.htm?uid=", true);
    settings.setMemoryField(field::kNotificationPoll, portal->address() + "/tqr/notify", true);
    ASSERT_TRUE(
        settings.writeProfileRecord(ProfileRecord{false, true, "Hal", "hal", "", "hal", "pw"}, 0).ok());
    settings.setCurrentProfileInMemory(0);
    // The slots are rescanned so the written profile makes `account()` available.
    settings.scanSlots();
    ASSERT_TRUE(settings.account());

    platform::MspackLzExpand lz;
    struct Frame : platform::MessageReceiver {
        void onMessage(platform::Message&) override {}
    } frame;
    platform::WindowId id = world->loop.attach(frame);
    {
        // The workers live in this block so they are destroyed before the frame is detached from
        // the loop.
        BackgroundWorkers workers(BackgroundSetup{settings, world->client, lz, world->loop, running, install,
                                                  SigningKey{}, [] { return true; }, true,
                                                  std::chrono::system_clock::now(), ""});
        // As the program starts them: the poll and the ping right away.
        workers.startNotificationPoll(id);
        workers.startKeepAlivePing();
        // The poll request only goes out after the account information has been fetched. The log
        // order checks that.
        ASSERT_TRUE(eventually([&] { return requests().find("POST /tqr/notify") != std::string::npos; }))
            << requests();
        const std::string log = requests();
        const auto fetched = log.find("GET /tqr/account.htm?uid=hal");
        const auto polled = log.find("POST /tqr/notify");
        ASSERT_NE(fetched, std::string::npos) << log;
        EXPECT_LT(fetched, polled) << log;
        // User id, then the community name, each with its length.
        EXPECT_NE(log.find("03hal03hal", polled), std::string::npos) << log;
        // The account information gives the ping 25 minutes, the same as the default interval.
        EXPECT_EQ(workers.accountInformation().get().pingMinutes, "25");
        // Cleared before the block ends so the workers can finish when destroyed.
        running = false;
    }
    world->loop.detach(id);
}
