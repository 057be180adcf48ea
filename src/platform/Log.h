#pragma once

#include <string_view>

namespace tolva::platform {

// One line on standard error, after the program's name: for failures the
// program carries on after, so that whoever reads its output learns why
// something was not kept. Any thread may call it.
void logLine(std::string_view text);

} // namespace tolva::platform
