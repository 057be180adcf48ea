#pragma once

#include "settings/SettingsFields.h"
#include "skin/SkinLayout.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolva {

constexpr size_t kToolbarArrangementCapacity =
    static_cast<size_t>(fieldSpec(field::kProfileToolbar)->capacity);

// Which of the skin's two toolbars the user has: the horizontal "maxix" bar or
// the vertical "maxiy" bar.
enum class ToolbarChoice { None, Horizontal, Vertical };

// The user's toolbar arrangement as profile field 46 keeps it:
//
//   "h" entries            horizontal toolbar
//   "v+" entries           vertical toolbar, shown in full
//   "v-" entries           vertical toolbar, collapsed
//
// An entry is "+" (shown) or "-" (hidden) and the element index in three
// digits, one per position of the toolbar: "v-+001-002" puts element 1 shown
// at position 0 and element 2 hidden at position 1. An older form has the
// sign alone, and sets only the visibility of the element at that position.
struct ToolbarArrangement {
    struct Entry {
        bool shown = true;
        int element = -1; // -1 in the older form
    };
    ToolbarChoice choice = ToolbarChoice::None;
    bool collapsed = false;
    bool indexed = true;
    std::vector<Entry> entries;
};

// Reads the stored text; reading stops at the first entry that is not well
// formed. An empty or unknown text gives the choice None.
ToolbarArrangement parseToolbarArrangement(std::string_view text);

// The stored text for the toolbar as laid out now; empty when no toolbar is
// chosen. Whole entries only, up to `capacity` characters (what the profile
// field holds).
std::string formatToolbarArrangement(const SkinLayout& layout, ToolbarChoice choice, bool collapsed,
                                     size_t capacity = kToolbarArrangementCapacity);

// The bar index of a choice in this layout, or -1.
int toolbarBar(const SkinLayout& layout, ToolbarChoice choice);

// Applies an arrangement to a freshly parsed layout: chooses the toolbar bar,
// hides the other one (and the "vsep" bar with the horizontal one), places
// "vsep" right of a collapsed vertical toolbar, makes the toolbar visible, and
// puts the entries' elements at their positions, in the other toolbar too. An
// entry list that does not describe elements of the toolbar, each once, is not
// applied: the order and visibility stay as the skin has them. Returns the
// choice made (None when the layout lacks the chosen bar).
ToolbarChoice applyToolbarArrangement(SkinLayout& layout, const ToolbarArrangement& arrangement);

} // namespace tolva
