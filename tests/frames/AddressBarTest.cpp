/*
 * Tests the address bar against a fake combo and a fake UI loop whose attached receiver records
 * posted message ids. The tests cover completion while typing, which addresses are shown and
 * remembered, and posting on enter and choice. They also cover saving the list to a registry,
 * turning typed text into a navigation, and which completed pages join the list.
 */
#include "frames/AddressBar.h"
#include "fakes/FakeAddressCombo.h"
#include "fakes/FakeUiLoop.h"
#include "platform/MemoryRegistry.h"

#include <gtest/gtest.h>

using namespace tolva;

namespace {

struct Frame : platform::MessageReceiver {
    std::vector<platform::MessageId> received;
    void onMessage(platform::Message& m) override { received.push_back(m.id); }
};

struct Field {
    test::FakeUiLoop loop;
    Frame frame;
    test::FakeAddressCombo combo;
    // Declared after loop and frame, so both exist when the bar attaches the frame's window.
    AddressBar bar{combo, loop, loop.attach(frame)};
};

} // namespace

TEST(AddressBar, TypingCompletesFromTheListAndSelectsTheCompletedPart) {
    Field f;
    f.bar.addAddress("http://www.example.com/", "", true);
    f.bar.addAddress("http://news.test/", "", true);
    f.combo.setText("");
    f.combo.type("www.exa");
    EXPECT_EQ(f.combo.text(), "www.example.com/");
    EXPECT_EQ(f.combo.selection, (std::pair<size_t, size_t>{7, 16}));

    // Backspace removes the selected completion and does not complete again at once.
    f.combo.backspace();
    EXPECT_EQ(f.combo.text(), "www.exa");
    f.combo.backspace();
    EXPECT_EQ(f.combo.text(), "www.ex");
    f.combo.type("a");
    EXPECT_EQ(f.combo.text(), "www.example.com/") << "another key allows completion again";
}

TEST(AddressBar, ShowsAddressesByKindAndRemembersNewOnes) {
    struct Case {
        const char* address;
        bool add;
        const char* shown;
        size_t entries;
    };
    const Case cases[] = {
        {"file:///home/u/page.htm", true, "", 0},
        {"about:blank", true, "", 0},
        {"javascript:go()", false, "", 0},
        {"http://report.test/z1000/usage?x", false, "", 0},
        {"http://example.com/", false, "shown text", 0},
        {"http://example.com/", true, "http://example.com/", 1},
        {"weather", true, "previous", 0},
    };
    for (const auto& c : cases) {
        Field f;
        f.combo.setText("previous");
        f.bar.showAddress(c.address, "shown text", c.add, "http://report.test/z1000/");
        EXPECT_EQ(f.combo.text(), c.shown) << c.address;
        EXPECT_EQ(f.combo.items.size(), c.entries) << c.address;
        EXPECT_EQ(f.bar.currentAddress(), c.address);
    }
}

TEST(AddressBar, KnownPageIsShownWithoutASecondEntry) {
    Field f;
    f.bar.showAddress("http://www.example.com/", "", true, "");
    f.bar.showAddress("http://news.test/", "", true, "");
    f.bar.showAddress("example.com", "", true, "");
    // Shown in the form already listed, and the list gains no third entry.
    EXPECT_EQ(f.combo.text(), "http://example.com");
    EXPECT_EQ(f.combo.items, (std::vector<std::string>{"http://news.test/", "http://www.example.com/"}));
}

TEST(AddressBar, EnterAndChoosingPostToTheFrameAndTheListSurvivesARestart) {
    platform::MemoryRegistry registry;
    {
        Field f;
        f.bar.fillFromRegistry(registry);
        f.bar.addAddress("example.com", "", true);
        // Entering text and choosing row 0 each post kAddressEntered to the frame's window,
        // delivered by runPending.
        f.combo.events.enter();
        f.combo.events.chosen(0);
        f.loop.runPending();
        EXPECT_EQ(f.frame.received, (std::vector<platform::MessageId>{kAddressEntered, kAddressEntered}));
        f.bar.saveToRegistry(registry, "file:///cache/");
    }
    Field again;
    again.bar.fillFromRegistry(registry);
    // A fresh bar reads the saved list back, holding the address in its stored form with no
    // trailing slash, and starts with an empty text.
    EXPECT_EQ(again.combo.items, std::vector<std::string>{"http://example.com"});
    EXPECT_EQ(again.combo.text(), "");
}

