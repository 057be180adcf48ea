// The command line as the shell or another program may hand it over.

#include "FuzzCheck.h"

#include "app/CommandLine.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto line = tolva::parseCommandLine(text);
    // What the first window opens is the text's end, or for a document that
    // exists under the folder the program started in, its absolute path.
    FUZZ_CHECK(text.ends_with(line.startArgument) ||
               (line.shellDocument && line.startArgument.starts_with('/')));
    FUZZ_CHECK(line.launchMode == tolva::LaunchMode::Primary || !line.services);
    return 0;
}
