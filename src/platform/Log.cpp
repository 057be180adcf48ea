#include "platform/Log.h"

#include <cerrno>
#include <cstdio>

namespace tolva::platform {

void logLine(std::string_view text) {
    // One call writes the whole line, so lines of two threads never interleave.
    std::fprintf(stderr, "%s: %.*s\n", program_invocation_short_name, static_cast<int>(text.size()),
                 text.data());
}

} // namespace tolva::platform
