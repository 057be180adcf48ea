#pragma once

#include "platform/CredentialsDialog.h"

#include <mutex>

namespace tolva {

// The user names and passwords the user gave for the portal server and for the proxy, kept in
// memory for the whole run (never written anywhere) and shared by every request.
class StoredCredentials {
public:
    platform::Credentials get(platform::CredentialKind kind) const;
    void set(platform::CredentialKind kind, platform::Credentials credentials);

private:
    mutable std::mutex m_mutex;
    platform::Credentials m_server;
    platform::Credentials m_proxy;
};

} // namespace tolva
