#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tolva::platform {

// An event that stays signalled until it is reset, shared between threads.
class ManualResetEvent {
public:
    void set() {
        {
            std::lock_guard lock(m_mutex);
            m_signalled = true;
        }
        m_changed.notify_all();
    }
    void reset() {
        std::lock_guard lock(m_mutex);
        m_signalled = false;
    }
    bool isSet() const {
        std::lock_guard lock(m_mutex);
        return m_signalled;
    }
    void wait() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_signalled; });
    }
    // True when the event was signalled within the timeout.
    bool waitFor(std::chrono::milliseconds timeout) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [this] { return m_signalled; });
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_signalled = false;
};

} // namespace tolva::platform
