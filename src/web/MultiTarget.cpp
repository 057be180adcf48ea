#include "web/MultiTarget.h"

#include <array>
#include <cctype>

namespace tolva {

namespace {

struct TargetName {
    std::string_view name;
    MultiTargetPanel panel;
};
constexpr std::array<TargetName, 4> kTargets = {{
    {"topleft", MultiTargetPanel::Side},
    {"topright", MultiTargetPanel::Billboard},
    {"tickerwindow", MultiTargetPanel::Ticker},
    {"advimain", MultiTargetPanel::Content},
}};

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

// Relative addresses are the portal's: pages below its page base, servlets
// below its base address; script links stay as they are.
std::string absoluteAddress(std::string_view address, const MultiTargetPortal& portal) {
    // Local files ("C:\...") are not the portal's either.
    if (address.empty() || address.find("://") != std::string_view::npos ||
        startsWithIgnoringCase(address, "java") || address.starts_with("C:\\"))
        return std::string(address);
    const size_t servlet = address.find("servlet");
    if (servlet == std::string_view::npos)
        return portal.pageBase + std::string(address);
    // Everything before the character in front of "servlet" (its slash) gives way to the base.
    const size_t keep = servlet == 0 ? 0 : servlet - 1;
    return portal.baseUrl + std::string(address.substr(keep));
}

} // namespace

std::optional<MultiTargetPanel> multiTargetPanel(std::string_view target) {
    for (const TargetName& t : kTargets) {
        if (t.name == target)
            return t.panel;
    }
    return std::nullopt;
}

std::optional<std::vector<MultiTargetGroup>> parseMultiTargetLink(std::string_view url,
                                                                  const MultiTargetPortal& portal) {
    if (portal.hostMarker.empty() || url.find(portal.hostMarker) == std::string_view::npos)
        return std::nullopt;
    size_t mark = url.find('?');
    if (mark == std::string_view::npos)
        mark = url.find('_');
    if (mark == std::string_view::npos || mark + 1 >= url.size() || url[mark + 1] != '@')
        return std::nullopt;

    std::vector<MultiTargetGroup> groups;
    size_t at = mark + 1; // on the "@" that starts a group
    while (at < url.size()) {
        const size_t frameAt = url.find('@', at + 1);
        if (frameAt == std::string_view::npos)
            break; // a target with nothing after it
        const size_t addressAt = url.find('@', frameAt + 1);
        if (addressAt == std::string_view::npos)
            break; // no address part: the chain ends malformed
        size_t end = url.find('@', addressAt + 1);
        if (end == std::string_view::npos)
            end = url.size();
        const std::string_view target = url.substr(at + 1, frameAt - at - 1);
        const std::string_view frame = url.substr(frameAt + 1, addressAt - frameAt - 1);
        const std::string_view address = url.substr(addressAt + 1, end - addressAt - 1);
        if (std::optional<MultiTargetPanel> panel = multiTargetPanel(target)) {
            groups.push_back(
                {*panel, std::string(frame), absoluteAddress(address, portal), address.starts_with("C:\\")});
        }
        at = end;
    }
    return groups;
}

} // namespace tolva
