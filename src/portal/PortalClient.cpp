/*
 * Guards host, proxy and user agent with one mutex. Getters return copies, so callers on any
 * thread get a consistent snapshot, and setters change only later reads.
 */
#include "portal/PortalClient.h"

#include "portal/UserAgent.h"

namespace tolva {

PortalClient::PortalClient(PortalPlatform platform, PortalHost host, ProxySettings proxy)
    : m_platform(platform), m_workOffline(platform.registry), m_proxy(std::move(proxy)),
      m_host(std::move(host)) {}

PortalHost PortalClient::host() const {
    std::lock_guard lock(m_mutex);
    return m_host;
}

void PortalClient::setHost(PortalHost host) {
    std::lock_guard lock(m_mutex);
    m_host = std::move(host);
}

ProxySettings PortalClient::proxy() const {
    std::lock_guard lock(m_mutex);
    return m_proxy;
}

void PortalClient::setProxy(ProxySettings proxy) {
    std::lock_guard lock(m_mutex);
    m_proxy = std::move(proxy);
}

// An empty result is not cached, so the registry is read again on the next call.
std::string PortalClient::userAgent() {
    std::lock_guard lock(m_mutex);
    if (m_userAgent.empty())
        m_userAgent = UserAgent(m_platform.registry);
    return m_userAgent;
}

} // namespace tolva
