#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tolva::platform {

// One extra request header a navigation carries.
struct HeaderLine {
    std::string name;
    std::string value;
    bool operator==(const HeaderLine&) const = default;
};

// The extra headers of a navigation, given as "Name: value" lines separated by
// CR LF (a lone LF ends a line too). The spaces after the colon are not part of
// the value. A line without a colon, with nothing before it, whose name holds a
// space or a tab, or that holds a CR of its own is no header and is passed over.
std::vector<HeaderLine> parseHeaderLines(std::string_view text);

} // namespace tolva::platform
