/*
 * Implements a test UI loop in which posts from any thread are queued under a mutex. Messages
 * reach receivers only when the test thread calls runPending, runUntil or run. Delivery looks up
 * the receiver at delivery time, so posts to windows detached meanwhile are counted as dropped.
 * Timers are kept only as records that fireTimer checks; nothing fires them on its own.
 */
#include "fakes/FakeUiLoop.h"

namespace tolva::test {

platform::WindowId FakeUiLoop::attach(platform::MessageReceiver& receiver) {
    std::lock_guard lock(m_mutex);
    // Ids start at 1 and are never reused, so a detached window's id cannot reach a later window.
    platform::WindowId id = m_nextId++;
    m_windows.emplace(id, &receiver);
    return id;
}

void FakeUiLoop::detach(platform::WindowId window) {
    std::lock_guard lock(m_mutex);
    m_windows.erase(window);
    // Detaching also forgets the window's timers, so fireTimer never finds a timer whose window is
    // gone.
    std::erase_if(m_timers, [window](const auto& timer) { return timer.first.first == window; });
}

bool FakeUiLoop::exists(platform::WindowId window) const {
    std::lock_guard lock(m_mutex);
    return m_windows.contains(window);
}

void FakeUiLoop::post(platform::WindowId target, platform::Message message) {
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back({false, target, std::move(message)});
    }
    // Notified after the lock is released, so a waiting runUntil or run can take the mutex at
    // once.
    m_posted.notify_all();
}

void FakeUiLoop::postToThread(platform::Message message) {
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back({true, platform::kNoWindow, std::move(message)});
    }
    m_posted.notify_all();
}

void FakeUiLoop::setThreadReceiver(platform::MessageReceiver* receiver) {
    std::lock_guard lock(m_mutex);
    m_threadReceiver = receiver;
}

void FakeUiLoop::startTimer(platform::WindowId window, unsigned timerId, std::chrono::milliseconds interval) {
    std::lock_guard lock(m_mutex);
    // A timer for a window not attached is ignored and never appears running.
    if (m_windows.contains(window))
        m_timers[{window, timerId}] = interval;
}

void FakeUiLoop::stopTimer(platform::WindowId window, unsigned timerId) {
    std::lock_guard lock(m_mutex);
    m_timers.erase({window, timerId});
}

bool FakeUiLoop::deliverOne() {
    Posted posted;
    platform::MessageReceiver* receiver = nullptr;
    {
        std::lock_guard lock(m_mutex);
        if (m_queue.empty())
            return false;
        posted = std::move(m_queue.front());
        m_queue.pop_front();
        // The receiver is resolved now, not at post time. A window detached after the post, or a
        // thread message with no thread receiver set, counts as dropped.
        if (posted.toThread) {
            receiver = m_threadReceiver;
        } else if (auto window = m_windows.find(posted.target); window != m_windows.end()) {
            receiver = window->second;
        }
        if (!receiver)
            ++m_dropped;
    }
    // Called outside the lock, so the receiver may post, attach or detach without deadlocking.
    if (receiver)
        receiver->onMessage(posted.message);
    // True even for a dropped message: it left the queue, so runPending keeps going.
    return true;
}

std::size_t FakeUiLoop::runPending() {
    std::size_t delivered = 0;
    // Messages posted during delivery join the queue and are delivered in this same call.
    while (deliverOne())
        ++delivered;
    return delivered;
}

bool FakeUiLoop::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        runPending();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // done() may turn true without a post (another thread's state), so it is looked at often.
        std::unique_lock lock(m_mutex);
        // Wakes on a post or after 10 ms, whichever comes first.
        m_posted.wait_for(lock, std::chrono::milliseconds(10), [this] { return !m_queue.empty(); });
    }
}

void FakeUiLoop::run() {
    for (;;) {
        runPending();
        std::unique_lock lock(m_mutex);
        m_posted.wait(lock, [this] { return m_quit || !m_queue.empty(); });
        // quit() takes effect only once the queue is drained. The flag is cleared so run() can be
        // called again later.
        if (m_quit && m_queue.empty()) {
            m_quit = false;
            return;
        }
    }
}

void FakeUiLoop::quit() {
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_posted.notify_all();
}

void FakeUiLoop::fireTimer(platform::WindowId window, unsigned timerId) {
    platform::MessageReceiver* receiver = nullptr;
    {
        std::lock_guard lock(m_mutex);
        if (!m_timers.contains({window, timerId}))
            return;
        // at() cannot miss here: detach removes a window's timers along with the window.
        receiver = m_windows.at(window);
    }
    receiver->onTimer(timerId);
}

bool FakeUiLoop::timerRunning(platform::WindowId window, unsigned timerId) const {
    std::lock_guard lock(m_mutex);
    return m_timers.contains({window, timerId});
}

std::size_t FakeUiLoop::dropped() const {
    std::lock_guard lock(m_mutex);
    return m_dropped;
}

} // namespace tolva::test
