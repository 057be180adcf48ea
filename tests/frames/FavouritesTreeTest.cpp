// The favourites pane on an in-memory tree, with the portal's replies scripted: what each edit
// sends, how the tree shows it at once, and how it goes back when the portal refuses.
#include "frames/FavouritesTree.h"
#include "fakes/FakeInternet.h"
#include "ids/LanguageResources.h"
#include "ids/MenuCommands.h"
#include "ids/Messages.h"
#include "portal/CurrentAccount.h"
#include "portal/PortalTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace tolva {
namespace {

using namespace std::chrono_literals;
using platform::kNoTreeItem;
using platform::TreeItem;

// A SkinTree that keeps its items in memory, for the pane's logic.
class FakeSkinTree : public platform::SkinTree {
public:
    // One stored node; pending and expanded record what the pane set so tests can read them back.
    // The parent link is the only structure, so children are found by scanning every item.
    struct Item {
        TreeItem parent = kNoTreeItem;
        std::string text;
        std::int64_t data = 0;
        int image = 0;
        int openImage = 0;
        bool pending = false;
        bool expanded = false;
    };

    void setBounds(const Rect&) override {}
    void setVisible(bool) override {}
    void setHandler(platform::SkinTreeHandler* handler) override { this->handler = handler; }
    void applySkin(platform::Colour, platform::Colour, const Dib&) override {}
    TreeItem insert(TreeItem parent, std::string_view text, std::int64_t data, int image,
                    int openImage) override {
        // Ids count up from 1 and are never reused, so a removed item's id stays unknown to the
        // map.
        TreeItem item = m_next++;
        items[item] = Item{parent, std::string(text), data, image, openImage};
        return item;
    }
    // Removes the whole subtree depth first, children before the item itself.
    void remove(TreeItem item) override {
        for (TreeItem child : children(item))
            remove(child);
        items.erase(item);
    }
    void setText(TreeItem item, std::string_view text) override { items[item].text = text; }
    std::string text(TreeItem item) const override { return find(item).text; }
    void setImages(TreeItem item, int image, int openImage) override {
        items[item].image = image;
        items[item].openImage = openImage;
    }
    void setPending(TreeItem item, bool pending) override { items[item].pending = pending; }
    std::int64_t data(TreeItem item) const override { return find(item).data; }
    TreeItem parent(TreeItem item) const override { return find(item).parent; }
    std::vector<TreeItem> children(TreeItem item) const override {
        std::vector<TreeItem> out;
        for (const auto& [id, entry] : items)
            if (entry.parent == item)
                out.push_back(id);
        return out;
    }
    // Expanding an item whose first child is the placeholder asks for its children, as the
    // real view does.
    void expand(TreeItem item) override {
        std::vector<TreeItem> kids = children(item);
        if (handler && !kids.empty() && data(kids.front()) == platform::kPlaceholderItemData)
            handler->loadChildren(item);
        // count keeps operator[] from creating an empty item for an id that is not in the map.
        if (items.count(item))
            items[item].expanded = true;
    }
    bool isExpanded(TreeItem item) const override { return find(item).expanded; }
    void select(TreeItem item) override { m_selected = item; }
    TreeItem selected() const override { return m_selected; }
    void editLabel(TreeItem item) override { editing = item; }

    // The item whose label is `text`.
    TreeItem named(std::string_view text) const {
        // Returns the first match in id order, which is the earliest inserted item with that
        // label.
        for (const auto& [id, entry] : items)
            if (entry.text == text)
                return id;
        return kNoTreeItem;
    }
    std::vector<std::string> labelsUnder(TreeItem parent) const {
        std::vector<std::string> out;
        for (TreeItem child : children(parent))
            out.push_back(text(child));
        return out;
    }

