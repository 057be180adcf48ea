#include "frames/HistoryRecorder.h"
#include "frames/HistoryWindow.h"
#include "ids/ControlIds.h"
#include "ids/Messages.h"
#include "platform/linux/SqliteHistoryStore.h"
#include "support/TempFolder.h"

#include "fakes/FakeTemplateDialog.h"
#include "fakes/FakeUiLoop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>

using namespace tolva;
using platform::TreeItem;

namespace {

// Local time two hours east of UTC for the test's lifetime, so that local
// midnight is 22:00 UTC.
class LocalZone {
public:
    explicit LocalZone(const char* zone) {
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~LocalZone() {
        if (m_old.empty())
            ::unsetenv("TZ");
        else
            ::setenv("TZ", m_old.c_str(), 1);
        ::tzset();
    }

private:
    std::string m_old;
};

// 2026-12-12 22:00:00 UTC: midnight of 2026-12-13 in UTC+2.
constexpr int64_t kMidnight = 1797112800;

} // namespace

TEST(HistoryGrouping, DaysTurnAtLocalMidnightAndSitesAreHosts) {
    LocalZone zone("UTC-2"); // POSIX spelling of two hours east of Greenwich
    struct DayCase {
        int64_t time;
        const char* day;
    };
    const DayCase days[] = {{kMidnight - 1, "2026-12-12"},
                            {kMidnight, "2026-12-13"},
                            {kMidnight + 86399, "2026-12-13"},
                            {kMidnight + 86400, "2026-12-14"}};
    for (const DayCase& c : days)
        EXPECT_EQ(historyDay(c.time), c.day) << c.time;

    struct SiteCase {
        const char* url;
        const char* site;
    };
    const SiteCase sites[] = {{"http://Example.COM/a/b", "example.com"},
                              {"https://example.com:8443/x?y#z", "example.com"},
                              {"http://user:secret@portal.test/p", "portal.test"},
                              {"http://[::1]:8080/", "[::1]"},
                              {"file:///tmp/page.html", "file"},
                              {"ftp://files.test", "files.test"}};
    for (const SiteCase& c : sites)
        EXPECT_EQ(historySite(c.url), c.site) << c.url;

    for (const char* kept : {"http://a.test/", "https://b.test/x", "file:///tmp/a.html"})
        EXPECT_TRUE(belongsInHistory(kept)) << kept;
    for (const char* skipped : {"about:blank", "ABOUT:blank", "tolva-cache:///ehcac/z1000/a.htm",
                                "data:text/html,hi", "javascript:void(0)", ""})
        EXPECT_FALSE(belongsInHistory(skipped)) << skipped;
}

TEST(HistoryStore, RecordsGroupsAndDeletesEachLevel) {
    LocalZone zone("UTC-2");
    tolva::testing::TempFolder folder;
    platform::SqliteHistoryStore store(folder / "history.sqlite");
    int64_t now = kMidnight - 60;
    HistoryRecorder recorder(store, [&now] { return now; });

    recorder.pageFinished("http://portal.test/a", "Page A");
    recorder.pageFinished("about:blank", "");
    now = kMidnight + 60; // after local midnight: the next day
    recorder.pageFinished("http://portal.test/a", "Page A again");
    recorder.pageFinished("http://portal.test/b", "");
    recorder.pageFinished("http://portal.test/a", "Page A, new title"); // the same page the same day
    recorder.pageFinished("http://other.test/", "Other");
    recorder.pageFinished("http://other.test/", "http://other.test/"); // the browser's name for no title

    auto days = store.days();
    ASSERT_TRUE(days.ok()) << days.error();
    EXPECT_EQ(*days, (std::vector<std::string>{"2026-12-13", "2026-12-12"}));
    EXPECT_EQ(*store.sites("2026-12-13"), (std::vector<std::string>{"other.test", "portal.test"}));
    EXPECT_EQ(store.pages("2026-12-13", "other.test")->front().title, "");
    auto pages = store.pages("2026-12-13", "portal.test");
    ASSERT_TRUE(pages.ok());
    ASSERT_EQ(pages->size(), 2u);
    // Sorted by title, the address standing in for a missing one.
    EXPECT_EQ((*pages)[0].url, "http://portal.test/b");
    EXPECT_EQ((*pages)[1].title, "Page A, new title");
    EXPECT_EQ((*pages)[1].time, kMidnight + 60);

    ASSERT_TRUE(store.removePage((*pages)[0].id).ok());
    EXPECT_EQ(store.pages("2026-12-13", "portal.test")->size(), 1u);
    ASSERT_TRUE(store.removeSite("2026-12-13", "portal.test").ok());
    EXPECT_EQ(*store.sites("2026-12-13"), (std::vector<std::string>{"other.test"}));
    EXPECT_EQ(store.pages("2026-12-12", "portal.test")->size(), 1u) << "the other day keeps its visit";
    ASSERT_TRUE(store.removeDay("2026-12-12").ok());
    EXPECT_EQ(*store.days(), (std::vector<std::string>{"2026-12-13"}));

    // A new store on the same file sees what was kept.
    platform::SqliteHistoryStore again(folder / "history.sqlite");
    EXPECT_EQ(*again.sites("2026-12-13"), (std::vector<std::string>{"other.test"}));
}

TEST(HistoryStore, PrunesWholeOldestDaysButKeepsTheNewest) {
    tolva::testing::TempFolder folder;
    platform::SqliteHistoryStore store(folder / "history.sqlite", 3);
    auto visit = [&](const char* day, const std::string& url) {
        ASSERT_TRUE(store.record({day, "s.test", url, "", 0}).ok());
    };
    visit("2026-12-01", "http://s.test/1");
    visit("2026-12-01", "http://s.test/2");
    visit("2026-12-02", "http://s.test/3");
    EXPECT_EQ(store.days()->size(), 2u) << "at the limit nothing goes";
    visit("2026-12-03", "http://s.test/4");
    EXPECT_EQ(*store.days(), (std::vector<std::string>{"2026-12-03", "2026-12-02"}));
    for (int i = 0; i < 5; ++i)
        visit("2026-12-04", "http://s.test/new" + std::to_string(i));
    EXPECT_EQ(*store.days(), (std::vector<std::string>{"2026-12-04"})) << "the newest day stays however full";
    EXPECT_EQ(store.pages("2026-12-04", "s.test")->size(), 5u);
}

TEST(HistoryStore, AFileThatIsNoDatabaseFailsCleanly) {
    tolva::testing::TempFolder folder;
    std::ofstream(folder / "history.sqlite") << std::string(4096, 'x');
    platform::SqliteHistoryStore store(folder / "history.sqlite");
    EXPECT_FALSE(store.record({"2026-12-01", "s", "http://s/", "", 0}).ok());
    EXPECT_FALSE(store.days().ok());
    HistoryRecorder recorder(store, [] { return int64_t{0}; });
    recorder.pageFinished("http://s/", "still browsing"); // logs, never throws
}

namespace {

// A tree that keeps its items in a map, as the window's tests need.
class FakeTree : public platform::TreeControl {
public:
    struct Item {
        TreeItem parent;
        std::string text;
        int image;
        bool folder;
    };
    std::map<TreeItem, Item> items;
    platform::TreeEvents events;
    TreeItem current = 0;
    std::optional<uint32_t> menuChoice;
    std::vector<platform::MenuEntry> shownMenu;

