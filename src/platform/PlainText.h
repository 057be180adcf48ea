#pragma once

#include <string>
#include <string_view>

namespace tolva::platform {

// Small text helpers for formats written by people or other programs.

// Whether the two texts are the same when ASCII letters are compared without regard to case.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// The text without blanks (spaces, tabs) at either end, nor a carriage return at its end:
// a line of a file written on any system.
std::string_view trimmedLine(std::string_view text);

// The text with &, <, >, " and ' written as character references, safe anywhere in HTML.
std::string escapeHtml(std::string_view text);

} // namespace tolva::platform
