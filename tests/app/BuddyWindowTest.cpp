// The buddy window and the buddy and link dialogs on fake dialogs, against the reference portal
// over loopback: what each command sends, what the lists and the favourites tree then show, and
// that the portal's store agrees.
#include "app/BuddyWindow.h"
#include "app/BuddyDialog.h"
#include "app/LinkDialog.h"
#include "fakes/FakeTemplateDialog.h"
#include "ids/ControlIds.h"
#include "ids/LanguageResources.h"
#include "ids/Messages.h"
#include "platform/linux/CurlInternet.h"
#include "portal/CurrentAccount.h"
#include "portal/PortalRequest.h"
#include "portal/PortalTestSupport.h"
#include "portal/ReplySink.h"
#include "server/PortalProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

namespace tolva {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
namespace control = buddies_control;
using platform::MessageBoxResult;

// What the favourites tree is told, payload included.
struct TreeNews : platform::MessageReceiver {
    struct News {
        platform::MessageId id;
        std::optional<BuddyEntry> buddy;
        std::optional<std::string> userId;
    };
    // It attaches at construction and detaches in the destructor, so the window id is valid for
    // exactly its lifetime.
    explicit TreeNews(platform::UiLoop& loop) : loop(loop), id(loop.attach(*this)) {}
    ~TreeNews() override { loop.detach(id); }
    void onMessage(platform::Message& message) override {
        News news{message.id, {}, {}};
        // Each payload type is tried in turn. A message may carry a buddy entry, a user id or
        // neither, and the fields left empty show which.
        if (const BuddyEntry* buddy = message.payloadAs<BuddyEntry>())
            news.buddy = *buddy;
        if (const std::string* user = message.payloadAs<std::string>())
            news.userId = *user;
        received.push_back(std::move(news));
    }
    platform::UiLoop& loop;
    platform::WindowId id;
    std::vector<News> received;
};

class BuddyWindowTest : public ::testing::Test {
protected:
    // The portal binary is optional; without it the tests are skipped. SetUp starts the portal,
    // builds the client world on its port and attaches the tree listener. It then registers four
    // users directly so every test can name them.
    void SetUp() override {
        const fs::path binary = fs::path(TOLVA_BINARY_DIR) / "server" / "tolva-portal";
        if (!fs::exists(binary))
            GTEST_SKIP() << "the portal server is not built: " << binary;
        portal = std::make_unique<testing::PortalProcess>(binary, folder / "portal", folder / "requests.log");
        ASSERT_GT(portal->port(), 0) << portal->firstLine();
        world = std::make_unique<test::PortalWorld>(
            internet, PortalHost{"127.0.0.1", portal->port(), portal->address()});
        news = std::make_unique<TreeNews>(world->loop);
        // The template loader below titles each template with its id, so the buddy dialog's
        // template id selects buddyDialog. Every other dialog uses the shared dialog.
        dialogs.byTitle[std::to_string(language_dialog::kBuddy)] = &buddyDialog;
        // A command's reply has arrived once the window's commands are enabled again.
        dialog.afterClick = [this] {
            waitIdle();
        };
        // Waiting on show lets the window's first list requests finish before a test looks at it.
        dialog.onShow = [this] {
            waitIdle();
        };
        for (const char* user : {"alice", "bob", "carol", "dave"})
            ASSERT_EQ(
                exchange(std::string("e=reg&f=r&uid=") + user + "&wpassw=pw&rpassw=&email=").substr(0, 3),
                std::string(user).substr(0, 3));
    }
    void waitIdle() {
        // The add command is enabled again once a request is answered. runPending then delivers
        // whatever was posted with the reply, such as tree messages.
        world->loop.runUntil([this] { return dialog.enabled(control::kAdd); }, 20s);
        world->loop.runPending();
    }
    // One servlet request on a channel of its own; the reply's body, or "ER" and why.
    std::string exchange(std::string form) {
        test::RecordingWindow window(world->loop);
        ReplySink sink(world->loop, world->messageBox, world->strings);
        sink.setWindow(window.id);
        PortalRequest request(world->client);
        request.SetSink(&sink);
        request.Start("/servlet/my", "GET", std::move(form), kPortalReplyMessage, false);
        world->loop.runUntil([&] { return !window.received.empty(); }, 20s);
        request.SetSink(nullptr);
        window.close();
        return request.Failed() ? "ER" + request.ErrorText() : std::string(request.Body());
    }
    // Signs the client in; the account then holds that user.
    void signIn(const std::string& user) {
        ASSERT_EQ(exchange("e=log&f=l&uid=" + user + "&wpassw=pw").substr(0, 3), user.substr(0, 3));
        AccountState state;
        state.userId = user;
        state.password = "pw";
        state.signedIn = true;
        account.set(state);
    }
    platform::DialogEnvironment environment() {
        return {dialogs,
                world->loop,
                world->messageBox,
                world->strings,
                [](int id) {
                    // The title carries the template id, which is what dialogs.byTitle is keyed
                    // on.
                    DialogTemplate layout;
                    layout.title = std::to_string(id);
                    return Result<DialogTemplate>(layout);
                },
                {}};
    }
    PortalAccess access() { return {world->client, account, "/servlet/my"}; }
    // Runs the window on a scope with these commands; the rows of both lists chosen beforehand
    // by `choose` (called once the lists are in).
    void runWindow(int scope, std::vector<int> clicks, std::function<void()> choose = {}) {
        dialog.controls.clear();
        dialog.result.reset();
        dialog.clicks = std::move(clicks);
        // choose runs only after the lists have arrived, so row numbers refer to the portal's
        // order.
        dialog.onShow = [this, choose] {
            waitIdle();
            if (choose)
                choose();
        };
        world->messageBox.shown.clear();
        // The tree is told through news, so every insertion, update and removal the window
        // announces is recorded there.
        BuddyWindow(environment(), access(), scope, news->id).run();
        world->loop.runPending();
    }
    // operator[] adds an empty control when the list was never filled, so an absent list reads as
    // no rows.
    std::vector<std::string> rows(int list) { return dialog.controls[list].items; }
    std::string requests() const {
        std::ifstream in(folder / "requests.log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Whether exactly this form was sent (the log's line: "GET target body").
    bool sent(const std::string& form) const {
        // Log lines read "GET target body", so the trailing blank makes this an exact match. For
        // example, "...&bud=bob" does not match a logged "...&bud=bob&cat=0".
        return requests().find("GET /servlet/my?" + form + " ") != std::string::npos;
    }
    bool sentPart(const std::string& part) const { return requests().find(part) != std::string::npos; }
    std::vector<std::string> shown() const {
        std::vector<std::string> texts;
        for (const auto& box : world->messageBox.shown)
            texts.push_back(box.text);
        return texts;
    }

    testing::TempFolder folder;
    std::unique_ptr<testing::PortalProcess> portal;
    platform::CurlInternet internet{{5000ms, 10s, 1000ms}};
    std::unique_ptr<test::PortalWorld> world;
    std::unique_ptr<TreeNews> news;
    CurrentAccount account;
    test::FakeTemplateDialogs dialogs;
    test::FakeTemplateDialog& dialog = dialogs.dialog;
    test::FakeTemplateDialog buddyDialog;
};

TEST_F(BuddyWindowTest, OpensOnBothListsAndAdoptsTheChosenPerson) {
    // bob and carol named alice; alice named dave.
    signIn("bob");
    // An empty reply body is the portal's answer to a successful add.
    ASSERT_EQ(exchange("e=bud&f=a&uid=bob&bud=alice&des=Al"), "");
    signIn("carol");
    ASSERT_EQ(exchange("e=bud&f=a&uid=carol&bud=alice&des=Al"), "");
    signIn("alice");
    ASSERT_EQ(exchange("e=bud&f=a&uid=alice&bud=dave&des=Davey"), "");

    // Nothing chosen, then carol (row 1), then carol again: she is already there.
    runWindow(favourites_request::kPlainBuddyScope, {control::kAdopt, control::kAdopt, control::kAdopt},
              [this] {
                  // The first adopt runs with no row chosen. After that click, row 1 (carol) is
                  // chosen for the remaining two clicks.
                  dialog.selectItem(control::kNamedBy, -1);
                  dialog.afterClick = [this] {
                      waitIdle();
                      dialog.selectItem(control::kNamedBy, 1);
                  };
              });
    // Later runs only wait, and no longer change the selection.
    dialog.afterClick = [this] {
        waitIdle();
    };
    EXPECT_TRUE(sent("e=bud&f=r&uid=alice&cat=0"));
    EXPECT_EQ(dialog.controls[control::kNamedBy].columns, (std::vector<std::string>{"<5300>", "<5301>"}));
    EXPECT_EQ(dialog.controls[control::kOwn].columns, std::vector<std::string>{"<5304>"});
    EXPECT_EQ(dialog.controls[control::kNamedByLabel].text, "<5302>");
    EXPECT_EQ(dialog.controls[control::kOwnLabel].text, "<5303>");
    EXPECT_EQ(dialog.controls[control::kNamedBy].cells,
              (std::vector<std::vector<std::string>>{{"bob", "bob"}, {"carol", "carol"}}));
    EXPECT_EQ(rows(control::kOwn), (std::vector<std::string>{"dave - Davey", "carol - carol"}));
    EXPECT_EQ(dialog.controls[control::kOwn].shownRow, 1);
    // Two boxes for three clicks: one for the click with no row chosen and one for adopting carol
    // a second time. Only the middle click added her.
    EXPECT_EQ(shown(), (std::vector<std::string>{"<4024>", "<4025>"}));
    EXPECT_TRUE(sent("e=bud&f=i&uid=alice&bud=carol&cat=0"));
    // Only the successful adopt told the tree.
    ASSERT_EQ(news->received.size(), 1u);
    EXPECT_EQ(news->received[0].id, kInsertBuddyNode);
    ASSERT_TRUE(news->received[0].buddy);
    EXPECT_EQ(news->received[0].buddy->id, "carol");
    // What the window shows is what the portal holds.
    EXPECT_EQ(exchange("e=bud&f=r&uid=alice&cat=0"),
              "$bob\nbob\n$carol\ncarol\n*carol\ncarol\n*dave\nDavey\n");
}

TEST_F(BuddyWindowTest, RemovalsAskFirstAndKeepTheTreeInStep) {
    signIn("bob");
    ASSERT_EQ(exchange("e=bud&f=a&uid=bob&bud=alice&des=Al"), "");
    signIn("alice");
    ASSERT_EQ(exchange("e=bud&f=a&uid=alice&bud=carol&des=Caro"), "");
    ASSERT_EQ(exchange("e=bud&f=a&uid=alice&bud=dave&des=Davey"), "");

    // Refused once, then dave (row 1) goes; then alice leaves bob's list.
    world->messageBox.answers = {MessageBoxResult::No, MessageBoxResult::Yes, MessageBoxResult::Yes};
    runWindow(favourites_request::kPlainBuddyScope,
              {control::kRemoveOwn, control::kRemoveOwn, control::kRemoveNamedBy},
              [this] { dialog.selectItem(control::kOwn, 1); });
    EXPECT_EQ(shown(), (std::vector<std::string>{"<4026>", "<4026>", "<4026>"}));
    EXPECT_EQ(rows(control::kOwn), std::vector<std::string>{"carol - Caro"});
    EXPECT_TRUE(rows(control::kNamedBy).empty());
    EXPECT_TRUE(sent("e=bud&f=d&uid=alice&bud=dave&cat=0"));
    // Leaving someone else's list sends no category.
    EXPECT_TRUE(sent("e=bud&f=d&uid=alice&bud=bob"));
    // Only the removal from her own list touched the tree.
    ASSERT_EQ(news->received.size(), 1u);
    EXPECT_EQ(news->received[0].id, kRemoveBuddyNodes);
    EXPECT_EQ(news->received[0].userId, "dave");
    EXPECT_EQ(exchange("e=bud&f=r&uid=alice&cat=0"), "*carol\nCaro\n") << "bob's list no longer names alice";

    // Remove all: every buddy node goes from the tree.
    world->messageBox.answers = {MessageBoxResult::Yes};
    // One confirmation empties the whole own list.
    runWindow(favourites_request::kPlainBuddyScope, {control::kRemoveAll});
    EXPECT_EQ(shown(), std::vector<std::string>{"<4028>"});
    EXPECT_TRUE(rows(control::kOwn).empty());
    ASSERT_EQ(news->received.size(), 2u);
    EXPECT_EQ(news->received[1].id, kRemoveBuddyNodes);
    EXPECT_FALSE(news->received[1].userId) << "no id: every buddy node";
    EXPECT_EQ(exchange("e=bud&f=r&uid=alice&cat=0"), "");
}

TEST_F(BuddyWindowTest, CategoryScopeSharesTheCategoryAndLeavesTheTreeAlone) {
    signIn("bob");
    ASSERT_EQ(exchange("e=bud&f=a&uid=bob&bud=alice&des=Al"), "");
    signIn("alice");
    // The reply to the category insert is the new category's number.
    const std::string made = exchange("e=catu&f=i&uid=alice&d=Work&t=N");
    // The portal's first entry: number 1, a category like any other.
    const int work = std::stoi(made);
    ASSERT_EQ(work, 1);

    runWindow(work, {control::kAdopt});
    const std::string scope = "&cat=" + std::to_string(work);
    EXPECT_TRUE(sent("e=bud&f=r&uid=alice" + scope));
    EXPECT_TRUE(sent("e=bud&f=i&uid=alice&bud=bob" + scope));
    EXPECT_EQ(rows(control::kOwn), std::vector<std::string>{"bob - bob"});
    // Nothing in a category scope is announced to the tree; the plain list stays unchanged at the
    // portal.
    EXPECT_TRUE(news->received.empty()) << "the tree's buddy nodes are the plain list";
    EXPECT_EQ(exchange("e=bud&f=r&uid=alice" + scope), "$bob\nbob\n*bob\nbob\n");
    EXPECT_EQ(exchange("e=bud&f=r&uid=alice&cat=0"), "$bob\nbob\n");
}

TEST_F(BuddyWindowTest, AddAndEditRunTheBuddyDialog) {
    signIn("alice");
    ASSERT_EQ(exchange("e=bud&f=a&uid=alice&bud=dave&des=Davey"), "");
    // The buddy dialog: itself (refused before anything is sent), dave again (a buddy already),
    // then carol.
    std::vector<std::pair<std::string, std::string>> typed = {
        {"alice", ""}, {"dave", ""}, {"carol", "Caroline"}};
    // attempt counts confirmed entries. After each click the next pair from typed is entered, and
    // the third confirm carries carol.
    std::size_t attempt = 0;
    buddyDialog.clicks = {buddy_control::kConfirm, buddy_control::kConfirm, buddy_control::kConfirm};
    buddyDialog.onShow = [&] {
        buddyDialog.setText(buddy_control::kUserId, typed[0].first);
        buddyDialog.setText(buddy_control::kDescription, typed[0].second);
    };
    buddyDialog.afterClick = [&] {
        world->loop.runUntil([&] { return buddyDialog.enabled(buddy_control::kConfirm); }, 20s);
        world->loop.runPending();
        if (++attempt < typed.size()) {
            buddyDialog.setText(buddy_control::kUserId, typed[attempt].first);
            buddyDialog.setText(buddy_control::kDescription, typed[attempt].second);
        }
    };
    runWindow(favourites_request::kPlainBuddyScope, {control::kAdd});
    EXPECT_EQ(shown(), (std::vector<std::string>{"<5205>", "<4009>", "carol<4500>"}));
    // The attempt to add herself never reached the portal.
    EXPECT_FALSE(sentPart("bud=alice"));
    EXPECT_TRUE(sent("e=bud&f=a&uid=alice&bud=carol&des=Caroline"));
    EXPECT_EQ(rows(control::kOwn), (std::vector<std::string>{"dave - Davey", "carol - Caroline"}));
    ASSERT_EQ(news->received.size(), 1u);
    EXPECT_EQ(news->received[0].id, kInsertBuddyNode);
    EXPECT_EQ(news->received[0].buddy->description, "Caroline");

    // Edit: nothing chosen, then dave. His id stays what it was, whatever the field says.
    buddyDialog.result.reset();
    buddyDialog.controls.clear();
    buddyDialog.clicks = {buddy_control::kConfirm};
    buddyDialog.afterClick = [&] {
        world->loop.runUntil([&] { return buddyDialog.enabled(buddy_control::kConfirm); }, 20s);
    };
    buddyDialog.onShow = [&] {
        EXPECT_EQ(buddyDialog.text(buddy_control::kUserId), "dave");
        EXPECT_FALSE(buddyDialog.enabled(buddy_control::kUserId));
        // The id field is disabled, yet text typed into it is still ignored. The update names
        // dave, and the trailing blanks of the description are dropped.
        buddyDialog.setText(buddy_control::kUserId, "mallory");
        buddyDialog.setText(buddy_control::kDescription, "David  ");
    };
    runWindow(favourites_request::kPlainBuddyScope, {control::kEdit, control::kEdit}, [this] {
        dialog.selectItem(control::kOwn, -1);
        dialog.afterClick = [this] {
            waitIdle();
            // The first edit click has nothing chosen and produces "<4027>". The second edits
            // dave.
            dialog.selectItem(control::kOwn, 1); // dave: the portal lists carol first
        };
    });
    dialog.afterClick = [this] {
        waitIdle();
    };
    EXPECT_EQ(shown(), (std::vector<std::string>{"<4027>", "<4013>"}));
    EXPECT_TRUE(sent("e=bud&f=u&uid=alice&bud=dave&des=David"));
    EXPECT_EQ(rows(control::kOwn), (std::vector<std::string>{"carol - Caroline", "dave - David"}));
    ASSERT_EQ(news->received.size(), 2u);
    EXPECT_EQ(news->received[1].id, kUpdateBuddyNode);
    EXPECT_EQ(news->received[1].buddy->id, "dave");
    EXPECT_EQ(news->received[1].buddy->description, "David");
}

TEST_F(BuddyWindowTest, LinkDialogEditsTheLinkItWasGivenAndKeepsItWhenRefused) {
    signIn("alice");
    // The link's id comes back as the reply body and is then used in every edit.
    const int id = std::stoi(exchange("e=urlu&f=i&uid=alice&d=Old&url=http://old.example/&t=N"));
    const std::string uno = "&f=e&uno=" + std::to_string(id);
    struct Case {
        int link;
        std::string name;
        std::string address;
        int result;
        std::string shown; // the first box
    } cases[] = {
        {id, "", "http://x/", 2, "<4032>"},
        {id, "Name", "", 2, "<4033>"},
        // The portal has no such link: its refusal is shown and the dialog stays open.
        {999999, "Ghost", "http://ghost/", 2, "no such entry"},
        {id, "New & improved", "http://new.example/?a=1&b=2", 1, "<5100>"},
    };
    for (const Case& c : cases) {
        dialog.controls.clear();
        dialog.result.reset();
        world->messageBox.shown.clear();
        // After a refusal, the second click (2) closes the dialog with result 2. An accepted edit
        // closes on the first click.
        dialog.clicks = {link_control::kConfirm, 2};
        dialog.afterClick = [this] {
            world->loop.runUntil([this] { return dialog.enabled(link_control::kConfirm); }, 20s);
        };
        dialog.onShow = [&] {
            EXPECT_EQ(dialog.text(link_control::kConfirm), "<4503>");
            EXPECT_EQ(dialog.text(link_control::kName), "Old");
            dialog.setText(link_control::kName, c.name);
            dialog.setText(link_control::kAddress, c.address);
        };
        LinkDialog edit(environment(), access(),
                        LinkDialog::ExistingLink{c.link, "Old", "http://old.example/"});
        EXPECT_EQ(edit.run(), c.result) << c.name;
        ASSERT_FALSE(world->messageBox.shown.empty()) << c.name;
        EXPECT_NE(world->messageBox.shown[0].text.find(c.shown), std::string::npos)
            << world->messageBox.shown[0].text;
        // What the caller takes over: the typed values only once the portal has them.
        EXPECT_EQ(edit.name(), c.result == 1 ? c.name : "Old");
        EXPECT_EQ(edit.address(), c.result == 1 ? c.address : "http://old.example/");
    }
    EXPECT_TRUE(sent("e=urlu&uid=alice&d=New%20%26%20improved&url=http://new.example/%3Fa=1%26b=2" + uno));
    EXPECT_FALSE(sentPart(uno + "&cat")) << "an edit names no category";
    // The portal's listing returns the unescaped name and address, as stored.
    EXPECT_EQ(exchange("e=urlu&f=f&uid=alice&cat=0&wri=Y"),
              std::to_string(id) + "\nNew & improved\nhttp://new.example/?a=1&b=2\nN\n");

    // A new link without a category is sent without "cat=".
    dialog.controls.clear();
    dialog.result.reset();
    dialog.clicks = {link_control::kConfirm};
    dialog.onShow = [this] {
        dialog.setText(link_control::kName, "Top");
        dialog.setText(link_control::kAddress, "http://top/");
    };
    // With -1 as its first value, this new link carries no category, and the request ends in
    // "&f=i" without "cat=".
    LinkDialog added(environment(), access(), LinkDialog::NewLink{-1, false});
    EXPECT_EQ(added.run(), 1);
    EXPECT_TRUE(sent("e=urlu&uid=alice&d=Top&url=http://top/&f=i"));
    // The new link is numbered after the earlier one.
    EXPECT_GT(added.id(), id);
}

} // namespace
} // namespace tolva
