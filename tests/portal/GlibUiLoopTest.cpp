// The GLib loop every window uses: cross-thread posting, dropping posts to windows that have
// gone, delivery while a message handler runs a loop of its own, timers.
#include "platform/linux/GlibUiLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace tolva {
namespace {

using namespace std::chrono_literals;
using platform::Message;

// Test double: each callback is an optional std::function, and an empty one makes the call a
// no-op, so a test sets only what it watches.
class Receiver : public platform::MessageReceiver {
public:
    std::function<void(Message&)> onMessageDo;
    std::function<void(unsigned)> onTimerDo;
    void onMessage(Message& message) override {
        if (onMessageDo)
            onMessageDo(message);
    }
    void onTimer(unsigned timerId) override {
        if (onTimerDo)
            onTimerDo(timerId);
    }
};

// Only id and wparam are set; every other field keeps its default, so the payload is empty unless
// a test sets one.
Message message(platform::MessageId id, uint64_t wparam = 0) {
    Message m;
    m.id = id;
    m.wparam = wparam;
    return m;
}

// Ends run() after a while whatever happens, so that a broken loop fails the test instead of
// hanging it.
class GlibUiLoopTest : public ::testing::Test {
protected:
    // The guard window is attached before any test window, and its timer 1 fires after 10s. Its
    // handler sets timedOut and quits, so each test asserts !timedOut to tell a real finish from a
    // rescue.
    void SetUp() override {
        guard = loop.attach(guardReceiver);
        guardReceiver.onTimerDo = [this](unsigned) {
            timedOut = true;
            loop.quit();
        };
        loop.startTimer(guard, 1, 10s);
    }
    // The guard is detached last; the timer test relies on detach also removing a window's timers.
    void TearDown() override { loop.detach(guard); }

    platform::GlibUiLoop loop;
    Receiver guardReceiver;
    platform::WindowId guard = platform::kNoWindow;
    bool timedOut = false;
};

// The message id carries the worker index (0 to 3) and wparam its sequence number. Order is
// checked per sender only, because posts from different threads may interleave.
TEST_F(GlibUiLoopTest, PostsFromWorkersArriveInOrderOnLoopThread) {
    Receiver window;
    platform::WindowId id = loop.attach(window);
    constexpr int kThreads = 4;
    constexpr int kEach = 500;
    std::vector<std::vector<uint64_t>> seen(kThreads);
    // The test thread is the one that calls run(), so deliveries must all happen on this thread.
    std::thread::id loopThread = std::this_thread::get_id();
    int total = 0;
    bool offThread = false;
    window.onMessageDo = [&](Message& m) {
        // Using |= means a single off-thread delivery stays recorded.
        offThread |= std::this_thread::get_id() != loopThread;
        seen[m.id].push_back(m.wparam);
        // Quits after 4 × 500 = 2000 deliveries, which is every post.
        if (++total == kThreads * kEach)
            loop.quit();
    };
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                loop.post(id, message(t, i));
        });
    // Workers may still be posting when run() starts; run() blocks until the 2000th message quits
    // it.
    loop.run();
    // The join comes after run(): by then every post has been delivered, so each worker has
    // already finished.
    for (auto& worker : workers)
        worker.join();
    ASSERT_FALSE(timedOut);
    EXPECT_FALSE(offThread);
    for (const auto& sequence : seen) {
        ASSERT_EQ(sequence.size(), static_cast<std::size_t>(kEach));
        for (int i = 0; i < kEach; ++i)
            EXPECT_EQ(sequence[i], static_cast<uint64_t>(i));
    }
    loop.detach(id);
}

