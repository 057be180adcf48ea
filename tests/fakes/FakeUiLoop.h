#pragma once

#include "platform/UiLoop.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <utility>

namespace tolva::test {

// A UI loop for tests: posts from any thread wait in a queue until the test delivers them on its
// own thread; posts to detached windows are dropped at delivery, as the real loop drops them.
// Timers never fire by themselves: the test fires them.
class FakeUiLoop : public platform::UiLoop {
public:
    platform::WindowId attach(platform::MessageReceiver& receiver) override;
    void detach(platform::WindowId window) override;
    bool exists(platform::WindowId window) const override;

    void post(platform::WindowId target, platform::Message message) override;
    void postToThread(platform::Message message) override;
    void setThreadReceiver(platform::MessageReceiver* receiver) override;

    void startTimer(platform::WindowId window, unsigned timerId, std::chrono::milliseconds interval) override;
    void stopTimer(platform::WindowId window, unsigned timerId) override;

    // Delivers messages until quit().
    void run() override;
    void quit() override;

    // Delivers every queued message, also those queued meanwhile; returns how many were delivered.
    std::size_t runPending();
    // Delivers messages as they arrive until done() holds or the timeout passes; true when done.
    bool runUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
    // Fires a running timer once.
    void fireTimer(platform::WindowId window, unsigned timerId);
    bool timerRunning(platform::WindowId window, unsigned timerId) const;
    // Messages dropped because their window had gone.
    std::size_t dropped() const;

private:
    struct Posted {
        bool toThread;
        platform::WindowId target;
        platform::Message message;
    };
    bool deliverOne();

    mutable std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<Posted> m_queue;
    std::map<platform::WindowId, platform::MessageReceiver*> m_windows;
    platform::MessageReceiver* m_threadReceiver = nullptr;
    std::map<std::pair<platform::WindowId, unsigned>, std::chrono::milliseconds> m_timers;
    platform::WindowId m_nextId = 1;
    std::size_t m_dropped = 0;
    bool m_quit = false;
};

} // namespace tolva::test
