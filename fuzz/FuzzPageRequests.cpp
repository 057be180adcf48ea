// What pages hand the program about new windows and window.external: a
// window.external call as its channel carries it, a link that may fill
// several panels, and window.open's features. Each must be read or refused
// cleanly, whatever the page sends.

#include "FuzzCheck.h"

#include "ids/ExternalDispatch.h"
#include "web/ExternalObject.h"
#include "web/MultiTarget.h"
#include "web/PopupPolicy.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    if (auto call = tolva::parseExternalCall(input)) {
        FUZZ_CHECK(call->dispatchId != tolva::external_dispatch::kUnknown);
        FUZZ_CHECK(call->arguments.size() <= 2);
        FUZZ_CHECK(input.starts_with(call->name));
    }

    const tolva::MultiTargetPortal portal{"portal", "http://portal/z1000/", "http://portal"};
    if (auto groups = tolva::parseMultiTargetLink(input, portal)) {
        FUZZ_CHECK(input.find("portal") != std::string_view::npos);
        for (const tolva::MultiTargetGroup& group : *groups)
            FUZZ_CHECK(group.frameName.find('@') == std::string::npos);
    }

    tolva::popupWindowRequested(input);
    return 0;
}
