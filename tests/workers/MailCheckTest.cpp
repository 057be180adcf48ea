// The mail check worker against a real Dovecot IMAP server of the test's own, and against
// scripted servers that misbehave.
#include "workers/MailCheck.h"
#include "workers/MailConnection.h"

#include "../portal/PortalTestSupport.h"
#include "ScriptedImapServer.h"
#include "ids/Messages.h"
#include "platform/MemoryRegistry.h"
#include "support/DovecotServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace tolva;
using namespace std::chrono_literals;

TEST(MailCheckSettings, MailServerAddressWithOrWithoutPort) {
    // A missing port defaults to 143, and surrounding spaces and CRLF are trimmed. A bare "::1"
    // holds several colons, so all of it is taken as the host. An empty host or port, port 0, a
    // port over 65535, non-digits, or text after the bracket gives nullopt.
    const std::pair<const char*, std::optional<MailServer>> cases[] = {
        {"mail.example.org", MailServer{"mail.example.org", 143}},
        {"mail.example.org:1143", MailServer{"mail.example.org", 1143}},
        {" 127.0.0.1:993\r\n", MailServer{"127.0.0.1", 993}},
        {"[::1]:1143", MailServer{"::1", 1143}},
        {"[::1]", MailServer{"::1", 143}},
        {"::1", MailServer{"::1", 143}},
        {"", std::nullopt},
        {":143", std::nullopt},
        {"mail.example.org:", std::nullopt},
        {"mail.example.org:0", std::nullopt},
        {"mail.example.org:65536", std::nullopt},
        {"mail.example.org:14x", std::nullopt},
        {"[::1]x", std::nullopt},
    };
    for (const auto& [text, server] : cases)
        EXPECT_EQ(parseMailServer(text), server) << text;
}

TEST(MailCheckSettings, MailUserIsTheAddressUpToItsAt) {
    // The user is the text before the first '@'. With nothing before it, as in "@example.org", the
    // whole address is kept instead.
    const std::pair<const char*, const char*> cases[] = {
        {"ann@example.org", "ann"},
        {"ann", "ann"},
        {"@example.org", "@example.org"},
        {"a@b@c", "a"},
        {"", ""},
    };
    for (const auto& [address, user] : cases)
        EXPECT_EQ(mailUser(address), user) << address;
}

TEST(MailCheckSettings, CycleFromTheRegistryOrFiveMinutes) {
    platform::MemoryRegistry registry;
    // With no registry value, the cycle is kCycle. A number is read as seconds. Zero or a string
    // value falls back to kCycle, and 0xFFFFFFFF seconds is clamped to 24 hours.
    EXPECT_EQ(mailCheckCycle(registry), MailCheckConfig::kCycle);
    const std::pair<platform::RegistryValue, std::chrono::milliseconds> cases[] = {
        {platform::RegistryValue::number(2), 2s},
        {platform::RegistryValue::number(0), MailCheckConfig::kCycle},
        {platform::RegistryValue::number(0xFFFFFFFF), 24h},
        {platform::RegistryValue::string("2"), MailCheckConfig::kCycle},
    };
    for (const auto& [value, cycle] : cases) {
        ASSERT_TRUE(
            registry.setValue(platform::RootKey::CurrentUser, kMailCheckKey, kMailCheckCycleValue, value));
        // Both dword and text are streamed, so a failure shows whichever one the case set.
        EXPECT_EQ(mailCheckCycle(registry), cycle) << value.dword << value.text;
    }
}

namespace {

// A worker posting to a recording window, with the cycle a test chooses.
struct WorkerWorld {
    explicit WorkerWorld(std::string server, std::string mailAddress, std::string password,
                         std::chrono::milliseconds cycle = 100ms) {
        config.server = std::move(server);
        config.mailAddress = std::move(mailAddress);
        config.password = std::move(password);
        config.cycle = cycle;
    }

    void start() {
        // The worker is built only here, so a test can still change config (lookUpMailAddress,
        // extraTrustFile, replyTimeout) after construction.
        worker = std::make_unique<MailCheck>(loop, window.id, stop, config);
        worker->start();
    }

    // The counts the worker has posted so far.
    std::vector<uint64_t> counts() {
        // runPending delivers what the worker posted before the window's log is read. Each
        // kMailState message carries the count in wparam.
        loop.runPending();
        std::vector<uint64_t> found;
        for (const auto& message : window.received)
            if (message.id == kMailState)
                found.push_back(message.wparam);
        return found;
    }

    bool waitUntil(const std::function<bool()>& done) { return loop.runUntil(done, 30s); }

