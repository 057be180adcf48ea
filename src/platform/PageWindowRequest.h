#pragma once

#include "platform/BrowserControl.h"

#include <optional>
#include <string_view>
#include <variant>

namespace tolva::platform {

// The page called window.close.
struct WindowCloseRequest {
    bool operator==(const WindowCloseRequest&) const = default;
};

// A page's call of window.moveTo, moveBy, resizeTo, resizeBy or close. The
// browser control replaces those functions with a script that posts the call
// as text: its name and two whole numbers, "moveTo 10 -20"; close posts
// "close 0 0".
using PageWindowRequest = std::variant<WindowChangeRequest, WindowCloseRequest>;

// The request a posted text stands for; nothing for a text of any other shape.
std::optional<PageWindowRequest> parsePageWindowRequest(std::string_view text);

} // namespace tolva::platform
