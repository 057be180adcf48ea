#include "portal/ProxySettings.h"

namespace tolva {

ProxySettings ReadProxySettings(const platform::Registry& registry) {
    ProxySettings settings;
    auto enable = registry.queryValue(platform::RootKey::CurrentUser, kInternetSettingsKey, "ProxyEnable");
    settings.proxyEnabled = enable && enable->type == platform::ValueType::Dword && enable->dword != 0;
    if (!settings.proxyEnabled)
        settings.autoConfigAddress =
            registry.queryString(platform::RootKey::CurrentUser, kInternetSettingsKey, "AutoConfigURL")
                .value_or("");
    return settings;
}

} // namespace tolva
