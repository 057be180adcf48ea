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
    int value = std::max(parseInteger(text), 0);
    return value >= cap ? cap : value + 1;
}

} // namespace

SkinColour makeColour(int red, int green, int blue) {
    auto channel = [](int value) {
        return static_cast<SkinColour>(std::clamp(value, 0, 255));
    };
    return channel(red) + channel(green) * 256 + channel(blue) * 65536;
}

SkinColour parseColour(std::string_view text) {
    text = text.substr(0, kColourStringCapacity);
    TokenScanner scanner(text, TokenScanner::Delimiters::CommaOnly);
    int red = scanner.integer();
    int green = scanner.integer();
    int blue = scanner.integer();
    return makeColour(red, green, blue);
}

int barCountString(int launchMode) {
    switch (launchMode) {
    case 1:
        return 6499;
    case 2:
        return 6949;
    default:
        return 3999;
    }
}

SkinSettings readSkinSettings(const std::function<std::string(int)>& loadString, int launchMode) {
    SkinSettings settings;
    for (int number : kSkinColourStrings)
        settings.colours[number] = parseColour(loadString(number));

    int maxElements = parseInteger(loadString(1999));
    settings.maxElements = maxElements <= 0 ? 100 : std::min(maxElements, kMaxSkinElements);
    settings.hasSmallLayout = !loadString(4499).empty();
    if (settings.hasSmallLayout)
        settings.smallLayoutPreferred = isYes(loadString(8105));
    int secondLimit = parseInteger(loadString(4999));
    settings.secondLimit = secondLimit == 0 ? 20 : secondLimit;

    std::string sizesText = loadString(8070);
    TokenScanner minimum(sizesText, TokenScanner::Delimiters::CommaOnly);
    for (int& value : settings.minimumSizes)
        value = minimum.integer();

    settings.flag8001 = isYes(loadString(8001));
    settings.showBillboard = isYes(loadString(8002));
    settings.showTicker = isYes(loadString(8005));
    settings.integer8003 = parseInteger(loadString(8003));
    settings.addressTellsBillboard = isYes(loadString(8004));
    settings.barCount = countFrom(loadString(barCountString(launchMode)), kMaxSkinBars);
    settings.secondCount = countFrom(loadString(5799), kMaxSkinBars);

    std::string sidePanel = loadString(8090);
    if (!sidePanel.empty()) {
        TokenScanner bounds(sidePanel, TokenScanner::Delimiters::CommaOnly);
        settings.sidePanelMinimum = bounds.integer();
        settings.sidePanelMaximum = bounds.integer();
    }
    return settings;
}

} // namespace tolva