    std::map<TreeItem, Item> items;
    platform::SkinTreeHandler* handler = nullptr;
    TreeItem editing = kNoTreeItem;

private:
    // Unknown ids read as a default Item, so a removed item's text, data and parent come back
    // empty, zero and kNoTreeItem instead of failing.
    const Item& find(TreeItem item) const {
        static const Item none;
        auto found = items.find(item);
        return found == items.end() ? none : found->second;
    }
    TreeItem m_next = 1;
    TreeItem m_selected = kNoTreeItem;
};

class FavouritesTreeTest : public ::testing::Test {
protected:
    // Signs in with stored account data holding one buddy and two top-level entries. It builds the
    // pane with the required services only and fills the tree from that data before each test.
    void SetUp() override {
        AccountState state;
        state.userId = "alice";
        state.password = "secret";
        state.signedIn = true;
        state.data = "$bob\nBobby\n1\nNews\nN\n\n2\nExample\nhttp://example.org/\nN\n";
        account.set(state);
        pane = std::make_unique<FavouritesTree>(FavouritesTree::Services{
            tree, world.loop, world.messageBox, world.strings, world.client, account, "/servlet/my",
            [this](const std::string& address) { opened.push_back(address); }, nullptr, nullptr, nullptr});
        pane->populateFromAccount();
    }

    // Runs until every request has been answered; the form data each one sent.
    std::vector<std::string> settle() {
        // Waits up to 20 seconds for the pane to stop being busy, then runs leftover posted work.
        // The query parts after '?' cover every request made so far, not only new ones, so tests
        // read back() or the size.
        EXPECT_TRUE(world.loop.runUntil([this] { return !pane->busy(); }, 20s));
        world.loop.runPending();
        std::vector<std::string> sent;
        for (const auto& request : internet.requests())
            sent.push_back(request.target.substr(request.target.find('?') + 1));
        return sent;
    }
    // Queues one scripted reply; queued replies answer requests in the order those are made.
    void reply(std::string body) {
        test::FakeInternet::Reply r;
        r.body = std::move(body);
        internet.script(r);
    }

