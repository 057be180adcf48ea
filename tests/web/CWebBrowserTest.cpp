/*
 * Tests CWebBrowser against a fake factory. Each Create on a FakeChildWindow host makes the
 * factory append a FakeBrowserControl. The tests then read what the browser asked of that control
 * (executed commands, navigations, placements), or set canned answers on it (document presence,
 * active element tag, focus). The free functions IsPluginOrFrameFocused and TranslateForControl
 * are checked through the same browser. Two tests without the fixture cover a browser that was
 * never created and a popup created with an opener.
 */
#include "web/CWebBrowser.h"
#include "fakes/FakeBrowserControl.h"
#include "web/IsPluginOrFrameFocused.h"
#include "web/TranslateForControl.h"

#include <gtest/gtest.h>

namespace tolva::test {
namespace {

// If Create fails in SetUp, the ASSERT stops the test before its body, because every test here
// reads control(), which only exists after a successful Create.
class CWebBrowserTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(browser.Create(factory, host, {0, 0, 100, 100}, 100, events)); }
    // Returns the control made by the latest Create, so after SetUp it is the one that belongs to
    // browser.
    FakeBrowserControl& control() { return *factory.controls.back(); }

    FakeBrowserFactory factory;
    FakeChildWindow host;
    platform::BrowserEvents events;
    // Declared last, so it is destroyed first, before the factory, host and events it was created
    // with.
    CWebBrowser browser;
};