    test::FakeUiLoop loop;
    test::RecordingWindow window{loop};
    platform::ManualResetEvent stop;
    MailCheckConfig config;
    std::unique_ptr<MailCheck> worker;
};

// How many lines of the server's log hold every one of the texts.
int logLines(const std::string& log, std::initializer_list<std::string_view> texts) {
    int count = 0;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        // When no '\n' follows, end is npos, and substr clamps the length, so the last
        // unterminated line is counted too.
        std::string_view line = std::string_view(log).substr(start, end - start);
        bool all = true;
        for (auto text : texts)
            all = all && line.find(text) != std::string_view::npos;
        count += all;
        start = end == std::string::npos ? log.size() : end + 1;
    }
    return count;
}

// One Dovecot for the plain tests; each test has users of its own.
class MailCheckDovecot : public ::testing::Test {
protected:
    // One server serves the whole suite. Each test uses its own user names so mail and passwords
    // never collide.
    static void SetUpTestSuite() { server = new tolva::testing::DovecotServer(); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    // A server that failed to start fails each test at once with its error instead of leaving it
    // waiting.
    void SetUp() override { ASSERT_TRUE(server->ok()) << server->error(); }

    static tolva::testing::DovecotServer* server;
};
tolva::testing::DovecotServer* MailCheckDovecot::server = nullptr;

} // namespace

TEST_F(MailCheckDovecot, PostsTheRecentCountEveryCycleCappedAtTen) {
    server->setUser("ann", "secret");
    // Three messages are delivered. Adding nine more makes twelve recent messages, which are
    // posted capped at 10, and no count between 3 and 10 appears.
    server->deliver("ann", 3);
    WorkerWorld world(server->address(), "ann@example.org", "secret");
    world.start();
    ASSERT_TRUE(world.waitUntil([&] { return !world.counts().empty(); })) << server->log();
    EXPECT_EQ(world.counts().front(), 3u);
    EXPECT_EQ(world.worker->lastCount(), 3);

    server->deliver("ann", 9);
    ASSERT_TRUE(world.waitUntil([&] { return world.counts().back() == 10; })) << server->log();
    for (uint64_t count : world.counts())
        EXPECT_TRUE(count == 3 || count == 10) << count;
    EXPECT_EQ(world.worker->lastCount(), 10);
}

TEST_F(MailCheckDovecot, WrongPasswordPostsNothingAndIsTriedAgainAfterTheCycle) {
    server->setUser("bob", "right");
    server->deliver("bob", 2);
    WorkerWorld world(server->address(), "bob@example.org", "wrong");
    world.start();
    // Two "auth failed" lines for bob show the worker tried again after a cycle rather than giving
    // up.
    ASSERT_TRUE(world.waitUntil([&] {
        return logLines(server->log(), {"auth failed", "user=<bob>"}) >= 2;
    })) << server->log();
    EXPECT_TRUE(world.counts().empty());

    // Once the server takes the password, the next try gets in.
    server->setUser("bob", "wrong");
    ASSERT_TRUE(world.waitUntil([&] { return !world.counts().empty(); })) << server->log();
    EXPECT_EQ(world.counts().front(), 2u);
}

TEST_F(MailCheckDovecot, PasswordsWithSpacesQuotesAndOtherBytesLogIn) {
    struct Case {
        const char* user;
        const char* mailAddress;
        const char* password;
    };
    // cyd's password needs quote and backslash escapes. eli's user is "eli", cut at the first '@',
    // and "{3} " only looks like a literal marker, so it goes quoted.
    const Case cases[] = {
        {"cyd", "cyd@example.org", "two words \"quoted\" back\\slash"},
        {"dee", "dee", "p\xc3\xa4sswort"}, // 8-bit: sent as a literal, after the server's "+"
        {"eli", "eli@mail@example.org", "{3} "},
    };
    for (const auto& c : cases) {
        server->setUser(c.user, c.password);
        server->deliver(c.user, 1);
        WorkerWorld world(server->address(), c.mailAddress, c.password);
        world.start();
        ASSERT_TRUE(world.waitUntil([&] { return !world.counts().empty(); })) << c.user << "\n"
                                                                              << server->log();
        EXPECT_EQ(world.counts().front(), 1u) << c.user;
    }
}

