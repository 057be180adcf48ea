// The portal client's cookie file, one Netscape line at a time: the file lives in the user's
// folder, where anything may have been written into it. A line that reads as a cookie reads the
// same after it is written again.

#include "FuzzCheck.h"

#include "platform/HttpCookie.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const auto cookie = tolva::platform::HttpCookie::fromNetscapeLine(line);
    if (!cookie)
        return 0;
    const std::string written = cookie->netscapeLine();
    const auto again = tolva::platform::HttpCookie::fromNetscapeLine(written);
    FUZZ_CHECK(again && again->netscapeLine() == written);
    (void)cookie->matches("http://portal:8080/z1000/index.htm", 0); // only needs an answer
    return 0;
}
