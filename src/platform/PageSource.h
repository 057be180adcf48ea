#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolva::platform {

// The scheme of the program's own pages, without its ":".
inline constexpr std::string_view kPageSourceScheme = "tolva-cache";

// Answers the browser engine's requests for the program's own page scheme
// (the local page cache): the engine shows the text as an HTML page, and the
// text never touches the disk on its way.
class PageSource {
public:
    virtual ~PageSource() = default;
    // UI thread. The page for an address of the scheme, or nothing when there is none.
    virtual std::optional<std::string> pageFor(const std::string& address) = 0;
};

} // namespace tolva::platform
