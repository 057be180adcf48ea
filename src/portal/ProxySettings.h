#pragma once

#include "platform/Registry.h"
#include "platform/Result.h"

#include <optional>
#include <string>
#include <string_view>

namespace tolva {

// The user's proxy choice, read at start from the system's internet settings and again when
// the preferences change it.
struct ProxySettings {
    bool proxyEnabled = false;
    // Read only when no proxy is enabled.
    std::string autoConfigAddress;
    // With a proxy enabled: the one to use ("ProxyServer", "host:port"); empty: the system's own
    // proxy configuration.
    std::string server;
    // Whether the user has made a choice at all ("ProxyEnable" is present).
    bool chosen = false;
};

constexpr std::string_view kInternetSettingsKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

// "ProxyEnable" (a number) with "ProxyServer", and, only when it is 0, "AutoConfigURL"; missing
// values leave the defaults.
ProxySettings ReadProxySettings(const platform::Registry& registry);
// Stores the choice ("ProxyEnable" and "ProxyServer", which is removed when empty).
Status WriteProxySettings(platform::Registry& registry, const ProxySettings& settings);

// The proxy the user typed as "host:port" (an "http://", "https://", "socks4://" or "socks5://"
// in front and a "/" at the end are allowed, a missing port is 8080), or nothing when it is no
// such address: a proxy address is passed to the network libraries, which must never see
// spaces, credentials or paths they would read otherwise.
std::optional<std::string> normaliseProxyServer(std::string_view typed);

} // namespace tolva
