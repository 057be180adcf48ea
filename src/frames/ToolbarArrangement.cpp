/*
 * Reads, writes and applies the stored toolbar arrangement text. parseToolbarArrangement turns the
 * text into a choice, a collapsed flag and entries in the indexed or the sign-only form, and
 * formatToolbarArrangement writes the chosen bar's current order and visibility back in the
 * indexed form. applyToolbarArrangement puts a parsed arrangement into a SkinLayout: it sets which
 * bars are visible and, for the indexed form, reorders the toolbar and, where the shift check
 * passes, its partner bar. toolbarBar maps a choice to the layout's special bar index, giving -1
 * when the layout has no such bar.
 */
#include "frames/ToolbarArrangement.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace tolva {

namespace {

bool isSign(char c) {
    return c == '+' || c == '-';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether every entry names an element of `bar`, none twice, and no more
// entries than the bar has positions.
bool describesBar(const SkinLayout& layout, int bar, const std::vector<int>& indexes) {
    const SkinBar* b = layout.bar(bar);
    // An empty list describes any bar that exists, so applying it leaves the order as it was.
    if (!b || indexes.size() > b->elements.size())
        return false;
    std::set<int> seen;
    for (int index : indexes) {
        if (std::find(b->elements.begin(), b->elements.end(), index) == b->elements.end())
            return false;
        if (!seen.insert(index).second)
            return false;
    }
    return true;
}

// The bar's elements with `first` at the front in that order, then the rest
// as they were; a "more" element stays last, where the layout expects it.
std::vector<int> reordered(const SkinBar& bar, const std::vector<int>& first) {
    std::vector<int> order = first;
    // Example: elements [4,5,6,7] with hasMore and first [7,5] give [7,5,4,6] from the loop, then
    // 7 moves to the end: [5,4,6,7]; the erase always finds `more`, since it comes either from
    // `first` or from the loop.
    int more = bar.hasMore && !bar.elements.empty() ? bar.elements.back() : -1;
    for (int index : bar.elements) {
        if (std::find(first.begin(), first.end(), index) == first.end())
            order.push_back(index);
    }
    if (more >= 0) {
        order.erase(std::find(order.begin(), order.end(), more));
        order.push_back(more);
    }
    return order;
}

} // namespace

// Trace of "v-+001-002": 'v' and '-' set Vertical and collapsed, at = 2; text[3] is '0', so the
// form is indexed; "+001" gives element 1 shown, "-002" gives element 2 hidden, and at ends at 10.
ToolbarArrangement parseToolbarArrangement(std::string_view text) {
    ToolbarArrangement result;
    size_t at = 0;
    // 'h' needs no sign after it, while 'v' must be followed by one; any other start returns the
    // default arrangement with choice None.
    if (text.starts_with('h')) {
        result.choice = ToolbarChoice::Horizontal;
        at = 1;
    } else if (text.starts_with('v') && text.size() >= 2 && isSign(text[1])) {
        result.choice = ToolbarChoice::Vertical;
        result.collapsed = text[1] == '-';
        at = 2;
    } else {
        return result;
    }
    // The first entry tells the form: a sign followed by a digit is indexed.
    result.indexed = at + 1 < text.size() && isDigit(text[at + 1]);
    // Reading stops at the first character that is not a sign, keeping the entries read so far; in
    // the sign-only form each entry is one character, so "h+-+" gives three entries.
    while (at < text.size() && isSign(text[at])) {
        ToolbarArrangement::Entry entry;
        entry.shown = text[at] == '+';
        if (!result.indexed) {
            result.entries.push_back(entry);
            ++at;
            continue;
        }
        // A cut-off or non-digit entry ends the list rather than failing the whole text.
        if (at + 4 > text.size() || !isDigit(text[at + 1]) || !isDigit(text[at + 2]) ||
            !isDigit(text[at + 3]))
            break;
        // Three decimal digits, so elements range 0..999: "+042" gives 42.
        entry.element = (text[at + 1] - '0') * 100 + (text[at + 2] - '0') * 10 + (text[at + 3] - '0');
        result.entries.push_back(entry);
        at += 4;
    }
    return result;
}

int toolbarBar(const SkinLayout& layout, ToolbarChoice choice) {
    const SpecialBars& special = layout.model().specialBars;
    // None selects -1, and any index for which layout.bar gives no bar also ends as -1.
    int bar = choice == ToolbarChoice::Horizontal ? special.maxix
              : choice == ToolbarChoice::Vertical ? special.maxiy
                                                  : -1;
    return layout.bar(bar) ? bar : -1;
}

std::string formatToolbarArrangement(const SkinLayout& layout, ToolbarChoice choice, bool collapsed,
                                     size_t capacity) {
    int bar = toolbarBar(layout, choice);
    if (bar < 0)
        return {};
    // The collapsed flag only matters for the vertical toolbar; the horizontal form carries no
    // sign after "h".
    std::string text = choice == ToolbarChoice::Horizontal ? "h" : (collapsed ? "v-" : "v+");
    for (int index : layout.bar(bar)->elements) {
        const SkinElement* e = layout.element(index);
        // Three digits hold the index; a larger one could not be read back.
        if (!e || index > 999)
            break;
        // Each entry takes four characters: with capacity 10 and "v+", two entries fit (6, then
        // 10) and a third would make 14.
        if (text.size() + 4 > capacity)
            break;
        char entry[16];
        std::snprintf(entry, sizeof entry, "%c%03d", e->visible ? '+' : '-', index);
        text += entry;
    }
    return text;
}

ToolbarChoice applyToolbarArrangement(SkinLayout& layout, const ToolbarArrangement& arrangement) {
    if (arrangement.choice == ToolbarChoice::None)
        return ToolbarChoice::None;
    // A copy rather than a reference, so these indexes stay as read while the layout is changed
    // below.
    const SpecialBars special = layout.model().specialBars;
    const bool horizontal = arrangement.choice == ToolbarChoice::Horizontal;
    int toolbar = horizontal ? special.maxix : special.maxiy;
    int other = horizontal ? special.maxiy : special.maxix;
    if (!layout.bar(toolbar))
        return ToolbarChoice::None;

    if (horizontal) {
        layout.setBarVisible(special.maxiy, false);
        layout.setBarVisible(special.vsep, false);
    } else {
        layout.setBarVisible(special.maxix, false);
        // Only a collapsed vertical toolbar moves and shows the separator; otherwise its
        // visibility is left as the skin has it.
        if (const SkinBar* vsep = layout.bar(special.vsep); vsep && arrangement.collapsed) {
            // The separator stands directly right of the collapsed toolbar.
            const Rect& t = layout.bar(toolbar)->rect;
            // The separator keeps its width (never negative) and its own bottom: toolbar right 40,
            // top 10 and a separator spanning 100..106 give {40, 10, 46, bottom}.
            const int width = std::max(vsep->rect.right - vsep->rect.left, 0);
            layout.setBarRect(special.vsep, {t.right, t.top, t.right + width, vsep->rect.bottom});
            layout.setBarVisible(special.vsep, true);
        }
    }
    layout.setBarVisible(toolbar, true);
    const SkinBar& bar = *layout.bar(toolbar);

    // The sign-only form sets visibility by position and never reorders; entries past the bar's
    // length are ignored and positions without an entry keep their state.
    if (!arrangement.indexed) {
        for (size_t j = 0; j < arrangement.entries.size() && j < bar.elements.size(); ++j)
            layout.setElementVisible(bar.elements[j], arrangement.entries[j].shown);
        return arrangement.choice;
    }

    std::vector<int> indexes;
    for (const auto& entry : arrangement.entries)
        indexes.push_back(entry.element);
    // A list that fails the check leaves elements and order untouched, though the bar visibility
    // above has already been changed.
    if (!describesBar(layout, toolbar, indexes))
        return arrangement.choice;
    // The other toolbar holds the same buttons in the same order, so an
    // element there is the one here shifted by the distance of the two bars'
    // first elements.
    std::vector<int> otherIndexes;
    const SkinBar* otherBar = layout.bar(other);
    if (otherBar && !otherBar->elements.empty() && !bar.elements.empty()) {
        // Example: the toolbar starting at element 10 and the other at 30 give shift 20, so entry
        // 12 maps to 32; if any shifted index is not in the other bar, that bar is left alone.
        int shift = otherBar->elements.front() - bar.elements.front();
        for (int index : indexes)
            otherIndexes.push_back(index + shift);
        if (!describesBar(layout, other, otherIndexes))
            otherIndexes.clear();
    }
    for (size_t j = 0; j < indexes.size(); ++j) {
        layout.setElementVisible(indexes[j], arrangement.entries[j].shown);
        if (!otherIndexes.empty())
            layout.setElementVisible(otherIndexes[j], arrangement.entries[j].shown);
    }
    // The shown order comes first, the rest keep their old order, and a "more" element stays last.
    layout.setBarElements(toolbar, reordered(bar, indexes));
    if (!otherIndexes.empty())
        layout.setBarElements(other, reordered(*otherBar, otherIndexes));
    return arrangement.choice;
}

} // namespace tolva