TEST_F(MailCheckDovecot, UnknownMailAddressIsLookedUpBeforeTheFirstLogin) {
    server->setUser("hal", "secret");
    server->deliver("hal", 2);
    WorkerWorld world(server->address(), "", "secret");
    std::atomic<int> lookups{0};
    world.config.lookUpMailAddress = [&lookups] {
        ++lookups;
        return std::string("hal@example.org");
    };
    world.start();
    // At least two posted counts means at least two cycles ran, yet the lookup was called only
    // once.
    ASSERT_TRUE(world.waitUntil([&] { return world.counts().size() >= 2; })) << server->log();
    EXPECT_EQ(world.counts().front(), 2u);
    EXPECT_EQ(lookups, 1) << "the address is taken once, for the worker's whole run";

    // No address to be had: the worker ends without ever connecting to log in as nobody.
    world.stop.set();
    ASSERT_TRUE(world.loop.runUntil([&] { return world.worker->finished(); }, 5s));
    // Connections are counted before the address-less worker starts. After it finishes, a 200 ms
    // pause lets any late log line appear before the count is compared.
    const int connections = logLines(server->log(), {"rip=127.0.0.1"});
    WorkerWorld nobody(server->address(), "", "secret");
    nobody.config.lookUpMailAddress = [] {
        return std::string();
    };
    nobody.start();
    EXPECT_TRUE(nobody.loop.runUntil([&] { return nobody.worker->finished(); }, 5s));
    EXPECT_TRUE(nobody.counts().empty());
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(logLines(server->log(), {"rip=127.0.0.1"}), connections) << server->log();
}

TEST_F(MailCheckDovecot, StoppingEndsTheWorkerDuringItsCycle) {
    server->setUser("fay", "secret");
    // With the full cycle, the worker can end promptly only if stop interrupts its wait.
    WorkerWorld world(server->address(), "fay", "secret", MailCheckConfig::kCycle);
    world.start();
    ASSERT_TRUE(world.waitUntil([&] { return !world.counts().empty(); })) << server->log();
    EXPECT_EQ(world.counts().front(), 0u) << "an empty mailbox is reported too";
    world.stop.set();
    EXPECT_TRUE(world.loop.runUntil([&] { return world.worker->finished(); }, 5s));
}

namespace {

// A Dovecot that offers STARTTLS.
class MailCheckDovecotTls : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.ok()) << server.error(); }
    // This server is started with TLS on, so it offers STARTTLS.
    tolva::testing::DovecotServer server{{.tls = true}};
};

} // namespace

TEST_F(MailCheckDovecotTls, LogsInOverTlsWhenTheServerOffersIt) {
    server.setUser("gus", "secret");
    server.deliver("gus", 4);
    WorkerWorld world(server.address(), "gus@example.org", "secret");
    // The server's own certificate is trusted through this file. Without it, the handshake fails,
    // as the next test shows.
    world.config.extraTrustFile = server.certificate().string();
    world.start();
    ASSERT_TRUE(world.waitUntil([&] { return !world.counts().empty(); })) << server.log();
    EXPECT_EQ(world.counts().front(), 4u);
    // The server may write its login line a moment after the count has arrived.
    EXPECT_TRUE(world.waitUntil([&] {
        return logLines(server.log(), {"Login: user=<gus>", "TLS"}) >= 1;
    })) << server.log();
}

TEST_F(MailCheckDovecotTls, AnUntrustedCertificateGetsNoPassword) {
    server.setUser("hal", "secret");
    server.deliver("hal", 1);
    WorkerWorld world(server.address(), "hal@example.org", "secret");
    world.start();
    ASSERT_TRUE(world.waitUntil([&] {
        // Two "unknown ca" lines show the handshake was rejected on a retry too. No "user=<hal>"
        // line anywhere shows no login got past it.
        return logLines(server.log(), {"imap-login", "unknown ca"}) >= 2;
    })) << server.log();
    EXPECT_TRUE(world.counts().empty());
    EXPECT_EQ(logLines(server.log(), {"user=<hal>"}), 0) << server.log();
}

namespace {

// Lists neither STARTTLS nor LOGINDISABLED, so the worker logs in with a plain LOGIN.
constexpr const char* kGreeting = "* OK [CAPABILITY IMAP4rev1] ready\r\n";

// Greets and takes any login.
void logIn(test::ImapConversation& client) {
    client.send(kGreeting);
    // Answers only if a login line actually arrived before the connection closed.
    if (client.readLine())
        client.send("a001 OK Logged in\r\n");
}

} // namespace

TEST(MailCheckScripted, ServerRefusingPlainLoginsNeverSeesThePassword) {
    test::ScriptedImapServer server([](test::ImapConversation& client) {
        // LOGINDISABLED means no LOGIN may be sent. After two connections, no line the server
        // received contains the password.
        client.send("* OK [CAPABILITY IMAP4rev1 LOGINDISABLED] ready\r\n");
        client.refuseEverything();
    });
    WorkerWorld world(server.address(), "ann@example.org", "secret");
    world.start();
    ASSERT_TRUE(world.waitUntil([&] { return server.connections() >= 2; }));
    for (const auto& line : server.received())
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    EXPECT_TRUE(world.counts().empty());
}

