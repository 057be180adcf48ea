#pragma once

#include "platform/Result.h"

namespace tolva {

namespace platform {
class Registry;
}

// The token the program adds to the platform's user-agent string, kept as a
// local-machine registry value while the primary window runs.
constexpr const char* kUserAgentTokenKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\User Agent\\Post Platform";
constexpr const char* kUserAgentToken = "RAvevivi";

// Adds the token (creating the key when missing); an existing value is left alone.
Status registerUserAgentToken(platform::Registry& registry);
// Removes the token value; a token already gone is not an error.
Status removeUserAgentToken(platform::Registry& registry);

} // namespace tolva
