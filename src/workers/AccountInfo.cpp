/*
 * Parses the portal's key=value account reply, builds the address it is fetched from, and lets
 * worker threads wait for the fetch to end. parseAccountInfo looks up each key through a table of
 * member pointers, so a new key needs only a new table row. waitUntilSettled sleeps on the
 * condition variable in short slices, bounded by a deadline.
 */
#include "workers/AccountInfo.h"

#include "settings/Settings.h"

#include <algorithm>
#include <array>

namespace tolva {

namespace {

struct AccountInfoKey {
    std::string_view key;
    // A member pointer: parseAccountInfo writes the found value through it into the matching
    // AccountInfo field.
    std::string AccountInfo::*value;
};

constexpr std::array<AccountInfoKey, 4> kAccountInfoKeys = {{
    {"communityName=", &AccountInfo::communityName},
    {"mail=", &AccountInfo::mail},
    {"netphoneNum=", &AccountInfo::netphoneNum},
    {"timeout=", &AccountInfo::pingMinutes},
}};

// The value after the first line that begins with the key, without its line end.
std::string valueOf(std::string_view reply, std::string_view key) {
    for (size_t lineStart = 0; lineStart < reply.size();) {
        size_t lineEnd = reply.find('\n', lineStart);
        std::string_view line = reply.substr(
            lineStart, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - lineStart);
        if (line.starts_with(key)) {
            std::string_view value = line.substr(key.size());
            if (value.ends_with('\r'))
                value.remove_suffix(1);
            return std::string(value);
        }
        if (lineEnd == std::string_view::npos)
            break;
        lineStart = lineEnd + 1;
    }
    return {};
}

} // namespace

AccountInfo parseAccountInfo(std::string_view reply) {
    AccountInfo info;
    for (const auto& entry : kAccountInfoKeys)
        info.*entry.value = valueOf(reply, entry.key);
    return info;
}

std::string accountInfoAddress(const Settings& settings, std::string_view identityToken) {
    return settings.text(field::kReportingBase) + settings.text(field::kAccountInfoPath) +
           std::string(identityToken);
}

AccountInfo AccountInformation::waitUntilSettled(const platform::ManualResetEvent& stop,
                                                 std::chrono::milliseconds bound) const {
    // The wait is cut into 20 ms slices because setting `stop` cannot wake m_changed; only
    // settle() notifies it.
    constexpr std::chrono::milliseconds kStopLook{20};
    const auto deadline = std::chrono::steady_clock::now() + bound;
    std::unique_lock lock(m_mutex);
    while (!m_settled && !stop.isSet()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            break;
        m_changed.wait_for(lock, std::min<std::chrono::steady_clock::duration>(kStopLook, deadline - now));
    }
    // On timeout or stop this gives whatever is stored then, which at first is the empty texts and
    // "0".
    return m_info;
}

} // namespace tolva
