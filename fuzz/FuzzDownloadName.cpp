// The file names servers and pages suggest for downloads (Content-Disposition,
// a link's download attribute): whatever they send, the name saved under
// stays inside the download folder and is an ordinary visible file name; and
// the problem pages' escaping leaves no markup in what a server sent.

#include "FuzzCheck.h"

#include "platform/DownloadName.h"
#include "web/ErrorPage.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view suggested(reinterpret_cast<const char*>(data), size);
    const std::string name = tolva::platform::safeDownloadName(suggested);
    FUZZ_CHECK(!name.empty() && name.size() <= 240);
    FUZZ_CHECK(name.find('/') == std::string::npos && name.find('\\') == std::string::npos);
    FUZZ_CHECK(name.front() != '.' && name != "..");
    for (char c : name)
        FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
    FUZZ_CHECK(tolva::platform::safeDownloadName(name) == name);

    // The first free name is never one already taken.
    std::set<std::string> taken{name, name + " (1)"};
    const std::string free =
        tolva::platform::freeDownloadName(name, [&](const std::string& n) { return taken.contains(n); });
    FUZZ_CHECK(!taken.contains(free));

    const std::string escaped = tolva::escapeHtml(suggested);
    FUZZ_CHECK(escaped.find_first_of("<>\"'") == std::string::npos);
    return 0;
}
