/*
 * Stands in for the platform UI loop in tests: posted messages are stored in posted instead of
 * being delivered, and string payloads are copied aside into payloadTexts. Attached receivers only
 * get an id and a map entry, so exists() can answer. Timers, run and quit do nothing, so a test
 * drives input by hand and then reads back what was posted.
 */
#pragma once

#include "platform/UiLoop.h"

#include <map>
#include <string>
#include <vector>

namespace tolva::test {

// A UI loop that keeps every posted message instead of delivering it.
class RecordingUiLoop : public platform::UiLoop {
public:
    struct Posted {
        platform::WindowId target;
        platform::MessageId id;
        uint64_t wparam;
        int64_t lparam;
    };

    platform::WindowId attach(platform::MessageReceiver& receiver) override {
        // Ids start at 1 and only grow, so a detached id is never handed out again.
        m_windows[m_next] = &receiver;
        return m_next++;
    }
    void detach(platform::WindowId window) override { m_windows.erase(window); }
    bool exists(platform::WindowId window) const override { return m_windows.contains(window); }
    void post(platform::WindowId target, platform::Message message) override {
        posted.push_back({target, message.id, message.wparam, message.lparam});
        if (const std::string* text = message.payloadAs<std::string>())
            payloadTexts.push_back(*text);
    }
    // Thread messages are stored with kNoWindow as their target.
    void postToThread(platform::Message message) override { post(platform::kNoWindow, std::move(message)); }
    void setThreadReceiver(platform::MessageReceiver*) override {}
    void startTimer(platform::WindowId, unsigned, std::chrono::milliseconds) override {}
    void stopTimer(platform::WindowId, unsigned) override {}
    void run() override {}
    void quit() override {}

    // The ids posted, in order.
    std::vector<platform::MessageId> ids() const {
        std::vector<platform::MessageId> result;
        for (const Posted& p : posted)
            result.push_back(p.id);
        return result;
    }

    std::vector<Posted> posted;
    std::vector<std::string> payloadTexts; // string payloads, in order

private:
    platform::WindowId m_next = 1;
    std::map<platform::WindowId, platform::MessageReceiver*> m_windows;
};

} // namespace tolva::test