    test::FakeInternet internet;
    // world is built from internet, so internet must be declared first so that it is constructed
    // before world.
    test::PortalWorld world{internet};
    CurrentAccount account;
    FakeSkinTree tree;
    std::unique_ptr<FavouritesTree> pane;
    std::vector<std::string> opened;
};

// The image depends on kind, flag and open state: the root and a flagged link share 3, and flagged
// categories use 6 and 7 where plain ones use 0 and 1.
TEST(FavouritesImages, FollowKindFlagAndOpenState) {
    using K = FavouritesTree::NodeKind;
    struct Case {
        K kind;
        bool flag;
        bool open;
        int image;
    } cases[] = {
        {K::Root, false, false, 3},    {K::Category, false, false, 0}, {K::Category, false, true, 1},
        {K::Category, true, false, 6}, {K::Category, true, true, 7},   {K::Link, false, false, 2},
        {K::Link, true, false, 3},     {K::Buddy, false, false, 4},    {K::Buddy, false, true, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FavouritesTree::imageOf(c.kind, c.flag, c.open), c.image)
            << static_cast<int>(c.kind) << c.flag << c.open;
}

// Categories start with a placeholder child, so expanding News asks the portal once. The second
// expand while that request runs and the third after it loaded send nothing, leaving one request
// in all. A buddy's node is read with the buddy's id as uid and the own id as bud.
TEST_F(FavouritesTreeTest, TopLevelComesFromTheAccountAndCategoriesLoadOnce) {
    TreeItem root = tree.named("<6004>");
    ASSERT_NE(root, kNoTreeItem);
    EXPECT_EQ(tree.labelsUnder(root), (std::vector<std::string>{"Bobby", "News", "Example"}));
    TreeItem news = tree.named("News");
    reply("OK\n3\nInside\nhttp://inside/\nY\n");
    tree.expand(news);
    tree.expand(news); // while the first request runs
    EXPECT_EQ(settle(), std::vector<std::string>{"e=urlu&f=f&uid=alice&cat=1&wri=Y"});
    EXPECT_EQ(tree.labelsUnder(news), std::vector<std::string>{"Inside"});
    tree.expand(news);
    EXPECT_EQ(settle().size(), 1u);
    // A buddy's tree is read with the buddy's id.
    reply("OK\n");
    tree.expand(tree.named("Bobby"));
    EXPECT_EQ(settle().back(), "e=log&f=b&uid=bob&bud=alice");
}

// A reply starting ER with the no-entries text shows the language's word once and leaves the
// category empty. A refresh answered the same way in other case shows no second message.
TEST_F(FavouritesTreeTest, EmptyCategoryShowsTheLanguagesWordAndStaysEmpty) {
    TreeItem news = tree.named("News");
    reply("ERno entries found");
    tree.expand(news);
    settle();
    ASSERT_EQ(world.messageBox.shown.size(), 1u);
    EXPECT_EQ(world.messageBox.shown[0].text, "<7000>");
    EXPECT_TRUE(tree.children(news).empty());
    // Refreshing it says nothing.
    tree.select(news);
    reply("ERNo Entries Found");
    pane->command(kFavouritesRefreshItem);
    settle();
    EXPECT_EQ(world.messageBox.shown.size(), 1u);
}

// Only own categories and links may be renamed, not the root or buddies. The label is cut to 40
// characters, with the two-byte é counted as one, and is shown at once marked pending. It is sent
// as d with the category's id, and the OK reply clears pending and keeps the cut text.
TEST_F(FavouritesTreeTest, RenameIsCutToTheLabelLengthAndShownPendingUntilConfirmed) {
    TreeItem news = tree.named("News");
    ASSERT_TRUE(pane->mayEditLabel(news));
    EXPECT_FALSE(pane->mayEditLabel(tree.named("<6004>")));
    EXPECT_FALSE(pane->mayEditLabel(tree.named("Bobby")));
    const std::string typed = "\xc3\xa9" + std::string(50, 'x'); // 51 characters
    reply("OK\n");
    pane->labelEdited(news, typed);
    const std::string cut = "\xc3\xa9" + std::string(39, 'x');
    EXPECT_EQ(tree.text(news), cut);
    EXPECT_TRUE(tree.items[news].pending);
    std::vector<std::string> sent = settle();
    EXPECT_EQ(sent.back(), "e=catu&f=d&uid=alice&d=" + cut + "&cat=1");
    EXPECT_FALSE(tree.items[news].pending);
    EXPECT_EQ(tree.text(news), cut);
}

TEST_F(FavouritesTreeTest, RefusedEditsRollBackWithTheServersReason) {
    TreeItem news = tree.named("News");
    TreeItem example = tree.named("Example");
    // Four failing replies are queued for four edits made in order: rename, move, new category and
    // flag.
    reply("ERThe name is too long");
    reply("ERno such entry");
    reply("ERServer busy");
    internet.script(test::FakeInternet::Reply{}); // an empty reply is no "OK" either
    pane->labelEdited(news, "Renamed");
    pane->move(example, news);
    pane->command(kFavouritesNewCategoryItem);
    TreeItem fresh = tree.editing;
    ASSERT_NE(fresh, kNoTreeItem);
    pane->labelEdited(fresh, "Brand new");
    tree.select(news);
    pane->command(kFavouritesFlagItem);
    // The flag shows at once as image 6, a flagged closed category, before any reply arrives.
    EXPECT_EQ(tree.items[news].image, 6);
    // Each refused edit is undone when its reply is not OK, the empty one included, and the
    // reasons reach the message box.
    EXPECT_EQ(settle().size(), 4u);
    EXPECT_EQ(tree.text(news), "News");
    EXPECT_FALSE(tree.items[news].pending);
    // The link is back at the top level, the new category gone, the flag as it was.
    TreeItem root = tree.named("<6004>");
    EXPECT_EQ(tree.labelsUnder(root), (std::vector<std::string>{"Bobby", "News", "Example"}));
    EXPECT_EQ(tree.named("Brand new"), kNoTreeItem);
    EXPECT_EQ(tree.items[news].image, 0);
    EXPECT_FALSE(tree.items[news].pending);
    EXPECT_GE(world.messageBox.shown.size(), 3u);
}

TEST_F(FavouritesTreeTest, DraggingALinkIntoACategorySendsTheMove) {
    TreeItem root = tree.named("<6004>");
    TreeItem news = tree.named("News");
    TreeItem example = tree.named("Example");
    // Buddies cannot be dragged, and a drop on the item's own parent is refused.
    EXPECT_FALSE(pane->mayDrag(tree.named("Bobby")));
    EXPECT_FALSE(platform::acceptableDropTarget(tree, example, root)); // its own parent
    ASSERT_TRUE(platform::acceptableDropTarget(tree, example, news));
    // News was never opened: the reply's listing fills it.
    reply("OK\n2\nExample\nhttp://example.org/\nN\n5\nOther\nhttp://o/\nN\n");
    // The link shows in the never-opened category at once, marked pending. The OK reply's listing
    // then fills the category in full, Example and Other.
    pane->move(example, news);
    EXPECT_TRUE(tree.items[tree.named("Example")].pending);
    EXPECT_EQ(tree.parent(tree.named("Example")), news);
    std::vector<std::string> sent = settle();
    EXPECT_EQ(sent.back(), "e=urlu&f=x&uid=alice&cat1=1&url=2&cat0=0");
    EXPECT_EQ(tree.labelsUnder(news), (std::vector<std::string>{"Example", "Other"}));
    EXPECT_FALSE(tree.items[tree.named("Example")].pending);
    // Back to the top level: "cat1=0".
    reply("OK\n");
    // cat1 names the target category and cat0 the source, with 0 for the top level, so this move
    // swaps them relative to the one above.
    pane->move(tree.named("Other"), root);
    EXPECT_EQ(settle().back(), "e=urlu&f=x&uid=alice&cat1=0&url=5&cat0=1");
    // Dropped on a buddy, a link is handed to that buddy and stays where it is.
    reply("OK2\n1\n1\nOther\nhttp://o/\nN\n");
    // A drop on a buddy sends the link to that buddy instead of moving it, and the OK2 reply is
    // confirmed by a message naming the link.
    pane->move(tree.named("Other"), tree.named("Bobby"));
    EXPECT_EQ(settle().back(), "e=urlu&f=i&uid=alice&t=N&d=Other&url=http://o/&send=s&bud=bob");
    EXPECT_EQ(tree.parent(tree.named("Other")), root);
    EXPECT_EQ(world.messageBox.shown.back().text, "Other <4501>");
}

TEST_F(FavouritesTreeTest, AddedPageTakesTheServersIdAndDeleteAsksFirst) {
    // The selection decides where a new page goes: a top-level link puts it at the top level, sent
    // as cat=0.
    tree.select(tree.named("Example")); // a top-level link: the page goes to the top level
    // The OK2 reply carries the new entry; its id 9 replaces the pending item's id and is what the
    // delete later sends as url.
    reply("OK2\n9\n9\nPage\nhttp://p/\nN\n");
    pane->addPage("http://p/", "Page");
    EXPECT_TRUE(tree.items[tree.named("Page")].pending);
    EXPECT_EQ(settle().back(), "e=urlu&f=i&uid=alice&t=N&d=Page&url=http://p/&send=s&cat=0");
    EXPECT_FALSE(tree.items[tree.named("Page")].pending);
    // Its new id is what a delete sends.
    world.messageBox.answers.push_back(platform::MessageBoxResult::No);
    world.messageBox.answers.push_back(platform::MessageBoxResult::Yes);
    tree.select(tree.named("Page"));
    pane->command(kFavouritesDeleteItem);
    EXPECT_NE(tree.named("Page"), kNoTreeItem);
    reply("OK\n");
    pane->command(kFavouritesDeleteItem);
    EXPECT_EQ(settle().back(), "e=urlu&f=r&uid=alice&url=9&cat=0");
    EXPECT_EQ(tree.named("Page"), kNoTreeItem);
    // A double click on a link opens it.
    pane->activated(tree.named("Example"));
    EXPECT_EQ(opened, std::vector<std::string>{"http://example.org/"});
}

// The pane with the buddy window and the link dialog in its services, played by the test.
class FavouritesTreeWindowsTest : public FavouritesTreeTest {
protected:
    void SetUp() override {
        FavouritesTreeTest::SetUp();
        // The base fixture's pane is dropped and the tree cleared before the new pane fills it
        // again, so only one pane's items are present.
        pane.reset();
        tree.items.clear();
        pane = std::make_unique<FavouritesTree>(FavouritesTree::Services{
            tree, world.loop, world.messageBox, world.strings, world.client, account, "/servlet/my",
            [this](const std::string& address) { opened.push_back(address); }, nullptr, nullptr, nullptr,
            nullptr, nullptr, [this](int scope, platform::WindowId) { scopes.push_back(scope); },
            [this](const FavouritesTree::AddedLink& link) -> std::optional<FavouritesTree::AddedLink> {
                edited.push_back(link);
                return changed;
            }});
        pane->populateFromAccount();
    }
    // Posts a message to the pane's window and runs it straight away, as the buddy window's news
    // would arrive.
    void tell(platform::MessageId id, std::unique_ptr<platform::Payload> payload = nullptr) {
        platform::Message message;
        message.id = id;
        message.payload = std::move(payload);
        world.loop.post(pane->windowId(), std::move(message));
        world.loop.runPending();
    }
    std::vector<std::string> topLevel() const { return tree.labelsUnder(tree.named("<6004>")); }

    std::vector<int> scopes;
    std::vector<FavouritesTree::AddedLink> edited;
    std::optional<FavouritesTree::AddedLink> changed;
};

TEST_F(FavouritesTreeWindowsTest, BuddyWindowOpensOnTheChosenCategoryAndItsNewsReachTheTree) {
    // A category of the own tree is the window's scope (News is number 1, which is no plain
    // list); anything else opens the plain lists.
    for (const char* chosen : {"<6004>", "News", "Example", "Bobby"}) {
        tree.select(tree.named(chosen));
        pane->command(kFavouritesBuddiesItem);
        world.loop.runPending();
    }
    EXPECT_EQ(scopes,
              (std::vector<int>{favourites_request::kPlainBuddyScope, 1, favourites_request::kPlainBuddyScope,
                                favourites_request::kPlainBuddyScope}));

    using Buddy = BuddyEntry;
    tell(kInsertBuddyNode, platform::makePayload(Buddy{"carol", "Caroline"}));
    // A second insert for an existing buddy id renames its node in place; a new buddy goes to the
    // end of the top level.
    tell(kInsertBuddyNode, platform::makePayload(Buddy{"bob", "Robert"})); // named again: one node
    EXPECT_EQ(topLevel(), (std::vector<std::string>{"Robert", "News", "Example", "Caroline"}));
    EXPECT_TRUE(pane->hasBuddy("carol"));
    tell(kUpdateBuddyNode, platform::makePayload(Buddy{"carol", "Caro"}));
    // Updates for an unknown id are ignored. Removal matches ids without regard to case, and a
    // removal with no payload clears every buddy node.
    tell(kUpdateBuddyNode, platform::makePayload(Buddy{"nobody", "X"}));
    tell(kRemoveBuddyNodes, platform::makePayload(std::string("BOB")));
    EXPECT_EQ(topLevel(), (std::vector<std::string>{"News", "Example", "Caro"}));
    tell(kInsertBuddyNode, platform::makePayload(Buddy{"dave", ""}));
    tell(kRemoveBuddyNodes);
    EXPECT_EQ(topLevel(), (std::vector<std::string>{"News", "Example"}));
    // None of these buddy changes sends a request to the portal.
    EXPECT_TRUE(internet.requests().empty()) << "the buddy window has spoken to the portal already";
}

// A category opens no dialog, and a cancelled dialog leaves the link alone. A returned link
// replaces the label and address, which activation and the favourites menu both use from then on.
TEST_F(FavouritesTreeWindowsTest, EditedLinkTakesWhatThePortalTook) {
    tree.select(tree.named("News"));
    pane->command(kFavouritesEditLinkItem);
    EXPECT_TRUE(edited.empty()) << "a category has no link dialog";
    tree.select(tree.named("Example"));
    pane->command(kFavouritesEditLinkItem); // cancelled
    EXPECT_NE(tree.named("Example"), kNoTreeItem);
    changed = FavouritesTree::AddedLink{2, "Example two", "http://example.net/"};
    pane->command(kFavouritesEditLinkItem);
    ASSERT_EQ(edited.size(), 2u);
    EXPECT_EQ(edited[0].id, 2);
    EXPECT_EQ(edited[0].address, "http://example.org/");
    TreeItem link = tree.named("Example two");
    ASSERT_NE(link, kNoTreeItem);
    pane->activated(link);
    EXPECT_EQ(opened, std::vector<std::string>{"http://example.net/"});
    EXPECT_EQ(pane->favouritesMenuAddress(kFirstFavouriteItem), "http://example.net/");
}

} // namespace
} // namespace tolva
