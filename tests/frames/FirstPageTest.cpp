/*
 * Checks how the first window decides what to load. firstPagePlan picks the content page and the
 * side panel, billboard and ticker addresses from the launch mode, the panel switches and the
 * portal endpoints. commandLineAddress turns a command-line argument into an address, and
 * AccountState::takeLoginLines reads a login reply line by line. Plans are compared whole, with
 * std::nullopt for each panel left unloaded.
 */
#include "frames/FirstPage.h"
#include "frames/NavigationScreen.h"
#include "portal/CurrentAccount.h"

#include "settings/PortalEndpoints.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace tolva;
using tolva::testing::TempFolder;

namespace {

PortalEndpoints endpoints() {
    PortalEndpoints e;
    e.sidePanelPage = "http://portal/z/tqpanel/back_default.html";
    e.billboardPage = "http://portal/z/tolvabillboard/start.htm";
    e.tickerPage = "http://portal/z/ticker/start.htm";
    return e;
}

// Every panel is switched on and every address filled, so each case only changes the mode, the
// argument or a switch.
FirstPageInput everyPanel(LaunchMode mode, std::string argument = {}) {
    FirstPageInput in;
    in.launchMode = mode;
    in.argument = std::move(argument);
    in.maintenancePage = "http://dist/maintenance.htm";
    in.homePage = "http://portal/z/tolvamain.htm";
    in.identityQuery = "?D1&I2&s.tqs&d.tqs&l.tql&e.tql";
    in.sidePanelOn = in.billboardOn = in.tickerOn = true;
    return in;
}

} // namespace

TEST(FirstPage, EachLaunchModeFillsItsPanelsWithTheIdentityQuery) {
    const PortalEndpoints e = endpoints();
    const std::string q = "?D1&I2&s.tqs&d.tqs&l.tql&e.tql";

    // A primary launch with no argument opens the home page, and each panel gets its endpoint with
    // the identity query appended.
    EXPECT_EQ(firstPagePlan(everyPanel(LaunchMode::Primary), e),
              (FirstPagePlan{"http://portal/z/tolvamain.htm", e.sidePanelPage + q, e.billboardPage + q,
                             e.tickerPage + q}));
    // A secondary window has no billboard or ticker, only the side panel.
    EXPECT_EQ(firstPagePlan(everyPanel(LaunchMode::Secondary, "http://example.org/"), e),
              (FirstPagePlan{"http://example.org/", e.sidePanelPage + q, std::nullopt, std::nullopt}));
    // A maintenance window shows its page and nothing of the portal.
    EXPECT_EQ(firstPagePlan(everyPanel(LaunchMode::Maintenance, "-h"), e),
              (FirstPagePlan{"http://dist/maintenance.htm", std::nullopt, std::nullopt, std::nullopt}));

    // Panels the user or the skin turned off stay as they are.
    FirstPageInput off = everyPanel(LaunchMode::Primary);
    // Switched-off panels come out as nullopt while the billboard, still on, keeps its address.
    off.sidePanelOn = off.tickerOn = false;
    EXPECT_EQ(firstPagePlan(off, e), (FirstPagePlan{"http://portal/z/tolvamain.htm", std::nullopt,
                                                    e.billboardPage + q, std::nullopt}));
}

TEST(FirstPage, CommandLineAddressesOpenAsTheyAreExceptShortcuts) {
    TempFolder folder;
    const std::string shortcut = (folder / "news.URL").string();
    // Written with CRLF line ends, so reading it must give the URL without a trailing carriage
    // return.
    std::ofstream(shortcut) << "[InternetShortcut]\r\nURL=http://portal/news\r\n";
    std::ofstream(folder / "my news.url") << "[InternetShortcut]\r\nURL=http://portal/spaced\r\n";
    struct Case {
        std::string argument;
        std::string expected;
    };
    const Case cases[] = {
        {"localhost", "localhost"},                            // no dot
        {"/home/ann/page.html", "file:///home/ann/page.html"}, // a local path
        {"/home/ann/My Page #2.HTM", "file:///home/ann/My%20Page%20%232.HTM"},
        {"/home/ann/feed.xml", "file:///home/ann/feed.xml"},
        {"file:///home/ann/page.html", "file:///home/ann/page.html"},              // an address as it is
        {"example.org", "example.org"},                                            // any other extension
        {shortcut, "http://portal/news"},                                          // ".ur", any case
        {"file://" + shortcut, "http://portal/news"},                              //
        {"file://" + (folder / "my%20news.url").string(), "http://portal/spaced"}, // escaped by the desktop
        {(folder / "missing.url").string(), ""}, // unreadable: leads nowhere
    };
    for (const Case& c : cases)
        EXPECT_EQ(commandLineAddress(c.argument), c.expected) << c.argument;
    // A shortcut argument's target also replaces the home page as a primary window's content.
    EXPECT_EQ(firstPagePlan(everyPanel(LaunchMode::Primary, shortcut), endpoints()).content,
              "http://portal/news");
}

// Lines are taken as user id, password, hint and email, in that order. They may end in LF or CRLF,
// and the last needs no final newline. Missing lines leave their fields empty, and four empty
// leading lines leave all four empty, whatever follows them.
TEST(LoginReply, AccountLinesAreReadInOrderAndMissingOnesStayEmpty) {
    struct Lines {
        std::string userId, password, hint, email;
    };
    struct Case {
        const char* body;
        Lines expected;
    };
    const Case cases[] = {
        {"ann\nsecret\nr1\nann@example.org\n", {"ann", "secret", "r1", "ann@example.org"}},
        {"ann\r\nsecret\r\nr1\r\nann@example.org", {"ann", "secret", "r1", "ann@example.org"}},
        {"ann\nsecret", {"ann", "secret", "", ""}},
        {"", {}},
        {"\n\n\n\nextra", {}},
    };
    for (const Case& c : cases) {
        AccountState read;
        read.takeLoginLines(c.body);
        EXPECT_EQ(read.userId, c.expected.userId) << c.body;
        EXPECT_EQ(read.password, c.expected.password) << c.body;
        EXPECT_EQ(read.hint, c.expected.hint) << c.body;
        EXPECT_EQ(read.email, c.expected.email) << c.body;
    }
}