// Each row gives a numeric command id and exec option and the platform command and prompt flag the
// control must receive. Print shows that PromptUser and DontPromptUser set the flag either way,
// and Zoom with the Default option still arrives with prompt true.
TEST_F(CWebBrowserTest, ExecWBMapsCommandIdsAndThePromptOption) {
    struct Case {
        int id;
        int option;
        platform::BrowserCommand command;
        bool prompt;
    };
    const Case cases[] = {
        {BrowserCommandId::SaveAs, ExecOption::PromptUser, platform::BrowserCommand::SaveAs, true},
        {BrowserCommandId::Print, ExecOption::PromptUser, platform::BrowserCommand::Print, true},
        {BrowserCommandId::Print, ExecOption::DontPromptUser, platform::BrowserCommand::Print, false},
        {BrowserCommandId::Cut, ExecOption::DontPromptUser, platform::BrowserCommand::Cut, false},
        {BrowserCommandId::Copy, ExecOption::DontPromptUser, platform::BrowserCommand::Copy, false},
        {BrowserCommandId::Paste, ExecOption::DontPromptUser, platform::BrowserCommand::Paste, false},
        {BrowserCommandId::SelectAll, ExecOption::DontPromptUser, platform::BrowserCommand::SelectAll, false},
        {BrowserCommandId::Zoom, ExecOption::Default, platform::BrowserCommand::TextZoom, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Cleared on each row, so the size check counts only this row's call.
        control().execs.clear();
        EXPECT_TRUE(browser.ExecWB(c.id, c.option).ok());
        ASSERT_EQ(control().execs.size(), 1u);
        EXPECT_EQ(control().execs[0].command, c.command);
        EXPECT_EQ(control().execs[0].prompt, c.prompt);
    }
}

// Zoom with a value sets that level. Zoom with nullopt only asks, and the control's execAnswer of
// 3 comes back through out.
TEST_F(CWebBrowserTest, ZoomSetsTheLevelGivenAndReportsTheCurrentOne) {
    control().execAnswer = 3;
    int out = -1;
    EXPECT_TRUE(browser.ExecWB(BrowserCommandId::Zoom, ExecOption::DontPromptUser, 4, &out).ok());
    EXPECT_EQ(control().execs.back().value, 4);
    EXPECT_TRUE(browser.ExecWB(BrowserCommandId::Zoom, ExecOption::DontPromptUser, std::nullopt, &out).ok());
    EXPECT_EQ(control().execs.back().value, std::nullopt);
    EXPECT_EQ(out, 3);
}

// Id 40 maps to no command, so the error text must name the id and the control must get no exec.
TEST_F(CWebBrowserTest, UnknownCommandIsAnErrorAndRunsNothing) {
    Status status = browser.ExecWB(40, ExecOption::DontPromptUser);
    EXPECT_FALSE(status.ok());
    EXPECT_NE(status.error().find("40"), std::string::npos);
    EXPECT_TRUE(control().execs.empty());
}

// Non-empty post data ("a=1") is refused before anything reaches the control, so the navigation
// count stays at the first call's 1.
TEST_F(CWebBrowserTest, Navigate2PassesTargetAndHeadersAndRefusesPostData) {
    EXPECT_TRUE(browser.Navigate2("http://a.test/", 0, "main", "", "X-A: 1\r\n").ok());
    ASSERT_EQ(control().navigations.size(), 1u);
    EXPECT_EQ(control().navigations[0].targetFrame, "main");
    EXPECT_EQ(control().navigations[0].headers, "X-A: 1\r\n");
    Status posted = browser.Navigate2("http://a.test/form", 0, "", "a=1");
    EXPECT_FALSE(posted.ok());
    EXPECT_EQ(control().navigations.size(), 1u);
}

// Rects read left, top, right, bottom. SetLeft(-5) and SetTop(-7) move the 100 by 100 window and
// keep its size, giving right 95 and bottom 93. SetWidth(320) then gives right -5 + 320 = 315, and
// SetHeight(240) gives bottom -7 + 240 = 233.
TEST_F(CWebBrowserTest, PositionAndSizeWritesKeepTheOtherEdges) {
    browser.SetLeft(-5);
    browser.SetTop(-7);
    EXPECT_EQ(control().placed, (Rect{-5, -7, 95, 93}));
    browser.SetWidth(320);
    browser.SetHeight(240);
    EXPECT_EQ(control().placed, (Rect{-5, -7, 315, 233}));
    EXPECT_EQ(browser.Width(), 320);
    EXPECT_EQ(browser.Height(), 240);
}

// An IFRAME tag would count as focused, but without a document both Document and
// IsPluginOrFrameFocused report nothing.
TEST_F(CWebBrowserTest, DocumentIsNullUntilAPageHasLoaded) {
    control().activeTag = "IFRAME";
    EXPECT_FALSE(browser.Document().has_value());
    EXPECT_FALSE(IsPluginOrFrameFocused(browser));
    control().document = true;
    ASSERT_TRUE(browser.Document().has_value());
    EXPECT_EQ(browser.Document()->activeElementTag, "IFRAME");
}

// OBJECT, APPLET, IFRAME and FRAME count as focused. EMBED, FRAMESET, ordinary tags and an empty
// tag do not.
TEST_F(CWebBrowserTest, PluginOrFrameFocusReadsTheActiveElementsTag) {
    control().document = true;
    const std::pair<const char*, bool> cases[] = {
        {"OBJECT", true}, {"APPLET", true}, {"IFRAME", true}, {"FRAME", true},     {"EMBED", false},
        {"A", false},     {"BODY", false},  {"", false},      {"FRAMESET", false},
    };
    for (const auto& [tag, expected] : cases) {
        control().activeTag = tag;
        EXPECT_EQ(IsPluginOrFrameFocused(browser), expected) << tag;
    }
}

// TranslateForControl answers true when the key event belongs to the page, not to the frame around
// it.
TEST_F(CWebBrowserTest, TabDeleteAndEditingKeysGoToAFocusedPage) {
    using platform::Modifier::Alt;
    using platform::Modifier::Control;
    using platform::Modifier::Shift;
    struct Case {
        unsigned key;
        unsigned modifiers;
        bool toPage;
    };
    const Case cases[] = {
        {0xff09, 0, true},     // Tab
        {0xfe20, Shift, true}, // Shift+Tab
        {0xffff, 0, true},     // Delete
        {0xff08, 0, true},     // BackSpace
        {0xff51, 0, true},     // Left
        {'c', Control, true},  // copy
        {'V', Control | Shift, true},
        {'c', 0, false},       // a letter is no editing key by itself
        {0xffc2, 0, false},    // F5 stays the frame's
        {0xff09, Alt, false},  // Alt+Tab belongs to the desktop
        {'n', Control, false}, // the frame's own shortcut
    };
    control().focused = true;
    for (const Case& c : cases)
        EXPECT_EQ(TranslateForControl({c.key, "", c.modifiers}, browser), c.toPage) << std::hex << c.key;
    // With focus gone, even a plain Tab stays with the frame.
    control().focused = false;
    EXPECT_FALSE(TranslateForControl({0xff09, "", 0}, browser));
}

// Before Create, setters are ignored, reads give null, empty or no value, and commands fail
// through their Status.
TEST(CWebBrowserBeforeCreate, CallsDoNothingAndReadsAreEmpty) {
    CWebBrowser browser;
    browser.Navigate("http://a.test/");
    browser.SetWidth(10);
    EXPECT_FALSE(browser.created());
    EXPECT_EQ(browser.Application(), nullptr);
    EXPECT_EQ(browser.LocationURL(), "");
    EXPECT_FALSE(browser.Document().has_value());
    EXPECT_FALSE(browser.ExecWB(BrowserCommandId::Copy, ExecOption::DontPromptUser).ok());
    EXPECT_FALSE(browser.Navigate2("http://a.test/").ok());
}

// Passing the opener as the last argument makes the popup's control related to
// opener.Application(), while the opener's own control has no relation.
TEST(CWebBrowserCreate, NewWindowControlIsMadeRelatedToItsOpener) {
    FakeBrowserFactory factory;
    FakeChildWindow host;
    platform::BrowserEvents events;
    CWebBrowser opener;
    CWebBrowser popup;
    ASSERT_TRUE(opener.Create(factory, host, {}, 100, events));
    ASSERT_TRUE(popup.Create(factory, host, {}, 103, events, &opener));
    EXPECT_EQ(factory.controls[0]->related, nullptr);
    EXPECT_EQ(factory.controls[1]->related, opener.Application());
}

} // namespace
} // namespace tolva::test
