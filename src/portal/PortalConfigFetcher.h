#pragma once

#include "settings/ConfigFetcher.h"

#include <cstddef>

namespace tolva {

class PortalClient;

// Fetches the distribution configuration from the portal's download area at start, on the
// calling thread.
class PortalConfigFetcher : public ConfigFetcher {
public:
    // A configuration file is a few kilobytes; anything much larger is not one.
    static constexpr std::size_t kMaxSize = 256 * 1024;

    explicit PortalConfigFetcher(PortalClient& client) : m_client(client) {}

    // Not switched to work offline, and a route to the portal exists (nothing is probed).
    bool online() override;
    std::optional<std::string> fetch(const std::string& url) override;

private:
    PortalClient& m_client;
};

} // namespace tolva
