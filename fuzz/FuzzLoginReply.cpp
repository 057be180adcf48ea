// The body of a login reply as the portal sends it, read into the account: four lines and the
// data section.

#include "FuzzCheck.h"

#include "portal/CurrentAccount.h"
#include "portal/PortalReply.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    if (!tolva::PortalReply::isOk(reply))
        return 0;
    const auto parts = tolva::PortalReply::locate(reply);
    const std::string_view body = reply.substr(parts.bodyOffset);
    const auto state =
        tolva::AccountState::fromLoginReply(body, reply.substr(parts.sectionEnd), "sent", "sent");
    FUZZ_CHECK(state.signedIn);
    // No line ever holds a line end, and each is a piece of the body.
    for (const std::string* line : {&state.userId, &state.hint, &state.email}) {
        FUZZ_CHECK(line->find('\n') == std::string::npos);
        FUZZ_CHECK(body.find(*line) != std::string_view::npos);
    }
    FUZZ_CHECK(!state.password.empty());
    return 0;
}
