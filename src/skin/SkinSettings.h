#pragma once

#include "ids/LaunchMode.h"
#include "ids/SkinResources.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace tolva {

// Colours are stored as red + green*256 + blue*65536.
using SkinColour = uint32_t;

// Upper bounds on what a package may ask the parse to allocate.
constexpr int kMaxSkinElements = 2000;
constexpr int kMaxSkinBars = 500;

// The package's settings table, read from its numbered strings.
struct SkinSettings {
    std::map<int, SkinColour> colours; // every string of kSkinColourStrings; absent ones black
    int maxElements = 100;
    // The bare popup layout's element limit and bar count, read and kept as
    // the main layout's are.
    int bareElementLimit = 20;
    bool hasSmallLayout = false;
    bool smallLayoutPreferred = false; // read only when the skin has a small layout
    std::array<int, 4> minimumSizes{}; // main frame width, height; popup frame width, height units
    bool reservedFlag = false;
    bool showBillboard = false;
    bool addressTellsBillboard = false;
    bool showTicker = false;
    int defaultLink = 0; // the link element a start opens when the profile names none
    int barCount = 1;    // of the layouts of the launch mode the package was loaded for
    int bareBarCount = 1;
    int sidePanelMinimum = 100;
    int sidePanelMaximum = 400;

    SkinColour colour(int number) const {
        auto found = colours.find(number);
        return found == colours.end() ? 0 : found->second;
    }
};

// Each part is kept within 0..255 so that one cannot spill into the next.
SkinColour makeColour(int red, int green, int blue);
// "r,g,b" (commas only) to a colour; each part is kept within 0..255; empty is black.
SkinColour parseColour(std::string_view text);

// The bar-count string for a launch mode.
int barCountString(LaunchMode launchMode);

// Reads the table in its fixed order. `loadString` answers a string number with
// its text (empty when absent).
SkinSettings readSkinSettings(const std::function<std::string(int)>& loadString, LaunchMode launchMode);

} // namespace tolva