TEST(AddressBar, NavigationOpensSearchesOrAnnounces) {
    struct Case {
        const char* text;
        AddressNavigationContext context;
        AddressNavigation expected;
    };
    const AddressNavigationContext plain{true, false, false, ""};
    const AddressNavigationContext search{true, false, true, "http://s.test/?q="};
    const AddressNavigationContext billboard{true, true, false, ""};
    const AddressNavigationContext secondary{false, true, false, ""};
    const Case cases[] = {
        {"example.com", plain, {"http://example.com", std::nullopt, std::nullopt}},
        {"https://example.com/a", plain, {"https://example.com/a", std::nullopt, std::nullopt}},
        {"/home/u/page.htm", plain, {"file:///home/u/page.htm", std::nullopt, std::nullopt}},
        {"javascript:alert(1.5)", plain, {"javascript:alert(1.5)", std::nullopt, std::nullopt}},
        {"weather", plain, {"http://weather", std::nullopt, std::nullopt}},
        {"weather", search, {"http://s.test/?q=weather", std::nullopt, "weather"}},
        {"?weather.today", search, {"http://s.test/?q=weather.today", std::nullopt, "?weather.today"}},
        {"example.com", billboard, {"http://example.com", "javascript:doURL(\"example.com\")", std::nullopt}},
        {"a.b/\"x\\", billboard, {"http://a.b/\"x\\", "javascript:doURL(\"a.b/\\\"x\\\\\")", std::nullopt}},
        {"example.com", secondary, {"http://example.com", std::nullopt, std::nullopt}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(navigationFor(c.text, c.context), c.expected) << c.text;
}

TEST(AddressBar, AddressesThePageShowsAreNeverCompleted) {
    Field f;
    f.bar.addAddress("http://example.com/long/path", "", true);
    f.combo.type("exam"); // typing allows completion
    // Showing an address while completion is allowed must not complete it to the longer listed
    // path.
    f.bar.showAddress("http://example.com/", "http://example.com/", false, "");
    EXPECT_EQ(f.combo.text(), "http://example.com/");
}

TEST(AddressBar, OnlyTheTypedAddressesPageEntersTheList) {
    Field f;
    const std::string home = "http://portal.test/z1000/tolvamain.htm";
    // The portal's first home page is shown, not remembered.
    f.bar.pageCompleted(home + "?x=1", home, "");
    EXPECT_EQ(f.combo.text(), home + "?x=1");
    EXPECT_TRUE(f.combo.items.empty());

    f.combo.userEdit("  news.test/a  ");
    // The entered text comes back with surrounding spaces trimmed.
    EXPECT_EQ(f.bar.takeEnteredText(), "news.test/a");
    f.bar.typedNavigationStarted();
    f.bar.pageCompleted("http://news.test/a", home, "");
    EXPECT_EQ(f.combo.items, std::vector<std::string>{"http://news.test/a"});

    // A page the user did not type is shown as it is and not added.
    f.bar.pageCompleted("http://other.test/", home, "");
    EXPECT_EQ(f.combo.text(), "http://other.test/");
    EXPECT_EQ(f.combo.items.size(), 1u);

    // Choosing the entry just typed (in any case) opens nothing again; another one does.
    f.combo.items = {"NEWS.TEST/A", " http://b.test/ "};
    f.combo.chosen = 0;
    // The entry matching the typed address, compared without regard to case, opens nothing. The
    // other entry comes back with its spaces trimmed.
    EXPECT_EQ(f.bar.takeChosenText(), std::nullopt);
    f.combo.chosen = 1;
    EXPECT_EQ(f.bar.takeChosenText(), "http://b.test/");
}
