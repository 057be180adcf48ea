#pragma once

#include "platform/Canvas.h"

#include <cstdio>
#include <string>

namespace tolva::platform {

// A package colour as a style sheet writes it: "#rrggbb".
inline std::string cssColour(Colour colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", redOf(colour), greenOf(colour), blueOf(colour));
    return text;
}

} // namespace tolva::platform
