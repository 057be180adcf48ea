#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <utility>

namespace tolva::platform {

using MessageId = uint32_t;
// A weak handle to a window: posting to a handle whose window is gone drops the message.
using WindowId = uint64_t;
constexpr WindowId kNoWindow = 0;

// Data handed over with a message; the receiver owns it once delivered.
struct Payload {
    virtual ~Payload() = default;
};
template <typename T> struct PayloadOf : Payload {
    explicit PayloadOf(T v) : value(std::move(v)) {}
    T value;
};

struct Message {
    MessageId id = 0;
    uint64_t wparam = 0;
    int64_t lparam = 0;
    std::unique_ptr<Payload> payload;

    // The payload as T, or null when there is none or it has another type.
    template <typename T> T* payloadAs() const {
        auto* typed = dynamic_cast<PayloadOf<T>*>(payload.get());
        return typed ? &typed->value : nullptr;
    }
};

template <typename T> std::unique_ptr<Payload> makePayload(T value) {
    return std::make_unique<PayloadOf<T>>(std::move(value));
}

// A window's message map: one entry point that sends each id to one member function.
class MessageReceiver {
public:
    virtual ~MessageReceiver() = default;
    virtual void onMessage(Message& message) = 0;
    // A timer started with UiLoop::startTimer fired.
    virtual void onTimer(unsigned /*timerId*/) {}
};

// The user-interface thread's loop. Workers reach windows only through post().
class UiLoop {
public:
    virtual ~UiLoop() = default;

    // UI thread: makes a receiver reachable by posts; detach before it is destroyed.
    virtual WindowId attach(MessageReceiver& receiver) = 0;
    virtual void detach(WindowId window) = 0;
    // UI thread: whether the window is still attached.
    virtual bool exists(WindowId window) const = 0;

    // Any thread: queues the message for the window; delivered later on the UI
    // thread, or dropped (payload freed) when the window has gone by then.
    virtual void post(WindowId target, Message message) = 0;
    // Any thread: queues a message for the UI thread itself (no window).
    virtual void postToThread(Message message) = 0;
    // UI thread: sets the receiver of thread messages (may be null).
    virtual void setThreadReceiver(MessageReceiver* receiver) = 0;

    // UI thread: a repeating timer for the window; starting an id again restarts it.
    virtual void startTimer(WindowId window, unsigned timerId, std::chrono::milliseconds interval) = 0;
    virtual void stopTimer(WindowId window, unsigned timerId) = 0;

    // UI thread: runs the loop until quit() is called.
    virtual void run() = 0;
    virtual void quit() = 0;
};

} // namespace tolva::platform
