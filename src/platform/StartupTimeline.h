#pragma once

#include <string_view>

namespace tolva::platform {

// With TOLVA_TIMELINE set in the environment, start-up prints one line on
// standard error for each step it has finished: the milliseconds since the
// process started and the step's name, e.g. "timeline   142.7 ms  skin loaded".
// It shows which steps stand between the start and the first page.
// Without the variable it prints nothing and costs one test of a flag.
// Any thread may call it.
void timelineMark(std::string_view step);

} // namespace tolva::platform
