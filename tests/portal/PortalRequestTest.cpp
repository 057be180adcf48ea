// Portal requests over the real HTTP client against small loopback servers: the reply envelope,
// servers that misbehave, authentication, cancelling, and windows that go away.
#include "portal/PortalRequest.h"
#include "LoopbackServer.h"
#include "PortalTestSupport.h"
#include "platform/linux/CurlInternet.h"
#include "portal/Messages.h"
#include "portal/ReplySink.h"

#include <gtest/gtest.h>

namespace tolva {
namespace {

using namespace std::chrono_literals;
using test::LoopbackServer;

// Form data for the login request; the default servlet path sends it after a '?' in a GET target.
constexpr std::string_view kLogin = "e=log&f=l&uid=jo&wpassw=pw";
// Tag the sink stamps on each delivery; it comes back as the wparam of the window's message.
constexpr uint64_t kTag = 7;

// Short timeouts, so that a silent server ends a request quickly.
platform::CurlInternet::Timeouts quickTimeouts() {
    return {2000ms, 1s, 1000ms};
}

class PortalRequestTest : public ::testing::Test {
protected:
    // Builds a fresh server and everything that depends on it, in dependency order: world, window,
    // sink, request. The world is built on the current internet, so a test that swaps internet
    // must do so before calling this.
    void serve(LoopbackServer::Handler handler) {
        server = std::make_unique<LoopbackServer>(std::move(handler));
        world = std::make_unique<test::PortalWorld>(
            *internet, PortalHost{"127.0.0.1", server->port(), server->baseAddress()});
        window = std::make_unique<test::RecordingWindow>(world->loop);
        sink = std::make_unique<ReplySink>(world->loop, world->messageBox, world->strings);
        sink->setWindow(window->id);
        request = std::make_unique<PortalRequest>(world->client);
        request->SetSink(sink.get());
    }

    void start(bool showProgress = false) {
        sink->setTag(kTag);
        request->Start("/servlet/my", "GET", std::string(kLogin), kPortalReplyMessage, showProgress);
    }

    // Waits for the reply message at the window.
    bool replied() {
        // runUntil gives up after 20 s, so a hung request fails the test instead of blocking it.
        return world->loop.runUntil([this] { return !window->received.empty(); }, 20s);
    }
    // Waits for the request to end whether or not it delivers anything.
    bool ended() {
        // Busy turning false does not mean messages were handled; runPending then runs whatever
        // was posted, so callers can check the window and the box afterwards.
        bool done = world->loop.runUntil([this] { return !request->Busy(); }, 20s);
        world->loop.runPending();
        return done;
    }

    std::unique_ptr<platform::CurlInternet> internet =
        std::make_unique<platform::CurlInternet>(quickTimeouts());
    std::unique_ptr<LoopbackServer> server;
    std::unique_ptr<test::PortalWorld> world;
    std::unique_ptr<test::RecordingWindow> window;
    std::unique_ptr<ReplySink> sink;
    std::unique_ptr<PortalRequest> request;

