#pragma once

#include "frames/TextSize.h"

#include <optional>
#include <string>
#include <string_view>

namespace tolva {

class Settings;

// The main frame's values in the settings: what it restores when it opens
// (the current profile's text size, placement, toolbar, side panel and home
// page, and the distribution's maintenance pages) and what it stores in the
// current profile when it closes. A value the profile does not hold reads as
// nothing; a damaged number reads as nothing too.
class FrameProfile {
public:
    explicit FrameProfile(Settings& settings) : m_settings(settings) {}

    std::optional<std::string> textSize() const;
    std::optional<std::string> placement() const;
    std::optional<std::string> toolbarArrangement() const;
    std::optional<int> sidePanelWidth() const;
    // On unless the profile turned it off.
    bool sidePanelOption() const;
    // A typed text that is no address is searched rather than opened.
    bool searchesTypedWords() const;
    std::optional<std::string> homePage() const;
    // The page of a maintenance switch ("-r", "-h"; anything else is "-a").
    std::string maintenancePage(std::string_view argument) const;

    // What the primary window keeps when it closes.
    struct Closing {
        std::string placement; // the stored placement form (see FramePlacement.h)
        int sidePanelLink = 0; // the link of the open side panel; outside 0..99 stores 0
        bool sidePanelOption = true;
        TextSize textSize = TextSize::Large;
        std::string toolbarArrangement;
    };
    void storeClosing(const Closing& values);
    // Stored last, when the window is gone: "%04d", 0 when not positive.
    void storeSidePanelWidth(int width);

private:
    std::optional<std::string> stored(int number) const;

    Settings& m_settings;
};

} // namespace tolva
