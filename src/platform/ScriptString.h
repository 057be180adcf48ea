#pragma once

#include <string>
#include <string_view>

namespace tolva::platform {

// The text as a double-quoted string literal that both JSON and page scripts
// read back as the same text: quotes, backslashes and control characters are
// escaped, and "<" too, so the literal can never close a surrounding script
// element.
std::string quotedScriptString(std::string_view text);

} // namespace tolva::platform
