#include "frames/FirstPage.h"

#include "frames/NavigationScreen.h"
#include "frames/UrlUtils.h"
#include "settings/PortalEndpoints.h"

namespace tolva {

std::string commandLineAddress(std::string_view argument) {
    const size_t dot = argument.rfind('.');
    if (dot == std::string_view::npos)
        return std::string(argument);
    if (startsWithIgnoringCase(argument.substr(dot), ".ur"))
        return shortcutTarget(shortcutPath(argument));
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
