#pragma once

#include "platform/Registry.h"

#include <string>

namespace tolva {

// The user's proxy choice, read once at start from the system's internet settings.
struct ProxySettings {
    bool proxyEnabled = false;
    // Read only when no proxy is enabled.
    std::string autoConfigAddress;
};

constexpr std::string_view kInternetSettingsKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

// "ProxyEnable" (a number) and, only when it is 0, "AutoConfigURL"; missing values leave the
// defaults.
ProxySettings ReadProxySettings(const platform::Registry& registry);

} // namespace tolva
