#pragma once

#include "ids/LaunchMode.h"

#include <optional>
#include <string>
#include <string_view>

namespace tolva {

struct PortalEndpoints;

// What the main frame opens once its first page has been shown: the content
// page, and the portal pages of the side, billboard and ticker panels (each
// with the identity query), or none of those for a panel that stays as it is.
struct FirstPagePlan {
    std::string content;
    std::optional<std::string> side;
    std::optional<std::string> billboard;
    std::optional<std::string> ticker;
    bool operator==(const FirstPagePlan&) const = default;
};

struct FirstPageInput {
    LaunchMode launchMode = LaunchMode::Primary;
    // The command line's address or document; empty for the home page.
    std::string argument;
    // The maintenance window's page ("-r", "-h" or "-a" chose it).
    std::string maintenancePage;
    // The profile's own home page, else the portal's.
    std::string homePage;
    std::string identityQuery;
    bool sidePanelOn = false;
    bool billboardOn = false;
    bool tickerOn = false;
};

FirstPagePlan firstPagePlan(const FirstPageInput& input, const PortalEndpoints& endpoints);

// The address the command line's argument opens: a local shortcut (an
// extension starting ".ur", in any case, by path or "file://" address) opens
// the address it names; a local path (a page, an XML file) opens as a
// "file://" address; anything else opens as it is.
std::string commandLineAddress(std::string_view argument);

} // namespace tolva
