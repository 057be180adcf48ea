/*
 * Chooses the access type for a new root internet session from a proxy choice and opens it; the
 * second overload takes the user agent and proxy from the portal client.
 */
#include "portal/OpenInternet.h"

#include "portal/PortalClient.h"

namespace tolva {

using platform::InternetAccess;

std::unique_ptr<platform::InternetSession>
OpenInternet(platform::Internet& internet, std::string_view userAgent, const ProxySettings& proxy) {
    if (proxy.proxyEnabled && !proxy.server.empty())
        return internet.open(userAgent, InternetAccess::NamedProxy, proxy.server);
    if (proxy.proxyEnabled)
        return internet.open(userAgent, InternetAccess::Preconfig, {});
    // With no proxy enabled but an auto-configuration address, a throwaway session using that
    // address as a named proxy is opened and dropped at once.
    if (!proxy.autoConfigAddress.empty()) {
        // The trial session only tells which access type to use; it is not kept.
        bool trialOpened =
            internet.open(userAgent, InternetAccess::NamedProxy, proxy.autoConfigAddress) != nullptr;
        return internet.open(userAgent,
                             trialOpened ? InternetAccess::Direct : InternetAccess::PreconfigNoAutoProxy, {});
    }
    return internet.open(userAgent, InternetAccess::Direct, {});
}

std::unique_ptr<platform::InternetSession> OpenInternet(PortalClient& client) {
    return OpenInternet(client.internet(), client.userAgent(), client.proxy());
}

} // namespace tolva