    // Resets in reverse order of serve(): the request before its sink, the sink before its window,
    // the world before the server. Table tests call it between cases so each case starts with a
    // new server and an empty box.
    void TearDown() override {
        request.reset();
        sink.reset();
        window.reset();
        world.reset();
        server.reset();
    }
};

// An OK reply yields a body and second section: in "OK5\nhelloworld" the 5 makes the second
// section start five bytes into the body, at "world". Any other reply fails, and the box shows
// language string 7002 for some texts and the failure text itself for others.
TEST_F(PortalRequestTest, ReplyEnvelopeDecidesOutcome) {
    struct Case {
        std::string reply;
        bool failed;
        std::string_view body;
        std::string_view secondSection;
        std::string_view errorText;
        std::string_view boxText; // empty: no box
    } cases[] = {
        {"OK\nabc", false, "abc", "abc", "", ""},
        {"OK5\nhelloworld", false, "helloworld", "world", "", ""},
        {"ERInvalid Id", true, "", "", "Invalid Id", "<7002>"},
        {"ERServer error: database down", true, "", "", "Server error: database down", "<7002>"},
        {"ERora-01017: invalid username/password", true, "", "", "<5204>01017).", "<5204>01017)."},
        {"ERno entries found", true, "", "", "no entries found", "no entries found"},
        {"", true, "", "", "No data available.", "No data available."},
    };
    for (const auto& c : cases) {
        TearDown();
        serve(LoopbackServer::okReply(c.reply));
        start();
        ASSERT_TRUE(replied()) << c.reply;
        ASSERT_EQ(window->received.size(), 1u);
        EXPECT_EQ(window->received[0].id, kPortalReplyMessage);
        EXPECT_EQ(window->received[0].wparam, kTag);
        EXPECT_EQ(request->Failed(), c.failed) << c.reply;
        EXPECT_EQ(request->ErrorText(), c.errorText) << c.reply;
        if (!c.failed) {
            EXPECT_EQ(request->Body(), c.body) << c.reply;
            EXPECT_EQ(request->SecondSection(), c.secondSection) << c.reply;
        }
        if (c.boxText.empty()) {
            EXPECT_TRUE(world->messageBox.shown.empty()) << c.reply;
        } else {
            ASSERT_EQ(world->messageBox.shown.size(), 1u) << c.reply;
            EXPECT_EQ(world->messageBox.shown[0].text, c.boxText);
            EXPECT_EQ(world->messageBox.shown[0].caption, "<4016>");
            EXPECT_EQ(world->messageBox.shown[0].owner, window->id);
        }
    }
}

TEST_F(PortalRequestTest, DefaultServletPathSendsLoginAsGetWithFormDataInTarget) {
    serve(LoopbackServer::okReply("OK\n"));
    start();
    ASSERT_TRUE(replied());
    ASSERT_EQ(server->requests().size(), 1u);
    EXPECT_TRUE(server->requests()[0].starts_with("GET /servlet/my?e=log&f=l&uid=jo&wpassw=pw HTTP/1.1\r\n"))
        << server->requests()[0];
}

TEST_F(PortalRequestTest, ReplyThatIsNotOkStopsAfterFirstChunk) {
    // The reply is 50012 bytes starting with "ER", so the first chunk already rules out OK;
    // reading stops there, keeping exactly kChunkSize bytes.
    serve(LoopbackServer::okReply("ERInvalid Id" + std::string(50000, ' ')));
    start();
    ASSERT_TRUE(replied());
    EXPECT_TRUE(request->Failed());
    EXPECT_EQ(request->Reply().size(), PortalRequest::kChunkSize);
}

// Covers a body shorter than its Content-Length, a connection closed with no bytes, and a reply
// that is not HTTP. Each fails with a text starting as listed and shows one box; the number after
// "HTTP error:" is the HTTP client's own error code.
TEST_F(PortalRequestTest, ServerThatFailsMidwayGivesClearError) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string_view errorStart;
    } cases[] = {
        {"closes mid-reply", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nOK\nabc",
         "The connection broke while the reply was read ("},
        {"closes without reply", "", "HTTP error:52"},
        {"answers garbage", "this is not http\r\n\r\n", "HTTP error:"},
    };
    for (const auto& c : cases) {
        TearDown();
        serve(LoopbackServer::replyWith(c.bytes));
        start();
        ASSERT_TRUE(replied()) << c.name;
        EXPECT_TRUE(request->Failed()) << c.name;
        EXPECT_TRUE(request->ErrorText().starts_with(c.errorStart)) << c.name << ": " << request->ErrorText();
        ASSERT_EQ(world->messageBox.shown.size(), 1u) << c.name;
    }
}

TEST_F(PortalRequestTest, SilentServerEndsRequestWhileLoopStaysResponsive) {
    serve(LoopbackServer::neverAnswers());
    start();
    EXPECT_TRUE(request->Busy());
    // The window keeps getting its messages while the request waits.
    std::thread([this] {
        platform::Message ping;
        ping.id = 0x999;
        world->loop.post(window->id, std::move(ping));
    }).join();
    ASSERT_TRUE(world->loop.runUntil([this] { return !window->received.empty(); }, 5s));
    EXPECT_EQ(window->received[0].id, 0x999u);
    EXPECT_TRUE(request->Busy());

    // The second message is the request's own reply, which comes only once the client's timeout
    // ends the request.
    ASSERT_TRUE(world->loop.runUntil([this] { return window->received.size() == 2; }, 20s))
        << "the request must end on its own";
    EXPECT_TRUE(request->Failed());
    EXPECT_EQ(request->ErrorText(), "HTTP error:28");
}

TEST_F(PortalRequestTest, RefusedLoginAsksForCredentials) {
    const std::string challenge = "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"portal\"\r\n"
                                  "Content-Length: 0\r\nConnection: close\r\n\r\n";
    // Serves 200 with body "x" only when the request carries the expected Basic Authorization
    // header, and the 401 challenge otherwise.
    auto guarded = [challenge](int fd, const std::string& received, const std::atomic<bool>&) {
        bool authorised = received.find("Authorization: Basic am86cHc=\r\n") != std::string::npos;
        LoopbackServer::sendAll(
            fd, authorised ? "HTTP/1.1 200 OK\r\nContent-Length: 4\r\nConnection: close\r\n\r\nOK\nx"
                           : challenge);
    };

    // Cancelled: the request fails with its own text.
    serve(guarded);
    start();
    ASSERT_TRUE(replied());
    EXPECT_TRUE(request->Failed());
    EXPECT_EQ(request->ErrorText(), "<4520>");
    ASSERT_EQ(world->messageBox.shown.size(), 1u);
    EXPECT_EQ(world->messageBox.shown[0].text, "<4520>");

    // Answered: the request is sent again with them and succeeds.
    TearDown();
    serve(guarded);
    // A scripted answer makes the dialog return credentials, so the client repeats the request
    // with the header the handler wants.
    world->credentialsDialog.script(platform::Credentials{"jo", "pw"});
    start();
    ASSERT_TRUE(replied());
    EXPECT_FALSE(request->Failed()) << request->ErrorText();
    EXPECT_EQ(request->Body(), "x");
}

