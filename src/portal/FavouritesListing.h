#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tolva {

// One entry of a favourites listing as the portal sends it, one value per line:
//
//   buddy      "$" + user id / display text
//   category   id / name / "Y"|"N" / (empty line)
//   link       id / name / address / "Y"|"N"
//
// A record whose fourth line is empty (or missing at the end of the text) is a category; a
// non-empty fourth line makes it a link. An empty first line ends the listing.
struct FavouriteRecord {
    enum class Kind { Buddy, Category, Link };
    Kind kind = Kind::Category;
    int id = -1;         // categories and links
    std::string buddyId; // buddies
    std::string name;    // a buddy's display text
    std::string address; // links
    bool flag = false;   // "Y"
};

// The records of a listing; a record whose id is not a decimal number (or a link without an
// address) is skipped whole, and a
// record cut short by the end of the text is dropped.
std::vector<FavouriteRecord> parseFavouritesListing(std::string_view text);

// The buddy lists of the buddy window: pairs of lines, "$" + id (people who named the user)
// or "*" + id (the user's own buddies), then the description; other pairs are skipped.
struct BuddyEntry {
    std::string id;
    std::string description;
};
struct BuddyLists {
    std::vector<BuddyEntry> namedBy; // list 975
    std::vector<BuddyEntry> own;     // list 976
};
BuddyLists parseBuddyLists(std::string_view text);

// Whether two texts are the same but for the case of ASCII letters: so the portal compares user
// ids, and so its fixed replies ("no entries found") are recognised.
bool sameWithoutCase(std::string_view a, std::string_view b);

// Splits a text into lines at "\n", dropping a "\r" before it; the end of the text ends the
// last line (an empty text has no lines).
std::vector<std::string_view> listingLines(std::string_view text);

} // namespace tolva
