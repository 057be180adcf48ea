// The favourites menu joins the frame's menu in the popup that opens the online favourites.
#include "frames/FavouritesMenu.h"

#include "ids/MenuCommands.h"

#include <gtest/gtest.h>

namespace tolva {
namespace {

platform::MenuEntry item(std::string text, uint32_t id) {
    platform::MenuEntry entry;
    entry.text = std::move(text);
    entry.id = id;
    return entry;
}

platform::MenuEntry popup(std::string text, std::vector<platform::MenuEntry> children) {
    platform::MenuEntry entry;
    entry.text = std::move(text);
    entry.popup = true;
    entry.children = std::move(children);
    return entry;
}

// The favourites go after a separator below the existing items of the pop-up holding
// kOnlineFavouritesItem. Ampersands in their names are doubled so they show as typed instead of
// marking access keys, and nested favourite pop-ups keep their children and ids.
TEST(FavouritesMenu, GoesBelowTheOnlineFavouritesItemWithNamesShownAsTyped) {
    std::vector<platform::MenuEntry> menu = {popup(
        "&Menu",
        {popup("&File", {item("E&xit", 405)}),
         popup("F&avourites", {item("&Online favourites", kOnlineFavouritesItem), item("&History", 998)})})};
    const std::vector<platform::MenuEntry> favourites = {
        item("R&D", kFirstFavouriteItem), popup("Work & play", {item("Wiki", kFirstFavouriteItem + 1)})};

    ASSERT_TRUE(addFavouritesMenu(menu, favourites));
    // The favourites pop-up is the outer pop-up's second child; its two items, the separator and
    // two favourites make five.
    const std::vector<platform::MenuEntry>& shown = menu[0].children[1].children;
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_TRUE(shown[2].separator);
    EXPECT_EQ(shown[3].text, "R&&D");
    EXPECT_EQ(shown[3].id, kFirstFavouriteItem);
    EXPECT_EQ(shown[4].text, "Work && play");
    ASSERT_EQ(shown[4].children.size(), 1u);
    EXPECT_EQ(shown[4].children[0].id, kFirstFavouriteItem + 1);
    // The other popups are left as they were.
    EXPECT_EQ(menu[0].children[0].children.size(), 1u);
}

// addFavouritesMenu returns false and leaves the menu as it was, both when no pop-up holds
// kOnlineFavouritesItem and when the favourites list is empty.
TEST(FavouritesMenu, NothingChangesWithoutFavouritesOrWithoutThePaneItem) {
    std::vector<platform::MenuEntry> menu = {popup("&File", {item("E&xit", 405)})};
    EXPECT_FALSE(addFavouritesMenu(menu, {item("Link", kFirstFavouriteItem)}));
    EXPECT_EQ(menu[0].children.size(), 1u);
    std::vector<platform::MenuEntry> withPane = {
        popup("F&avourites", {item("Online", kOnlineFavouritesItem)})};
    EXPECT_FALSE(addFavouritesMenu(withPane, {}));
    EXPECT_EQ(withPane[0].children.size(), 1u);
}

} // namespace
} // namespace tolva