    void setImages(const Dib&, int, platform::Colour) override {}
    void setEvents(platform::TreeEvents e) override { events = std::move(e); }
    TreeItem insert(TreeItem parent, std::string_view text, int image, int, bool folder) override {
        items[m_next] = {parent, std::string(text), image, folder};
        return m_next++;
    }
    void remove(TreeItem item) override {
        removeChildren(item);
        items.erase(item);
    }
    void removeChildren(TreeItem item) override {
        for (TreeItem child : children(item))
            remove(child);
    }
    TreeItem selected() const override { return current; }
    void select(TreeItem item) override { current = item; }
    void expand(TreeItem item) override { events.expanding(item); }
    std::vector<TreeItem> children(TreeItem item) const override {
        std::vector<TreeItem> found;
        for (const auto& [id, entry] : items)
            if (entry.parent == item)
                found.push_back(id);
        return found;
    }
    std::optional<uint32_t> popupMenu(const std::vector<platform::MenuEntry>& entries) override {
        shownMenu = entries;
        return menuChoice;
    }
    TreeItem named(const std::string& text) const {
        for (const auto& [id, entry] : items)
            if (entry.text == text)
                return id;
        return 0;
    }

private:
    TreeItem m_next = 1;
};

class TreeDialog : public test::FakeTemplateDialog {
public:
    explicit TreeDialog(FakeTree& tree) : m_tree(tree) {}
    platform::TreeControl* tree(int id) override { return id == history_control::kTree ? &m_tree : nullptr; }
    bool showModeless(std::function<void(int)> command, std::function<void(int)> ended) override {
        onCommand = std::move(command);
        onEnded = std::move(ended);
        return true;
    }
    void end(int value) override {
        result = value;
        if (auto done = std::move(onEnded))
            done(value);
    }
    std::function<void(int)> onCommand;
    std::function<void(int)> onEnded;

private:
    FakeTree& m_tree;
};

class TreeDialogs : public platform::TemplateDialogs {
public:
    FakeTree tree;
    int made = 0;
    std::unique_ptr<platform::TemplateDialog> create(const DialogTemplate&, platform::WindowId) override {
        ++made;
        return std::make_unique<TreeDialog>(tree);
    }
};

// The main window's side: the addresses it is asked to open.
class OpenedPages : public platform::MessageReceiver {
public:
    std::vector<std::string> addresses;
    void onMessage(platform::Message& message) override {
        if (message.id == kOpenAddressFromWindow)
            if (const std::string* url = message.payloadAs<std::string>())
                addresses.push_back(*url);
    }
};

struct HistoryWindowFixture : ::testing::Test {
    tolva::testing::TempFolder folder;
    platform::SqliteHistoryStore store{folder / "history.sqlite"};
    test::FakeUiLoop loop;
    TreeDialogs dialogs;
    OpenedPages opened;
    platform::WindowId owner = loop.attach(opened);
    HistoryWindow window{
        HistoryWindow::Services{dialogs,
                                store,
                                loop,
                                [](int) -> Result<DialogTemplate> { return DialogTemplate{}; },
                                [](int) {
                                    platform::MenuEntry open, remove;
                                    open.text = "&Open";
                                    open.id = history_control::kOpen;
                                    remove.text = "&Delete";
                                    remove.id = history_control::kDelete;
                                    return std::vector<platform::MenuEntry>{open, remove};
                                },
                                {},
                                {}}};

