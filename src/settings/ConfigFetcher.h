#pragma once

#include <optional>
#include <string>

namespace tolva {

// Fetches a distribution configuration file from the portal's download area.
// The portal client provides the real one; start-up passes it to the
// configuration load.
class ConfigFetcher {
public:
    virtual ~ConfigFetcher() = default;
    // Whether the machine counts as online (nothing is fetched otherwise).
    virtual bool online() = 0;
    // The body of the file at this address, or nothing when it could not be fetched.
    virtual std::optional<std::string> fetch(const std::string& url) = 0;
};

} // namespace tolva
