/*
 * Backs ConfigFetcher with the portal client. Online needs work-offline off and a connection check
 * that probes nothing, and each fetch is capped at kMaxSize.
 */
#include "portal/PortalConfigFetcher.h"

#include "portal/CheckConnection.h"
#include "portal/FetchWhole.h"
#include "portal/PortalClient.h"

namespace tolva {

bool PortalConfigFetcher::online() {
    return !m_client.workOffline().IsWorkOffline() && CheckConnection(m_client, /*allowProbe=*/false);
}

std::optional<std::string> PortalConfigFetcher::fetch(const std::string& url) {
    return FetchWhole(m_client, url, kMaxSize);
}

} // namespace tolva
