#pragma once

#include "platform/Registry.h"

#include <atomic>
#include <mutex>

namespace tolva {

// The "work offline" switch: while it is on, no portal exchange is sent. It outlives the run:
// the state is kept in the registry, where the system keeps its own switch.
class WorkOffline {
public:
    static constexpr std::string_view kKey =
        "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
    static constexpr std::string_view kValue = "GlobalUserOffline";

    explicit WorkOffline(platform::Registry& registry);

    bool IsWorkOffline() const { return m_offline.load(); }
    // Any thread. The registry is written only when the state changes.
    void SetWorkOffline(bool offline);

private:
    platform::Registry& m_registry;
    std::mutex m_mutex;
    std::atomic<bool> m_offline{false};
};

} // namespace tolva
