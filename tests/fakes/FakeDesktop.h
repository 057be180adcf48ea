/*
 * Simulates other programs' top-level windows. Windows get ids counting up from 1, so 0 can mean
 * "none found", and lookups search in id order and return the first match. Requests made to a
 * window are never acted on, only logged, even for ids that were never added or have been removed.
 */
#pragma once

#include "platform/Desktop.h"

#include <map>
#include <string>
#include <vector>

namespace tolva::test {

// Other programs' windows for tests: each has a title and a class; requests
// made to them are recorded as "restore 3", "front 3", "close 4", "message 3 2024".
class FakeDesktop : public platform::Desktop {
public:
    struct Foreign {
        std::string title;
        std::string className;
        bool minimised = false;
    };
    // Ids are never reused, even after remove.
    platform::ForeignWindow add(Foreign window) {
        m_windows[++m_next] = std::move(window);
        return m_next;
    }

    platform::ForeignWindow findWindowByTitle(std::string_view title) override {
        for (const auto& [id, w] : m_windows)
            if (w.title == title)
                return id;
        // No window matched.
        return 0;
    }
    platform::ForeignWindow findWindowByClass(std::string_view className) override {
        for (const auto& [id, w] : m_windows)
            if (w.className == className)
                return id;
        return 0;
    }
    // operator[] inserts a default, non-minimised entry for an unknown id. Asking about a removed
    // window therefore adds it back with an empty title and class.
    bool isMinimised(platform::ForeignWindow window) override { return m_windows[window].minimised; }
    void restore(platform::ForeignWindow window) override { record("restore", window); }
    void bringToFront(platform::ForeignWindow window) override { record("front", window); }
    void requestClose(platform::ForeignWindow window) override { record("close", window); }
    void postMessage(platform::ForeignWindow window, uint32_t message) override {
        record("message", window, " " + std::to_string(message));
    }

    // The window has gone (its program closed it).
    void remove(platform::ForeignWindow window) { m_windows.erase(window); }

    std::vector<std::string> requests;

private:
    void record(const char* what, platform::ForeignWindow window, const std::string& extra = {}) {
        requests.push_back(std::string(what) + " " + std::to_string(window) + extra);
    }
    std::map<platform::ForeignWindow, Foreign> m_windows;
    platform::ForeignWindow m_next = 0;
};

} // namespace tolva::test
