#pragma once

#include "platform/UiLoop.h"

#include <deque>
#include <map>
#include <mutex>
#include <utility>

typedef struct _GSource GSource;
typedef struct _GMainLoop GMainLoop;

namespace tolva::platform {

// The user-interface thread's loop on GLib's default main context, the one GTK runs on.
//
// Posted messages wait in one queue, in the order they were posted; one idle source at a time
// delivers the message at its front. A message is delivered before the next one is taken, and
// since each delivery uses a fresh source, messages keep flowing while a delivery runs a loop of
// its own (a modal dialog), as they do under any other window system. A message whose window
// has been detached by the time it comes up is dropped with its payload.
//
// Construct and use it on the thread that runs the loop; only post() and postToThread() may
// be called from other threads. Workers must have ended before it is destroyed.
class GlibUiLoop : public UiLoop {
public:
    GlibUiLoop();
    ~GlibUiLoop() override;
    GlibUiLoop(const GlibUiLoop&) = delete;
    GlibUiLoop& operator=(const GlibUiLoop&) = delete;

    WindowId attach(MessageReceiver& receiver) override;
    void detach(WindowId window) override;
    bool exists(WindowId window) const override;

    void post(WindowId target, Message message) override;
    void postToThread(Message message) override;
    void setThreadReceiver(MessageReceiver* receiver) override;

    void startTimer(WindowId window, unsigned timerId, std::chrono::milliseconds interval) override;
    void stopTimer(WindowId window, unsigned timerId) override;

    void run() override;
    void quit() override;

private:
    struct Posted {
        bool toThread;
        WindowId target;
        Message message;
    };
    struct TimerKey {
        WindowId window;
        unsigned timerId;
        auto operator<=>(const TimerKey&) const = default;
    };
    struct TimerData;

    void enqueue(Posted posted);
    // Schedules the delivery of the queue's front; the queue lock is held.
    void scheduleLocked();
    static int deliverNext(void* self);
    static int timerFired(void* data);
    void removeTimer(std::map<TimerKey, GSource*>::iterator timer);

    std::mutex m_queueMutex;
    std::deque<Posted> m_queue;
    GSource* m_scheduled = nullptr;

    // UI thread only.
    WindowId m_nextId = 1;
    std::map<WindowId, MessageReceiver*> m_windows;
    MessageReceiver* m_threadReceiver = nullptr;
    std::map<TimerKey, GSource*> m_timers;
    GMainLoop* m_loop = nullptr;
};

} // namespace tolva::platform