    void SetUp() override {
        for (auto [day, url] : {std::pair{"2026-12-13", "http://a.test/1"},
                                {"2026-12-13", "http://a.test/2"},
                                {"2026-12-13", "http://a.test/3"},
                                {"2026-12-13", "http://b.test/"},
                                {"2026-12-12", "http://a.test/old"}})
            ASSERT_TRUE(store.record({day, historySite(url), url, url, 0}).ok());
        ASSERT_TRUE(window.show(owner));
    }
    FakeTree& tree() { return dialogs.tree; }
    std::vector<std::string> texts(TreeItem parent) {
        std::vector<std::string> out;
        for (TreeItem item : tree().children(parent))
            out.push_back(tree().items[item].text);
        return out;
    }
};

} // namespace

TEST_F(HistoryWindowFixture, FillsEachFolderOnceWhenFirstOpened) {
    EXPECT_EQ(texts(0), (std::vector<std::string>{"2026-12-13", "2026-12-12"}));
    const TreeItem today = tree().named("2026-12-13");
    EXPECT_TRUE(tree().children(today).empty()) << "nothing read before the day opens";
    EXPECT_EQ(tree().items[today].image, history_control::kClosedFolderImage);
    tree().events.expanding(today);
    EXPECT_EQ(texts(today), (std::vector<std::string>{"a.test", "b.test"}));
    tree().events.expanding(today); // opening it again reads nothing twice
    EXPECT_EQ(texts(today).size(), 2u);
    const TreeItem site = tree().children(today)[0];
    tree().events.expanding(site);
    EXPECT_EQ(texts(site),
              (std::vector<std::string>{"http://a.test/1", "http://a.test/2", "http://a.test/3"}));
    EXPECT_EQ(tree().items[tree().children(site)[0]].image, history_control::kPageImage);
}

TEST_F(HistoryWindowFixture, OpensAPageInTheMainWindowAndAFolderInPlace) {
    const TreeItem today = tree().named("2026-12-13");
    tree().events.activated(today); // a folder opens
    const TreeItem site = tree().named("a.test");
    ASSERT_NE(site, 0u);
    tree().events.activated(site);
    tree().select(tree().named("http://a.test/2"));
    dialogs.tree.events.contextMenu(tree().selected());
    EXPECT_EQ(tree().shownMenu.size(), 2u) << "the context menu shows; no choice made: nothing happens";
    tree().menuChoice = history_control::kOpen;
    tree().events.contextMenu(tree().selected());
    tree().events.activated(tree().named("http://a.test/3"));
    loop.runPending();
    EXPECT_EQ(opened.addresses, (std::vector<std::string>{"http://a.test/2", "http://a.test/3"}));
}

TEST_F(HistoryWindowFixture, DeletesAPageASiteOrADayFromTreeAndStore) {
    const TreeItem today = tree().named("2026-12-13");
    tree().events.expanding(today);
    const TreeItem site = tree().named("a.test");
    tree().events.expanding(site);

    // The second of three pages: the third still opens the right address after.
    tree().events.deleteKey(tree().named("http://a.test/2"));
    EXPECT_EQ(texts(site), (std::vector<std::string>{"http://a.test/1", "http://a.test/3"}));
    EXPECT_EQ(store.pages("2026-12-13", "a.test")->size(), 2u);
    tree().events.activated(tree().named("http://a.test/3"));
    loop.runPending();
    EXPECT_EQ(opened.addresses, (std::vector<std::string>{"http://a.test/3"}));

    tree().select(site);
    tree().menuChoice = history_control::kDelete;
    tree().events.contextMenu(site);
    EXPECT_EQ(texts(today), (std::vector<std::string>{"b.test"}));
    EXPECT_EQ(*store.sites("2026-12-13"), (std::vector<std::string>{"b.test"}));

    tree().select(tree().named("2026-12-12"));
    window.command(history_control::kDelete);
    EXPECT_EQ(texts(0), (std::vector<std::string>{"2026-12-13"}));
    EXPECT_EQ(*store.days(), (std::vector<std::string>{"2026-12-13"}));
}

TEST_F(HistoryWindowFixture, ClosingHidesAndShowingAgainReadsAfresh) {
    window.command(2);
    EXPECT_FALSE(window.isOpen());
    ASSERT_TRUE(store.record({"2026-12-14", "c.test", "http://c.test/", "", 0}).ok());
    ASSERT_TRUE(window.show(owner));
    EXPECT_EQ(dialogs.made, 1) << "the window is made once";
    EXPECT_EQ(texts(0), (std::vector<std::string>{"2026-12-14", "2026-12-13", "2026-12-12"}));
}
