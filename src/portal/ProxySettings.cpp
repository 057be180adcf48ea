/*
 * Reads and stores the user's proxy choice under the current user's internet settings, and checks
 * typed proxy addresses. Reading takes ProxyEnable and then either ProxyServer, passed through
 * normaliseProxyServer, or AutoConfigURL; writing stores ProxyEnable and then sets or removes
 * ProxyServer.
 */
#include "portal/ProxySettings.h"

#include <array>
#include <cctype>
#include <charconv>

namespace tolva {

namespace {
constexpr std::string_view kEnableValue = "ProxyEnable";
constexpr std::string_view kServerValue = "ProxyServer";
constexpr std::string_view kAutoConfigValue = "AutoConfigURL";
constexpr std::string_view kDefaultProxyPort = "8080";
} // namespace

ProxySettings ReadProxySettings(const platform::Registry& registry) {
    ProxySettings settings;
    auto enable = registry.queryValue(platform::RootKey::CurrentUser, kInternetSettingsKey, kEnableValue);
    settings.chosen = enable.has_value();
    // Only a nonzero number enables the proxy; a value of another type counts as chosen but not
    // enabled.
    settings.proxyEnabled = enable && enable->type == platform::ValueType::Dword && enable->dword != 0;
    if (settings.proxyEnabled) {
        // A stored address that is no proxy address is as good as none.
        auto server =
            registry.queryString(platform::RootKey::CurrentUser, kInternetSettingsKey, kServerValue);
        // An unusable server leaves server empty, which means the system's own proxy
        // configuration.
        if (auto usable = normaliseProxyServer(server.value_or("")))
            settings.server = *usable;
    } else {
        settings.autoConfigAddress =
            registry.queryString(platform::RootKey::CurrentUser, kInternetSettingsKey, kAutoConfigValue)
                .value_or("");
    }
    return settings;
}

Status WriteProxySettings(platform::Registry& registry, const ProxySettings& settings) {
    using platform::RootKey;
    if (Status stored = registry.setValue(RootKey::CurrentUser, kInternetSettingsKey, kEnableValue,
                                          platform::RegistryValue::number(settings.proxyEnabled ? 1 : 0));
        !stored)
        return stored;
    // With the proxy off, or on with no server, ProxyServer is removed so an old address does not
    // stay behind.
    if (settings.proxyEnabled && !settings.server.empty())
        return registry.setValue(RootKey::CurrentUser, kInternetSettingsKey, kServerValue,
                                 platform::RegistryValue::string(settings.server));
    // Nothing to remove is no failure.
    if (registry.queryValue(RootKey::CurrentUser, kInternetSettingsKey, kServerValue))
        return registry.deleteValue(RootKey::CurrentUser, kInternetSettingsKey, kServerValue);
    return Status{};
}

std::optional<std::string> normaliseProxyServer(std::string_view typed) {
    while (!typed.empty() && typed.front() == ' ')
        typed.remove_prefix(1);
    while (!typed.empty() && (typed.back() == ' ' || typed.back() == '/'))
        typed.remove_suffix(1);
    std::string scheme;
    // The scheme is matched ignoring case and written back in lower case; any other scheme, such
    // as "ftp", rejects the address.
    if (size_t separator = typed.find("://"); separator != std::string_view::npos) {
        static constexpr std::array<std::string_view, 4> kSchemes = {"http", "https", "socks4", "socks5"};
        std::string given(typed.substr(0, separator));
        for (char& c : given)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        bool known = false;
        for (std::string_view s : kSchemes)
            known = known || given == s;
        if (!known)
            return std::nullopt;
        scheme = given + "://";
        typed.remove_prefix(separator + 3);
    }
    std::string_view host = typed;
    std::string_view port = kDefaultProxyPort;
    if (!typed.empty() && typed.front() == '[') {
        // An IPv6 address in brackets, then an optional ":port".
        size_t close = typed.find(']');
        // At least two characters must stand between the brackets: "[::]" passes, "[:]" does not.
        if (close == std::string_view::npos || close < 3)
            return std::nullopt;
        host = typed.substr(0, close + 1);
        for (char c : host.substr(1, host.size() - 2))
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.')
                return std::nullopt;
        // After "]" only nothing or ":port" may follow, so "[::1]8080" is rejected.
        std::string_view rest = typed.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':')
                return std::nullopt;
            port = rest.substr(1);
        }
    } else {
        // The last colon splits host from port, so "a:b:80" keeps "a:b" as host and fails the
        // character check below; "host:" leaves an empty port, which is rejected rather than
        // defaulted.
        if (size_t colon = typed.rfind(':'); colon != std::string_view::npos) {
            host = typed.substr(0, colon);
            port = typed.substr(colon + 1);
        }
        if (host.empty() || host.size() > 253 || host.front() == '-' || host.front() == '.')
            return std::nullopt;
        for (char c : host)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.')
                return std::nullopt;
    }
    unsigned number = 0;
    // from_chars reads no sign or spaces here; the end check rejects trailing text such as "80x",
    // and an overflow sets an error.
    auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
    if (port.empty() || error != std::errc() || end != port.data() + port.size() || number == 0 ||
        number > 65535)
        return std::nullopt;
    // The number is written anew, so leading zeros vanish ("0080" becomes "80"); with no port
    // given the result ends in ":8080".
    return scheme + std::string(host) + ":" + std::to_string(number);
}

} // namespace tolva
