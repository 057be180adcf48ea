/*
 * Reads and replaces the server and proxy credentials under one mutex and returns copies; any kind
 * other than Server selects the proxy pair.
 */
#include "portal/StoredCredentials.h"

namespace tolva {

platform::Credentials StoredCredentials::get(platform::CredentialKind kind) const {
    std::lock_guard lock(m_mutex);
    return kind == platform::CredentialKind::Server ? m_server : m_proxy;
}

void StoredCredentials::set(platform::CredentialKind kind, platform::Credentials credentials) {
    std::lock_guard lock(m_mutex);
    (kind == platform::CredentialKind::Server ? m_server : m_proxy) = std::move(credentials);
}

} // namespace tolva
