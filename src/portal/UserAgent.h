#pragma once

#include "platform/Registry.h"

#include <string>

namespace tolva {

// The user agent of portal requests: the system's own "User Agent" string with this program's
// token put inside its closing parenthesis; empty when the system has none.
std::string UserAgent(const platform::Registry& registry);

} // namespace tolva
