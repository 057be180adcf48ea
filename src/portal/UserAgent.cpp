#include "portal/UserAgent.h"

#include "portal/ProxySettings.h"

namespace tolva {

// The system's value is read into a buffer of this size (with its terminator); a longer one
// counts as unreadable.
constexpr std::size_t kAgentBufferSize = 200;

std::string UserAgent(const platform::Registry& registry) {
    auto agent = registry.queryString(platform::RootKey::CurrentUser, kInternetSettingsKey, "User Agent");
    if (!agent || agent->empty() || agent->size() >= kAgentBufferSize)
        return {};
    agent->pop_back();
    return *agent + "; RAvevivi)";
}

} // namespace tolva