// The payload holds a second reference to alive, so use_count returning to 1 shows the loop
// destroyed the dropped message's payload.
TEST_F(GlibUiLoopTest, PostToWindowThatHasGoneIsDroppedWithItsPayload) {
    struct Tracked {
        std::shared_ptr<int> alive;
    };
    auto alive = std::make_shared<int>(0);
    Receiver window;
    platform::WindowId id = loop.attach(window);
    bool delivered = false;
    window.onMessageDo = [&](Message&) {
        delivered = true;
    };
    Message m = message(1);
    m.payload = platform::makePayload(Tracked{alive});
    loop.post(id, std::move(m));
    // Detached before run(), so the post is already queued for a window that no longer exists.
    loop.detach(id);
    Receiver last;
    // A second window posted after the detach gives run() a way to end once the queue has been
    // worked through.
    platform::WindowId lastId = loop.attach(last);
    last.onMessageDo = [&](Message&) {
        loop.quit();
    };
    loop.post(lastId, message(2));
    loop.run();
    ASSERT_FALSE(timedOut);
    EXPECT_FALSE(delivered);
    EXPECT_EQ(alive.use_count(), 1) << "the payload was freed";
    loop.detach(lastId);
}

TEST_F(GlibUiLoopTest, MessagesFlowWhileHandlerRunsNestedLoop) {
    // A modal dialog runs a loop inside a message handler; posts must still get through.
    Receiver window;
    platform::WindowId id = loop.attach(window);
    bool insideFirst = false;
    bool secondDuringFirst = false;
    window.onMessageDo = [&](Message& m) {
        if (m.id == 1) {
            insideFirst = true;
            // The worker is joined before the nested run starts, so message 2 is already queued
            // when it begins.
            std::thread([&] { loop.post(id, message(2)); }).join();
            loop.run(); // the nested loop; message 2 ends it
            insideFirst = false;
        } else {
            // Message 2 can arrive only while message 1's handler is still on the stack, where
            // insideFirst is true.
            secondDuringFirst = insideFirst;
            loop.quit();
        }
    };
    loop.post(id, message(1));
    loop.run();
    ASSERT_FALSE(timedOut);
    EXPECT_TRUE(secondDuringFirst);
    loop.detach(id);
}

TEST_F(GlibUiLoopTest, ThreadMessagesGoToThreadReceiver) {
    Receiver thread;
    loop.setThreadReceiver(&thread);
    platform::MessageId got = 0;
    thread.onMessageDo = [&](Message& m) {
        got = m.id;
        loop.quit();
    };
    // A thread message has no window id; it must go to the receiver set above.
    std::thread([&] { loop.postToThread(message(0x496)); }).join();
    loop.run();
    ASSERT_FALSE(timedOut);
    EXPECT_EQ(got, 0x496u);
    // Cleared so the loop is not left pointing at this stack-local receiver after the test.
    loop.setThreadReceiver(nullptr);
}

// Timer 5 ticks every 1ms three times, is stopped and starts timer 6 from inside its own tick.
// After two ticks of timer 6 the window is detached and guard timer 2 runs for 50ms. A stray tick
// in that time would push a count past 3 or 2.
TEST_F(GlibUiLoopTest, TimersRepeatUntilStoppedAndEndWithTheirWindow) {
    Receiver window;
    platform::WindowId id = loop.attach(window);
    int fastTicks = 0;
    int otherTicks = 0;
    window.onTimerDo = [&](unsigned timerId) {
        // fastTicks grows only on timer 5 ticks, so a tick after stopTimer would make it 4.
        if (timerId == 5 && ++fastTicks == 3) {
            loop.stopTimer(id, 5);
            // Restarting from inside a tick is allowed too.
            loop.startTimer(id, 6, 1ms);
        } else if (timerId == 6 && ++otherTicks == 2) {
            loop.detach(id); // takes its timers with it
            // This 50ms timer gives leftover ticks of timers 5 or 6 time to show up in the counts.
            loop.startTimer(guard, 2, 50ms);
        }
    };
    bool settled = false;
    // Replaces SetUp's handler: timer 2 means the quiet period passed, and timer 1 can only be the
    // 10s guard.
    guardReceiver.onTimerDo = [&](unsigned timerId) {
        if (timerId == 2)
            settled = true;
        else
            timedOut = true;
        loop.quit();
    };
    loop.startTimer(id, 5, 1ms);
    loop.run();
    ASSERT_FALSE(timedOut);
    EXPECT_TRUE(settled);
    EXPECT_EQ(fastTicks, 3);
    EXPECT_EQ(otherTicks, 2);
}

} // namespace
} // namespace tolva
