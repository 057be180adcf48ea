// Feeds arbitrary bytes to the reader of the desktop's application entries (the messenger
// launch's search for a scheme handler reads every ".desktop" file it finds). Any crash or
// sanitizer report is a fault; an error is expected. A parsed application always names a
// program.

#include "FuzzCheck.h"

#include "platform/DesktopEntry.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto entry = tolva::platform::parseDesktopEntry(text);
    if (entry.ok() && entry->type == "Application" && !entry->hidden)
        FUZZ_CHECK(!entry->exec.empty());
    if (entry.ok())
        (void)entry->handles("x-scheme-handler/aim");
    auto words = tolva::platform::splitExecLine(text);
    if (words.ok())
        FUZZ_CHECK(!words->empty());
    return 0;
}
