/*
 * Checks how a language package's menu template becomes the element menu. menuEntries unwraps the
 * template's single top pop-up into the shown entries. applyDocumentRules then greys and checks
 * entries for the current address, text size and page option, and addOverflowEntries puts bar
 * elements that did not fit above the menu. Each check builds a fresh list from mainMenu, because
 * the rule functions change the list in place, and findEntry reaches entries by command id inside
 * nested pop-ups as well.
 */
#include "frames/ElementMenu.h"

#include <gtest/gtest.h>

using namespace tolva;

namespace {

// Builds a plain command item with state zero by default; the template below passes 0x8 and 0x3,
// and the tests expect those entries to come out checked and grayed.
MenuItem item(std::string text, uint32_t id, uint32_t state = 0) {
    MenuItem i;
    i.text = std::move(text);
    i.id = id;
    i.state = state;
    return i;
}

// A pop-up keeps MenuItem's default id, since only its children carry commands.
MenuItem popup(std::string text, std::vector<MenuItem> children) {
    MenuItem i;
    i.text = std::move(text);
    i.popup = true;
    i.children = std::move(children);
    return i;
}

// The language package's main menu: one pop-up holding everything.
MenuTemplate mainMenu() {
    // The outer &Menu pop-up is what menuEntries unwraps, so its six children, Edit, View and four
    // commands, become the top-level entries in this order.
    MenuTemplate menu;
    menu.items.push_back(
        popup("&Menu", {popup("&Edit", {item("Cu&t", 164), item("&Copy", 165), item("&Paste", 166),
                                        item("Select &all", 167), item("&Find", 168)}),
                        popup("&View", {item("Largest", 580), item("Larger", 581), item("Medium", 582, 0x8),
                                        item("Smaller", 583), item("Smallest", 584),
                                        item("Large layout", 428), item("Small layout", 427)}),
                        item("Send page", 235), item("Default browser", 191), item("Options", 602, 0x3),
                        item("Source", 402)}));
    return menu;
}

} // namespace

// Six entries means the outer pop-up itself is not shown; index 4 is Options, grayed from its
// state bits, and 582 is found inside the View pop-up.
TEST(ElementMenu, ShowsTheEntriesOfThePackagesSinglePopup) {
    std::vector<platform::MenuEntry> entries = menuEntries(mainMenu());
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries[0].text, "&Edit");
    EXPECT_TRUE(entries[0].popup);
    EXPECT_TRUE(entries[4].grayed);
    EXPECT_TRUE(findEntry(entries, 582)->checked);
}

// All three addresses get the same treatment: editing, send and browser entries are greyed, the
// text sizes are greyed and unchecked, the small layout follows TextSize::Small, Source stays
// usable, and Options is greyed although the page option flag passed is true.
TEST(ElementMenu, OfficeDocumentGreysThePageEntries) {
    for (std::string_view address :
         {"http://host/show.pps", "http://host/a.xls?x", "file:///home/u/page.html"}) {
        std::vector<platform::MenuEntry> entries = menuEntries(mainMenu());
        applyDocumentRules(entries, address, TextSize::Small, true);
        for (uint32_t id : {164u, 165u, 166u, 167u, 168u, 235u, 191u})
            EXPECT_TRUE(findEntry(entries, id)->grayed) << address << " " << id;
        // 580 to 584 are the text-size entries; none may stay checked, not even Medium, which the
        // template marks.
        for (uint32_t id = 580; id <= 584; ++id) {
            EXPECT_TRUE(findEntry(entries, id)->grayed) << address << " " << id;
            EXPECT_FALSE(findEntry(entries, id)->checked) << address << " " << id;
        }
        EXPECT_TRUE(findEntry(entries, 427)->checked) << address; // "small"
        EXPECT_FALSE(findEntry(entries, 428)->checked) << address;
        EXPECT_FALSE(findEntry(entries, 402)->grayed) << address;
        EXPECT_TRUE(findEntry(entries, 602)->grayed) << address; // the page option does not apply
    }
}

// On an ordinary page only Paste is greyed, Medium keeps its check, and Options follows the last
// argument: enabled when true, greyed when false.
TEST(ElementMenu, OrdinaryPageGreysOnlyPasteAndEnablesThePageOption) {
    std::vector<platform::MenuEntry> entries = menuEntries(mainMenu());
    applyDocumentRules(entries, "http://host/page.html", TextSize::Large, true);
    EXPECT_TRUE(findEntry(entries, 166)->grayed);
    EXPECT_FALSE(findEntry(entries, 164)->grayed);
    EXPECT_TRUE(findEntry(entries, 582)->checked);
    EXPECT_FALSE(findEntry(entries, 602)->grayed);

    std::vector<platform::MenuEntry> without = menuEntries(mainMenu());
    applyDocumentRules(without, "http://host/page.html", TextSize::Large, false);
    EXPECT_TRUE(findEntry(without, 602)->grayed);
}

TEST(ElementMenu, OverflowingElementsGoOnTopWithTheirLabels) {
    // Bar 1: elements 0..4 and "more" 5; 2 did not fit, 3 is the marked
    // element, 4 is hidden by the user.
    LayoutModel model;
    model.elements.resize(6);
    model.elements[2].label = "Print";
    model.elements[4].visible = false;
    model.elements[0].name = "back";
    model.elements[1].name = "help";
    model.elements[1].hasTooltip = true;
    model.elements[1].tooltipString = 2008;
    model.bars.resize(2);
    model.bars[1].elements = {0, 1, 2, 3, 4, 5};
    model.bars[1].hasMore = true;
    model.bars[1].lastMarked = 3;
    // With firstOverflow at 1, the result is positions 1 and 2 only: the marked element 3, the
    // hidden element 4 and the "more" element 5 are left out.
    model.bars[1].firstOverflow = 1; // as the layout pass leaves it
    SkinLayout layout;
    layout.setModel(model);

    // Resolves only 2008, the help element's tooltip number, and gives an empty string for any
    // other.
    auto tooltip = [](int n) {
        return n == 2008 ? std::string("Help pages") : std::string();
    };
    EXPECT_EQ(overflowingElements(layout, 1), (std::vector<int>{1, 2}));
    std::vector<platform::MenuEntry> entries = menuEntries(mainMenu());
    // Overflow entries go before the menu with ids counting up from 9001 in bar order. They are
    // labelled by the tooltip where the element has one (element 1) and by the label otherwise
    // (element 2), and a separator follows before the original first entry.
    addOverflowEntries(entries, layout, 1, tooltip);
    ASSERT_GE(entries.size(), 3u);
    EXPECT_EQ(entries[0].id, 9001u);
    EXPECT_EQ(entries[0].text, "Help pages");
    EXPECT_EQ(entries[1].id, 9002u);
    EXPECT_EQ(entries[1].text, "Print");
    EXPECT_TRUE(entries[2].separator);
    EXPECT_EQ(entries[3].text, "&Edit");

    // With firstOverflow at -1 nothing overflowed, so no entries and no separator are added and
    // the list keeps its six entries.
    model.bars[1].firstOverflow = -1;
    layout.setModel(model);
    std::vector<platform::MenuEntry> plain = menuEntries(mainMenu());
    addOverflowEntries(plain, layout, 1, tooltip);
    EXPECT_EQ(plain.size(), 6u);
}
