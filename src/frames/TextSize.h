#pragma once

#include "ids/LaunchMode.h"
#include "skin/LayoutSet.h"
#include "skin/SkinSettings.h"

#include <optional>
#include <string_view>

namespace tolva {

// The main window's layout choice: the skin's large layout or its small one.
enum class TextSize { Large, Small };

// "large" or "small", as the profile stores it.
std::string_view textSizeName(TextSize size);
std::optional<TextSize> parseTextSize(std::string_view text);

// The text size for a layout load. `stored` is the profile's value when it has
// one. A skin without a small layout always gets the large one; otherwise a
// stored value wins and the skin's own preference decides when there is none.
TextSize chooseTextSize(std::optional<std::string_view> stored, const SkinSettings& skin);

// What the main frame parses: the layout set for its launch mode and text
// size, and the numbers of its rectangle strings and its four reserved
// integers (0 where the set has none).
struct MainFrameLayout {
    LayoutSetId set;
    int contentRect;
    int billboardRect;
    int tickerRect;
    int reservedIntegers;
};

MainFrameLayout chooseMainFrameLayout(LaunchMode launchMode, TextSize size);

} // namespace tolva
