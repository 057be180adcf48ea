// The envelope of a portal reply as the network delivers it, and the check that
// screens user-typed values before they go into form data.

#include "FuzzCheck.h"

#include "portal/IsPortalText.h"
#include "portal/PortalReply.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

class NumberedStrings : public tolva::platform::LanguageStrings {
public:
    std::string string(int id) const override { return "string " + std::to_string(id) + " ("; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    if (tolva::PortalReply::isOk(reply))
        FUZZ_CHECK(tolva::PortalReply::mayBeOk(reply));
    else
        (void)tolva::PortalReply::failureText(reply, NumberedStrings()); // any text will do
    // The body and the sections are cut out of the reply with these offsets.
    const auto parts = tolva::PortalReply::locate(reply);
    FUZZ_CHECK(parts.bodyOffset <= parts.sectionEnd && parts.sectionEnd <= reply.size());
    if (tolva::IsPortalText(reply))
        FUZZ_CHECK(reply.find_first_of("&=%+ \r\n") == std::string_view::npos);
    return 0;
}
