#include "portal/UserAgent.h"

#include "portal/ProxySettings.h"

namespace tolva {

// The system's value is read into a buffer of this size (with its terminator); a longer one
// counts as unreadable.
constexpr std::size_t kAgentBufferSize = 200;

// Nothing on Linux writes the system's agent string; without one the portal
// still learns which browser and platform are asking.
constexpr const char* kDefaultAgent = "Mozilla/5.0 (X11; Linux x86_64)";

std::string UserAgent(const platform::Registry& registry) {
    auto agent = registry.queryString(platform::RootKey::CurrentUser, kInternetSettingsKey, "User Agent");
    if (!agent || agent->empty())
        agent = kDefaultAgent;
    if (agent->size() >= kAgentBufferSize || agent->back() != ')')
        return {};
    agent->pop_back();
    return *agent + "; RAvevivi)";
}

} // namespace tolva