TEST_F(PortalRequestTest, WorkOfflineSendsNothing) {
    serve(LoopbackServer::okReply("OK\n"));
    world->client.workOffline().SetWorkOffline(true);
    start();
    ASSERT_TRUE(replied());
    EXPECT_TRUE(request->Failed());
    EXPECT_EQ(server->connections(), 0);
}

TEST_F(PortalRequestTest, OversizedReplyFailsWithoutReadingOn) {
    serve([](int fd, const std::string&, const std::atomic<bool>&) {
        // The announced length exceeds kMaxReplySize by 4096 bytes.
        std::size_t length = PortalRequest::kMaxReplySize + 4096;
        LoopbackServer::sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(length) +
                                        "\r\n\r\nOK\n");
        std::string block(64 * 1024, 'x');
        // sent starts at 3 because "OK\n" already went out as body; the last block is trimmed so
        // the body matches the announced length.
        for (std::size_t sent = 3; sent < length; sent += block.size())
            LoopbackServer::sendAll(fd,
                                    std::string_view(block).substr(0, std::min(block.size(), length - sent)));
    });
    start();
    ASSERT_TRUE(replied());
    EXPECT_TRUE(request->Failed());
    EXPECT_EQ(request->ErrorText(), "The portal's reply is larger than 16 MB and was not read.");
    EXPECT_LE(request->Reply().size(), PortalRequest::kMaxReplySize);
}

TEST_F(PortalRequestTest, WindowThatHasGoneIsNeverTouched) {
    serve(LoopbackServer::okReply("ERInvalid Id"));
    start();
    // Closing detaches the window before the reply arrives; the request must then neither post to
    // it nor show a box it owns.
    window->close();
    ASSERT_TRUE(ended());
    EXPECT_TRUE(world->messageBox.shown.empty());
    EXPECT_TRUE(window->received.empty());
    // A dropped() count of zero means the sink posted nothing at all, not that the loop discarded
    // a message for the closed window.
    EXPECT_EQ(world->loop.dropped(), 0u) << "nothing was even posted to the window";
}

TEST_F(PortalRequestTest, DetachedSinkOrDestroyedRequestDeliversNothing) {
    // The middle timeout goes from 1 s to 60 s so the silent server cannot end the request within
    // ended()'s 20 s; only the detach or the reset can.
    internet =
        std::make_unique<platform::CurlInternet>(platform::CurlInternet::Timeouts{2000ms, 60s, 1000ms});
    serve(LoopbackServer::neverAnswers());
    start();
    request->SetSink(nullptr);
    ASSERT_TRUE(ended()) << "a detached sink cancels the request";
    EXPECT_TRUE(window->received.empty());

    request->SetSink(sink.get());
    start();
    request.reset(); // cancels and waits for the worker, which gives up at once
    world->loop.runPending();
    EXPECT_TRUE(window->received.empty());
    EXPECT_TRUE(world->messageBox.shown.empty());
}

TEST_F(PortalRequestTest, ProgressNoticeCancelEndsSlowRequest) {
    internet =
        std::make_unique<platform::CurlInternet>(platform::CurlInternet::Timeouts{2000ms, 60s, 1000ms});
    serve(LoopbackServer::neverAnswers());
    // The fake notice reports a cancel from the user once it is shown.
    world->notices.userCancels = true;
    start(/*showProgress=*/true);
    // With showProgress the notice is already up when start returns, showing string 4521.
    EXPECT_EQ(world->notices.shownCount(), 1);
    EXPECT_EQ(world->notices.lastText(), "<4521>");
    ASSERT_TRUE(ended());
    EXPECT_TRUE(window->received.empty()) << "a cancelled request delivers nothing";
    EXPECT_TRUE(world->messageBox.shown.empty());
}

TEST_F(PortalRequestTest, ProgressNoticeClosesWhenReplyArrives) {
    internet =
        std::make_unique<platform::CurlInternet>(platform::CurlInternet::Timeouts{2000ms, 60s, 1000ms});
    // The handler waits up to 20 s for the notice, so any reply comes only after the notice was
    // shown; if it never shows, nothing is sent and replied() fails.
    serve([this](int fd, const std::string&, const std::atomic<bool>&) {
        // Answer only once the notice is up.
        if (world->notices.showing.waitFor(20s))
            LoopbackServer::sendAll(fd,
                                    "HTTP/1.1 200 OK\r\nContent-Length: 4\r\nConnection: close\r\n\r\nOK\ny");
    });
    start(/*showProgress=*/true);
    EXPECT_EQ(world->notices.shownCount(), 1);
    ASSERT_TRUE(replied());
    EXPECT_FALSE(request->Failed()) << request->ErrorText();
    EXPECT_EQ(request->Body(), "y");
}

TEST_F(PortalRequestTest, QuickReplyShowsNoNotice) {
    serve(LoopbackServer::okReply("OK\n"));
    start(/*showProgress=*/true);
    ASSERT_TRUE(replied());
    // A reply that arrives quickly never brings up the notice, unlike the slow replies above.
    EXPECT_EQ(world->notices.shownCount(), 0);
}

} // namespace
} // namespace tolva
