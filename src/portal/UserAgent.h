#pragma once

#include "platform/Registry.h"

#include <string>

namespace tolva {

// The user agent of portal requests: the system's own "User Agent" string with this program's
// token put inside its closing parenthesis ("Mozilla/5.0 (X11; Linux x86_64)" when the system
// has none); empty when the system's string is unusable (too long, or without the parenthesis).
std::string UserAgent(const platform::Registry& registry);

} // namespace tolva
