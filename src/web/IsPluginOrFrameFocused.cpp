/*
 * Reports whether the document's focused element is an OBJECT, APPLET, IFRAME or FRAME, by
 * checking its active element's tag against a fixed list.
 */
#include "web/IsPluginOrFrameFocused.h"

#include "web/CWebBrowser.h"

#include <array>
#include <string_view>

namespace tolva {

namespace {
constexpr std::array<std::string_view, 4> kFocusTags = {"OBJECT", "APPLET", "IFRAME", "FRAME"};
}

bool IsPluginOrFrameFocused(const CWebBrowser& browser) {
    std::optional<PageDocument> document = browser.Document();
    if (!document)
        return false;
    // The match is exact and case-sensitive, so only upper-case tag names count.
    for (std::string_view tag : kFocusTags)
        if (document->activeElementTag == tag)
            return true;
    return false;
}

} // namespace tolva
