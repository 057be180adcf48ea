/*
 * Runs the UI thread's GLib main loop and routes posted messages and timers to the receivers
 * attached as windows. Posted messages wait in a mutex-guarded deque; at most one idle source,
 * m_scheduled, is pending at a time, and each delivery pops one message and schedules a fresh
 * source when more remain. Timers are GLib timeout sources kept in a map keyed by window and timer
 * id, each carrying a heap TimerData that GLib frees when its source is destroyed. Only the queue
 * is shared with other threads.
 */
#include "platform/linux/GlibUiLoop.h"

#include <glib.h>

#include <algorithm>

namespace tolva::platform {

// Callback data of one timer source: the loop in which to look the window up, and the key whose
// timer id goes to onTimer.
struct GlibUiLoop::TimerData {
    GlibUiLoop* loop;
    TimerKey key;
};

GlibUiLoop::GlibUiLoop() : m_loop(g_main_loop_new(nullptr, FALSE)) {}

GlibUiLoop::~GlibUiLoop() {
    // Timers go first, while the windows still exist; then the pending delivery source is
    // destroyed and undelivered messages are dropped under the lock, and only then is the main
    // loop released.
    while (!m_timers.empty())
        removeTimer(m_timers.begin());
    {
        std::lock_guard lock(m_queueMutex);
        if (m_scheduled) {
            g_source_destroy(m_scheduled);
            g_source_unref(m_scheduled);
            m_scheduled = nullptr;
        }
        m_queue.clear();
    }
    g_main_loop_unref(m_loop);
}

WindowId GlibUiLoop::attach(MessageReceiver& receiver) {
    // Ids count up from 1 and this loop hands none of them out twice.
    WindowId id = m_nextId++;
    m_windows.emplace(id, &receiver);
    return id;
}

void GlibUiLoop::detach(WindowId window) {
    m_windows.erase(window);
    // TimerKey compares window first, then timer id, so the key with timerId 0 finds this window's
    // first timer; the post-increment steps past the entry before removeTimer erases it.
    auto timer = m_timers.lower_bound(TimerKey{window, 0});
    while (timer != m_timers.end() && timer->first.window == window)
        removeTimer(timer++);
}

bool GlibUiLoop::exists(WindowId window) const {
    return m_windows.contains(window);
}

void GlibUiLoop::post(WindowId target, Message message) {
    enqueue({false, target, std::move(message)});
}

void GlibUiLoop::postToThread(Message message) {
    enqueue({true, kNoWindow, std::move(message)});
}

void GlibUiLoop::setThreadReceiver(MessageReceiver* receiver) {
    m_threadReceiver = receiver;
}

void GlibUiLoop::enqueue(Posted posted) {
    std::lock_guard lock(m_queueMutex);
    m_queue.push_back(std::move(posted));
    // A source that is already pending schedules the rest of the queue itself, so at most one idle
    // source exists.
    if (!m_scheduled)
        scheduleLocked();
}

void GlibUiLoop::scheduleLocked() {
    // Posted messages come before drawing and input, as they do on the system this program
    // first ran on; an idle source of default priority gives that order.
    m_scheduled = g_idle_source_new();
    g_source_set_priority(m_scheduled, G_PRIORITY_DEFAULT);
    g_source_set_callback(m_scheduled, &GlibUiLoop::deliverNext, this, nullptr);
    g_source_attach(m_scheduled, nullptr);
}

int GlibUiLoop::deliverNext(void* self) {
    auto* loop = static_cast<GlibUiLoop*>(self);
    Posted posted;
    {
        std::lock_guard lock(loop->m_queueMutex);
        // Drops the reference kept in m_scheduled; returning G_SOURCE_REMOVE lets GLib drop its
        // own reference.
        g_source_unref(loop->m_scheduled);
        loop->m_scheduled = nullptr;
        if (loop->m_queue.empty())
            return G_SOURCE_REMOVE;
        posted = std::move(loop->m_queue.front());
        loop->m_queue.pop_front();
        // The rest gets a source of its own, so that it is delivered even while this
        // delivery runs a nested loop.
        if (!loop->m_queue.empty())
            loop->scheduleLocked();
    }
    MessageReceiver* receiver = nullptr;
    if (posted.toThread) {
        receiver = loop->m_threadReceiver;
    } else if (auto window = loop->m_windows.find(posted.target); window != loop->m_windows.end()) {
        receiver = window->second;
    }
    // A message for a detached window, or for the thread while no thread receiver is set, is
    // discarded here.
    if (receiver)
        receiver->onMessage(posted.message);
    return G_SOURCE_REMOVE;
}

void GlibUiLoop::startTimer(WindowId window, unsigned timerId, std::chrono::milliseconds interval) {
    if (!m_windows.contains(window))
        return;
    TimerKey key{window, timerId};
    // Starting a timer that already runs replaces its source, so the interval starts over.
    if (auto running = m_timers.find(key); running != m_timers.end())
        removeTimer(running);
    // Negative intervals are clamped to 0 before the cast, so the cast to guint cannot wrap.
    GSource* source = g_timeout_source_new(static_cast<guint>(std::max<int64_t>(interval.count(), 0)));
    g_source_set_callback(source, &GlibUiLoop::timerFired, new TimerData{this, key},
                          [](void* data) { delete static_cast<TimerData*>(data); });
    g_source_attach(source, nullptr);
    m_timers.emplace(key, source);
}

void GlibUiLoop::stopTimer(WindowId window, unsigned timerId) {
    if (auto running = m_timers.find(TimerKey{window, timerId}); running != m_timers.end())
        removeTimer(running);
}

void GlibUiLoop::removeTimer(std::map<TimerKey, GSource*>::iterator timer) {
    GSource* source = timer->second;
    // The entry is erased before its source is destroyed, so the map never holds a destroyed
    // source; destroying it also frees its TimerData through the destroy notify.
    m_timers.erase(timer);
    g_source_destroy(source);
    g_source_unref(source);
}

int GlibUiLoop::timerFired(void* data) {
    auto* timer = static_cast<TimerData*>(data);
    auto window = timer->loop->m_windows.find(timer->key.window);
    if (window == timer->loop->m_windows.end())
        return G_SOURCE_REMOVE;
    // The receiver may stop this timer or restart it; either destroys this source, and GLib then
    // ignores what is returned here. The data stays valid until the callback has returned.
    window->second->onTimer(timer->key.timerId);
    return G_SOURCE_CONTINUE;
}

void GlibUiLoop::run() {
    // Blocks, dispatching the sources above, until quit() is called.
    g_main_loop_run(m_loop);
}

void GlibUiLoop::quit() {
    g_main_loop_quit(m_loop);
}

} // namespace tolva::platform
