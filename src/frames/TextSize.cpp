#include "frames/TextSize.h"

namespace tolva {

std::string_view textSizeName(TextSize size) {
    return size == TextSize::Small ? "small" : "large";
}

std::optional<TextSize> parseTextSize(std::string_view text) {
    if (text == "large")
        return TextSize::Large;
    if (text == "small")
        return TextSize::Small;
    return std::nullopt;
}

TextSize chooseTextSize(std::optional<std::string_view> stored, const SkinSettings& skin) {
    if (!skin.hasSmallLayout)
        return TextSize::Large;
    if (stored) {
        // Anything but the two known words is a damaged field: the skin decides.
        if (std::optional<TextSize> size = parseTextSize(*stored))
            return *size;
    }
    return skin.smallLayoutPreferred ? TextSize::Small : TextSize::Large;
}

MainFrameLayout chooseMainFrameLayout(LaunchMode launchMode, TextSize size) {
    LayoutSetId id = launchMode == LaunchMode::Secondary     ? LayoutSetId::Mode1
                     : launchMode == LaunchMode::Maintenance ? LayoutSetId::Mode2
                     : size == TextSize::Small               ? LayoutSetId::Mode0Small
                                                             : LayoutSetId::Mode0Large;
    const LayoutSet& set = layoutSet(id);
    // Only the large primary layout has the billboard and ticker rectangles;
    // its content rectangle is its third frame rectangle string.
    if (id == LayoutSetId::Mode0Large)
        return {id, set.frameRectStrings[2], set.frameRectStrings[0], set.frameRectStrings[1],
                set.reservedIntegersString};
    return {id, set.frameRectStrings[0], 0, 0, set.reservedIntegersString};
}

} // namespace tolva
