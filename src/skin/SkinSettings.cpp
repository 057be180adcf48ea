/*
 * Turns a skin package's numbered strings into a SkinSettings table. readSkinSettings asks the
 * caller's loadString for each string number in a fixed order and converts each answer with
 * parseInteger, parseColour, isYes or countFrom. Zero, negative or oversized values are replaced
 * with defaults or caps. barCountString picks which bar-count string is read for the launch mode,
 * so one package gives different bar counts per mode.
 */
#include "skin/SkinSettings.h"

#include "skin/TokenScanner.h"

#include <algorithm>

namespace tolva {

namespace {

constexpr size_t kColourStringCapacity = 50;

bool isYes(const std::string& text) {
    return !text.empty() && (text[0] == 'y' || text[0] == 'Y');
}

// A count string holds v; the count is max(v, 0) + 1, and never beyond the cap.
int countFrom(const std::string& text, int cap) {
    // Example with cap 500: "3" gives 4, "-2" or an empty string gives 1, and "499" or anything
    // larger gives 500, so the count always lies between 1 and cap.
    int value = std::max(parseInteger(text), 0);
    return value >= cap ? cap : value + 1;
}

} // namespace

SkinColour makeColour(int red, int green, int blue) {
    auto channel = [](int value) {
        return static_cast<SkinColour>(std::clamp(value, 0, 255));
    };
    // Example: 255,128,0 gives 255 + 128*256 = 33023.
    return channel(red) + channel(green) * 256 + channel(blue) * 65536;
}

SkinColour parseColour(std::string_view text) {
    // Only the first 50 characters are scanned. Missing parts read as 0, because the scanner
    // yields empty tokens past the end, so "255" alone is pure red.
    text = text.substr(0, kColourStringCapacity);
    TokenScanner scanner(text, TokenScanner::Delimiters::CommaOnly);
    int red = scanner.integer();
    int green = scanner.integer();
    int blue = scanner.integer();
    return makeColour(red, green, blue);
}

int barCountString(LaunchMode launchMode) {
    switch (launchMode) {
    case LaunchMode::Secondary:
        return skin_string::kSecondaryBarCount;
    case LaunchMode::Maintenance:
        return skin_string::kMaintenanceBarCount;
    case LaunchMode::Primary:
        // Primary falls through to the shared return, as does any value the switch does not list.
        break;
    }
    return skin_string::kPrimaryBarCount;
}

SkinSettings readSkinSettings(const std::function<std::string(int)>& loadString, LaunchMode launchMode) {
    SkinSettings settings;
    for (int number : kSkinColourStrings)
        settings.colours[number] = parseColour(loadString(number));

    using namespace skin_string;
    int maxElements = parseInteger(loadString(kMaxElements));
    // An absent string parses as 0, so it gets the default of 100 just as a negative value does;
    // large values are capped, e.g. 5000 becomes 2000.
    settings.maxElements = maxElements <= 0 ? 100 : std::min(maxElements, kMaxSkinElements);
    settings.hasSmallLayout = !loadString(kHasSmallLayout).empty();
    // The preference is only read when the small-layout string is non-empty; otherwise it stays
    // false.
    if (settings.hasSmallLayout)
        settings.smallLayoutPreferred = isYes(loadString(kSmallLayoutPreferred));
    int bareElementLimit = parseInteger(loadString(kBareElementLimit));
    // Only an exact zero (including absent) takes the default of 20; a negative value is kept.
    settings.bareElementLimit = bareElementLimit == 0 ? 20 : bareElementLimit;

    std::string sizesText = loadString(kMinimumSizes);
    TokenScanner minimum(sizesText, TokenScanner::Delimiters::CommaOnly);
    for (int& value : settings.minimumSizes)
        value = minimum.integer();

    settings.reservedFlag = isYes(loadString(kReservedFlag));
    settings.showBillboard = isYes(loadString(kShowBillboard));
    settings.showTicker = isYes(loadString(kShowTicker));
    settings.defaultLink = parseInteger(loadString(kDefaultLink));
    settings.addressTellsBillboard = isYes(loadString(kAddressTellsBillboard));
    settings.barCount = countFrom(loadString(barCountString(launchMode)), kMaxSkinBars);
    settings.bareBarCount = countFrom(loadString(kBareBarCount), kMaxSkinBars);

    std::string sidePanel = loadString(kSidePanelBounds);
    // An absent string keeps the defaults 100 and 400; a present string with one part reads 0 for
    // the maximum.
    if (!sidePanel.empty()) {
        TokenScanner bounds(sidePanel, TokenScanner::Delimiters::CommaOnly);
        settings.sidePanelMinimum = bounds.integer();
        settings.sidePanelMaximum = bounds.integer();
    }
    return settings;
}

} // namespace tolva
