#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolva::platform {

// The desktop's clipboard, as plain text. UI thread only.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual std::optional<std::string> text() = 0;
    virtual void setText(std::string_view text) = 0;
};

} // namespace tolva::platform
