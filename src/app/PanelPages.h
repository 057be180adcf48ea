#pragma once

#include <filesystem>
#include <string>

namespace tolva {

// The fixed pages shown in panels before their portal pages arrive: markup
// carried in "about:" addresses, with background pictures from the
// installation's "res/images" folder.
struct PanelPages {
    std::string blank;
    std::string first;
    std::string second;
    std::string third;

    static PanelPages build(const std::filesystem::path& resourceFolder);
};

// The name under which web pages are registered with the desktop: the
// product's name in the user's language followed by "Http".
std::string pageFileTypeName(const std::string& productName);

} // namespace tolva
