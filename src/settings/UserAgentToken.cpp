/*
 * Keeps the user-agent token in the local-machine registry. Each call first queries the value and
 * writes or deletes it only when needed, so repeated registering or removing succeeds without
 * another write.
 */
#include "settings/UserAgentToken.h"

#include "platform/Registry.h"

namespace tolva {

using platform::RootKey;

// A present value is kept as it is, whatever it holds.
Status registerUserAgentToken(platform::Registry& registry) {
    if (registry.queryValue(RootKey::LocalMachine, kUserAgentTokenKey, kUserAgentToken))
        return {};
    return registry.setValue(RootKey::LocalMachine, kUserAgentTokenKey, kUserAgentToken,
                             platform::RegistryValue::string(kUserAgentToken));
}

Status removeUserAgentToken(platform::Registry& registry) {
    if (!registry.queryValue(RootKey::LocalMachine, kUserAgentTokenKey, kUserAgentToken))
        return {};
    return registry.deleteValue(RootKey::LocalMachine, kUserAgentTokenKey, kUserAgentToken);
}

} // namespace tolva
