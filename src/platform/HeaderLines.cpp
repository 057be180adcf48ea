/*
 * Splits a block of header text into name and value pairs, one line at a time, dropping each line
 * that fails a check instead of failing the whole block.
 */
#include "platform/HeaderLines.h"

namespace tolva::platform {

std::vector<HeaderLine> parseHeaderLines(std::string_view text) {
    std::vector<HeaderLine> headers;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // With no LF left, the rest is the last line and the loop ends after it; a final LF leaves
        // an empty rest, which also ends it.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0)
            continue;
        std::string_view name = line.substr(0, colon);
        if (name.find_first_of(" \t") != std::string_view::npos)
            continue;
        std::string_view value = line.substr(colon + 1);
        // A CR left inside the line would start a header of its own on the wire.
        if (value.find('\r') != std::string_view::npos)
            continue;
        // Only leading spaces go: a tab after the colon, and spaces at the end, stay in the value.
        while (!value.empty() && value.front() == ' ')
            value.remove_prefix(1);
        headers.push_back({std::string(name), std::string(value)});
    }
    return headers;
}

} // namespace tolva::platform
