// The favourites listing the portal sends and the form data of every favourites and buddy
// request, as tables.
#include "portal/FavouritesListing.h"
#include "portal/FavouritesRequests.h"

#include <gtest/gtest.h>

namespace tolva {
namespace {

using Kind = FavouriteRecord::Kind;

std::string describe(const std::vector<FavouriteRecord>& records) {
    std::string out;
    for (const FavouriteRecord& r : records) {
        switch (r.kind) {
        case Kind::Buddy:
            out += "B(" + r.buddyId + "," + r.name + ")";
            break;
        case Kind::Category:
            out += "C(" + std::to_string(r.id) + "," + r.name + "," + (r.flag ? "Y" : "N") + ")";
            break;
        case Kind::Link:
            out += "L(" + std::to_string(r.id) + "," + r.name + "," + r.address + "," + (r.flag ? "Y" : "N") +
                   ")";
            break;
        }
    }
    return out;
}

TEST(FavouritesListing, ReadsRecordsAsTheirFourthLineSays) {
    struct Case {
        std::string_view text;
        std::string_view records;
    } cases[] = {
        {"", ""},
        {"$bob\nBobby\n1\nNews\nN\n\n2\nExample\nhttp://example.org/\nY\n",
         "B(bob,Bobby)C(1,News,N)L(2,Example,http://example.org/,Y)"},
        // A link record whose fourth line is empty is a category.
        {"7\nOdd\nhttp://x/\n\n", "C(7,Odd,N)"},
        // An empty line ends the listing, also at its very start.
        {"\n1\nNews\nN\n\n", ""},
        {"1\nNews\nY\n\n\n2\nAfter\nN\n\n", "C(1,News,Y)"},
        // Lines may end in CR LF; the last record may end with the text.
        {"3\nA\r\nhttp://a/\r\nN", "L(3,A,http://a/,N)"},
        {"4\nLast\nN", "C(4,Last,N)"},
        // Malformed records are skipped whole; the next one still reads.
        {"x1\nBad\nN\n\n5\nGood\nN\n\n", "C(5,Good,N)"},
        {"99999999999999\nHuge\nN\n\n6\nOk\nN\n\n", "C(6,Ok,N)"},
        {"$\nNobody\n$eve\nEve\n", "B(eve,Eve)"},
        {"8\nNowhere\n\nY\n9\nThere\nhttp://t/\nN\n", "L(9,There,http://t/,N)"},
        // Cut short: what is incomplete is dropped, nothing is read out of bounds.
        {"1\nNews", ""},
        {"$bob", ""},
        {"1\nNews\nN\n\n2", "C(1,News,N)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(parseFavouritesListing(c.text)), c.records) << c.text;
}

TEST(FavouritesListing, NoEntriesFoundIsNotARecord) {
    // The portal's "no entries found" arrives as a failure, never as listing text; as text it
    // holds no id and reads as nothing.
    EXPECT_TRUE(parseFavouritesListing("no entries found").empty());
}

TEST(BuddyLists, SortsPairsByTheirMark) {
    BuddyLists lists =
        parseBuddyLists("$alice\nAlice\n*bob\nBob - work\n?odd\nskipped\n*carol\nCarol\n*\nnone\n");
    ASSERT_EQ(lists.namedBy.size(), 1u);
    EXPECT_EQ(lists.namedBy[0].id, "alice");
    ASSERT_EQ(lists.own.size(), 2u);
    EXPECT_EQ(lists.own[0].description, "Bob - work");
    EXPECT_EQ(lists.own[1].id, "carol");
    // Only "*" pairs: list 975 stays empty.
    EXPECT_TRUE(parseBuddyLists("*bob\nBob\n").namedBy.empty());
}

TEST(FavouritesRequests, BuildEveryKindInThePortalsOrder) {
    namespace r = favourites_request;
    const r::TreeOwner own{"alice", "alice", true};
    const r::TreeOwner buddy{"bob", "alice", false};
    struct Case {
        std::string built;
        std::string_view expected;
    } cases[] = {
        {r::loadCategory(own, 4), "e=urlu&f=f&uid=alice&cat=4&wri=Y"},
        {r::loadCategory(buddy, 9), "e=urlu&f=f&uid=bob&cat=9&bud=alice"},
        {r::addEntry(true, "alice", "News", false, 0, ""), "e=catu&f=i&uid=alice&d=News&t=N&cat=0"},
        {r::addEntry(false, "alice", "Ex", true, 3, "http://e/"),
         "e=urlu&f=i&uid=alice&d=Ex&t=Y&cat=3&url=http://e/"},
        {r::renameEntry(true, "alice", "Old news", 3), "e=catu&f=d&uid=alice&d=Old%20news&cat=3"},
        {r::renameEntry(false, "alice", "R&D 100%", 8), "e=urlu&f=d&uid=alice&d=R%26D%20100%25&url=8"},
        {r::moveEntry(false, "alice", 3, 8, 0), "e=urlu&f=x&uid=alice&cat1=3&url=8&cat0=0"},
        {r::moveEntry(true, "alice", 0, 3, 5), "e=catu&f=x&uid=alice&cat1=0&cat=3&cat0=5"},
        {r::toggleFlag(true, "alice", 3, false), "e=catu&cat=3&uid=alice&f=l"},
        {r::toggleFlag(false, "alice", 8, true), "e=urlu&url=8&uid=alice&f=u"},
        {r::addPage("alice", "Page", "http://p/?a=1&b=2", false, 3),
         "e=urlu&f=i&uid=alice&t=N&d=Page&url=http://p/%3Fa=1%26b=2&send=s&cat=3"},
        {r::sendToBuddy("alice", "Look", "http://l/", "bob"),
         "e=urlu&f=i&uid=alice&t=N&d=Look&url=http://l/&send=s&bud=bob"},
        {r::removeCategory("alice", 3), "e=catu&f=r&uid=alice&cat=3"},
        {r::removeLink("alice", 8, 3), "e=urlu&f=r&uid=alice&url=8&cat=3"},
        {r::removeBuddyNode("alice", "bob"), "e=bud&f=d&uid=alice&bud=bob&cat=0"},
        {r::reloadTree("alice", "secret"), "e=log&f=r&uid=alice&wpassw=secret"},
        {r::buddyTree("bob", "alice"), "e=log&f=b&uid=bob&bud=alice"},
        {r::shareCategory("alice", 3), "e=share&f=r&uid=alice&cat=3"},
        {r::buddyLists("alice", r::kPlainBuddyScope), "e=bud&f=r&uid=alice&cat=0"},
        // A category numbered 1 is a category like any other.
        {r::buddyLists("alice", 1), "e=bud&f=r&uid=alice&cat=1"},
        {r::buddyLists("alice", 12), "e=bud&f=r&uid=alice&cat=12"},
        {r::adoptBuddy("alice", "bob", r::kPlainBuddyScope), "e=bud&f=i&uid=alice&bud=bob&cat=0"},
        {r::removeAllBuddies("alice", r::kPlainBuddyScope), "e=bud&f=d&uid=alice&cat=0"},
        {r::removeOwnBuddy("alice", "bob", r::kPlainBuddyScope), "e=bud&f=d&uid=alice&bud=bob&cat=0"},
        {r::leaveBuddyList("alice", "bob"), "e=bud&f=d&uid=alice&bud=bob"},
        {r::saveBuddy(true, "alice", "bob", "My friend"), "e=bud&f=a&uid=alice&bud=bob&des=My%20friend"},
        {r::saveBuddy(false, "alice", "bob", "x"), "e=bud&f=u&uid=alice&bud=bob&des=x"},
        // A new link without a category goes without "cat="; an edit carries "uno=" only.
        {r::newLink("alice", "N", "http://n/", -1, false), "e=urlu&uid=alice&d=N&url=http://n/&f=i"},
        {r::newLink("alice", "N", "http://n/", 4, true),
         "e=urlu&uid=alice&d=N&url=http://n/&f=i&cat=4&send=s"},
        {r::editLink("alice", "N", "http://n/", 8), "e=urlu&uid=alice&d=N&url=http://n/&f=e&uno=8"},
        // A page shared while signed out: a title and address with "&" arrive whole.
        {r::sharePage("", "R&D", "http://p/?a=1&b=2"),
         "e=urlu&f=i&uid=&t=N&d=R%26D&url=http://p/%3Fa=1%26b=2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.built, c.expected);
}

TEST(FavouritesRequests, FormValueKeepsTextButNotSeparators) {
    namespace r = favourites_request;
    EXPECT_EQ(r::formValue("Caf\xc3\xa9 = good/1"), "Caf\xc3\xa9%20=%20good/1");
    EXPECT_EQ(r::formValue("a+b#c\n"), "a%2Bb%23c%0A");
}

} // namespace
} // namespace tolva
