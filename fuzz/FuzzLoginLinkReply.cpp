// The account lines of the portal's login reply, which the main frame reads
// after a login link: every value is a line of the reply, without its line
// ending, and the values come in the reply's order.

#include "FuzzCheck.h"

#include "frames/NavigationScreen.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const tolva::LoginReplyLines lines = tolva::loginReplyLines(body);
    size_t from = 0;
    for (const std::string* value : {&lines.userId, &lines.password, &lines.rpassw, &lines.email}) {
        FUZZ_CHECK(value->find('\n') == std::string::npos);
        if (value->empty())
            continue;
        const size_t at = body.find(*value, from);
        FUZZ_CHECK(at != std::string_view::npos);
        from = at + value->size();
    }
    return 0;
}
