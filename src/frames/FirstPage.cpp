#include "frames/FirstPage.h"

#include "frames/FrameCommands.h"
#include "frames/NavigationScreen.h"
#include "frames/UrlUtils.h"
#include "settings/PortalEndpoints.h"

#include <algorithm>

namespace tolva {

namespace {

// The desktop hands files over as "file://" addresses, with the characters
// of their names escaped as "%XX".
std::string unescaped(std::string_view text) {
    auto hex = [](char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : -1;
    };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// A local file's path as the address the browser loads: "file://" and the
// path with each of its names escaped.
std::string fileAddress(std::string_view path) {
    std::string out = "file://";
    for (size_t start = 0; start <= path.size();) {
        const size_t slash = std::min(path.find('/', start), path.size());
        out += percentEncode(path.substr(start, slash - start));
        if (slash < path.size())
            out += '/';
        start = slash + 1;
    }
    return out;
}

} // namespace

std::string commandLineAddress(std::string_view argument) {
    const size_t dot = argument.rfind('.');
    if (dot != std::string_view::npos && startsWithIgnoringCase(argument.substr(dot), ".ur"))
        return shortcutTarget(shortcutPath(
            startsWithIgnoringCase(argument, "file:") ? unescaped(argument) : std::string(argument)));
    // A local page or XML file the desktop (or the user) names by its path.
    if (argument.starts_with('/'))
        return fileAddress(argument);
    return std::string(argument);
}

FirstPagePlan firstPagePlan(const FirstPageInput& input, const PortalEndpoints& endpoints) {
    FirstPagePlan plan;
    if (input.launchMode == LaunchMode::Maintenance) {
        // A maintenance window shows its page and nothing of the portal.
        plan.content = input.maintenancePage;
        return plan;
    }
    if (input.sidePanelOn)
        plan.side = endpoints.sidePanelPage + input.identityQuery;
    if (input.launchMode == LaunchMode::Primary) {
        if (input.billboardOn)
            plan.billboard = endpoints.billboardPage + input.identityQuery;
        if (input.tickerOn)
            plan.ticker = endpoints.tickerPage + input.identityQuery;
    }
    plan.content = input.argument.empty() ? input.homePage : commandLineAddress(input.argument);
    return plan;
}

} // namespace tolva