TEST(MailCheckScripted, ALiteralGoesOutOnlyOnceTheServerAsksForIt) {
    test::ScriptedImapServer server([](test::ImapConversation& client) {
        client.send(kGreeting);
        // The 8-bit password needs a literal, but the server answers NO instead of "+". The worker
        // must then log out without sending the literal's bytes.
        if (client.readLine())
            client.send("a001 NO no literals here\r\n");
        client.refuseEverything();
    });
    WorkerWorld world(server.address(), "ann@example.org", "p\xc3\xa4ss");
    world.start();
    ASSERT_TRUE(world.waitUntil([&] { return server.received().size() >= 2; }));
    const auto received = server.received();
    const std::vector<std::string> expected = {"a001 LOGIN \"ann\" {5}", "a002 logout"};
    EXPECT_EQ(std::vector<std::string>(received.begin(), received.begin() + 2), expected);
}

TEST(MailCheckScripted, BrokenRepliesPostNothingAndTheServerIsTriedAgain) {
    struct Case {
        const char* name;
        test::ScriptedImapServer::Script script;
    };
    // The cases are a non-IMAP greeting, silence, a 100 KiB line with no end, a close in the
    // middle of a list or status line, and a literal count past any reply cap.
    const Case cases[] = {
        {"not an IMAP server",
         [](test::ImapConversation& client) {
             client.send("HTTP/1.1 400 Bad Request\r\n\r\n");
             client.refuseEverything();
         }},
        {"silent after its greeting",
         [](test::ImapConversation& client) {
             client.send(kGreeting);
             client.holdOpen();
         }},
        {"a line without end",
         [](test::ImapConversation& client) {
             client.send(kGreeting);
             client.readLine();
             client.send(std::string(100 * 1024, 'x'));
             client.holdOpen();
         }},
        {"gone in the middle of the list",
         [](test::ImapConversation& client) {
             logIn(client);
             client.readLine();
             client.send("* LIST (\\HasNoChildren) \".\" IN");
         }},
        {"gone in the middle of the status",
         [](test::ImapConversation& client) {
             logIn(client);
             client.readLine();
             client.send("* LIST () \".\" INBOX\r\na003 OK\r\n");
             client.readLine();
             client.send("* STATUS INBOX (RECENT");
         }},
        {"a literal larger than any reply",
         [](test::ImapConversation& client) {
             logIn(client);
             client.readLine();
             client.send("* LIST () \".\" {99999999999}\r\n");
             client.holdOpen();
         }},
    };
    for (const auto& c : cases) {
        test::ScriptedImapServer server(c.script);
        WorkerWorld world(server.address(), "ann@example.org", "secret", 50ms);
        // The 300 ms reply timeout and 50 ms cycle make the silent cases fail and retry quickly.
        world.config.replyTimeout = 300ms;
        world.start();
        // A second connection shows the server was tried again after the broken reply.
        EXPECT_TRUE(world.waitUntil([&] { return server.connections() >= 2; })) << c.name;
        EXPECT_TRUE(world.counts().empty()) << c.name;
    }
}

TEST(MailCheckScripted, StoppingEndsTheWorkerWhileTheServerIsSilent) {
    test::ScriptedImapServer server([](test::ImapConversation& client) {
        client.send(kGreeting);
        client.holdOpen();
    });
    WorkerWorld world(server.address(), "ann@example.org", "secret", MailCheckConfig::kCycle);
    world.start();
    // Once the login line has arrived, the worker is waiting on a server that never answers. Stop
    // must end that wait.
    ASSERT_TRUE(world.waitUntil([&] { return !server.received().empty(); }));
    world.stop.set();
    EXPECT_TRUE(world.loop.runUntil([&] { return world.worker->finished(); }, 5s));
}

TEST(MailCheckScripted, NoServerToReachEndsTheWorker) {
    // A loopback port that nothing listens on.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
    ::close(fd);

    // Both a refused port and an empty server address must make the worker finish rather than go
    // on retrying.
    for (std::string server : {"127.0.0.1:" + std::to_string(ntohs(address.sin_port)), std::string()}) {
        WorkerWorld world(server, "ann@example.org", "secret");
        world.start();
        EXPECT_TRUE(world.waitUntil([&] { return world.worker->finished(); })) << server;
        EXPECT_TRUE(world.counts().empty()) << server;
    }
}
