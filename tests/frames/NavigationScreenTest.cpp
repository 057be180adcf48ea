/*
 * Checks how a navigation is screened in each panel of the frame, and the helpers that read what
 * the screening picks out. screenNavigation maps a panel and an address to an action and its
 * argument. Login links are parsed by linkLoginCredentials and rebuilt by linkLoginQuery. Shortcut
 * addresses become paths for shortcutTarget to read. The functions keep no shared state.
 */
#include "frames/NavigationScreen.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace tolva;

namespace {

// Passed as the program folder to every screening; the plain path below it in the table is
// expected to be a shortcut.
constexpr const char* kProgramFolder = "/opt/tolva";

} // namespace

// Download schemes match in any case but keep the file name's own case and drop the trailing
// slash. A .url ending counts in any case, but only for local addresses. about: is markup only in
// lower case. The side panel caches downloads, the billboard caches login links, and the hidden
// panel cancels everything.
TEST(NavigationScreen, EachPanelScreensEachKindOfAddress) {
    using A = ScreenAction;
    using P = ScreenedPanel;
    struct Case {
        P panel;
        const char* url;
        Screening expected;
    };
    const Case cases[] = {
        // The content page.
        {P::Content, "tqskinz://f=blue.tqs/", {A::SkinDownload, "blue.tqs"}},
        {P::Content, "TQSKINZ://F=Blue.tqs/", {A::SkinDownload, "Blue.tqs"}},
        {P::Content, "tqskinz://f=", {A::SkinDownload, ""}},
        {P::Content, "tqlangs://f=french.tql/", {A::LanguageDownload, "french.tql"}},
        {P::Content, "file:///home/ann/Portal.URL", {A::Shortcut, "file:///home/ann/Portal.URL"}},
        {P::Content, "/opt/tolva/links/home.url", {A::Shortcut, "/opt/tolva/links/home.url"}},
        {P::Content, "http://site/page.url", {A::Allow, ""}}, // not local
        {P::Content, "file:///home/ann/page.htm", {A::Allow, ""}},
        {P::Content, "about:<b>menu</b>", {A::AllowMarkup, ""}},
        {P::Content, "ABOUT:blank", {A::Allow, ""}}, // the frame's markup is always lower case
        {P::Content, "rududiv://login/?uid=ann&p=x", {A::LinkLogin, "rududiv://login/?uid=ann&p=x"}},
        {P::Content, "http://portal/", {A::Allow, ""}},
        {P::Content, "javascript:go()", {A::Allow, ""}},
        // The side panel: no downloads, its pages go through the cache.
        {P::Side, "about:blank", {A::AllowMarkup, ""}},
        {P::Side, "rududiv://login/?uid=ann&p=x", {A::LinkLogin, "rududiv://login/?uid=ann&p=x"}},
        {P::Side, "file:///links/a.url", {A::Shortcut, "file:///links/a.url"}},
        {P::Side, "tqskinz://f=blue.tqs/", {A::Cache, ""}},
        {P::Side, "http://portal/tqpanel/back_default.html", {A::Cache, ""}},
        // The billboard and the ticker: servlet links too, no login links.
        {P::Billboard, "about:blank", {A::AllowMarkup, ""}},
        {P::Billboard, "file:///links/a.url", {A::Shortcut, "file:///links/a.url"}},
        {P::Billboard, "http://portal/servlet/my?e=ad", {A::Servlet, ""}},
        {P::Billboard, "rududiv://login/?uid=ann&p=x", {A::Cache, ""}},
        {P::Billboard, "http://portal/tolvabillboard/start.htm", {A::Cache, ""}},
        // The hidden panel loads nothing at all.
        {P::Hidden, "about:blank", {A::Cancel, ""}},
        {P::Hidden, "http://portal/", {A::Cancel, ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(screenNavigation(c.panel, c.url, kProgramFolder), c.expected)
            << static_cast<int>(c.panel) << " " << c.url;
}

// The segment must be exactly servlet, with a slash or backslash on each side, and come before any
// query; the last row passes on its second segment.
TEST(NavigationScreen, ServletLinksNeedSeparatorsOnBothSidesBeforeTheQuery) {
    const std::pair<const char*, bool> cases[] = {
        {"http://portal/servlet/my", true},         {"http://portal\\servlet\\my", true},
        {"http://portal/app/servlet/x?e=1", true},  {"http://portal/servlets/my", false},
        {"http://portal/myservlet/x", false},       {"http://portal/page?go=/servlet/my", false},
        {"http://portal/servlet", false},           {"servlet/", false},
        {"http://portal/servletx/servlet/a", true},
    };
    for (const auto& [url, servlet] : cases)
        EXPECT_EQ(isServletLink(url), servlet) << url;
}

// A missing parameter reads as empty, and the password keeps everything after its first =.
TEST(NavigationScreen, LoginLinksCarryTheUserIdAndPassword) {
    struct Case {
        const char* url;
        LinkCredentials credentials;
    };
    const Case cases[] = {
        {"rududiv://login/?uid=ann&pw=secret", {"ann", "secret"}},
        {"rududiv://login/?uid=ann&pw=a=b", {"ann", "a=b"}}, // the password keeps its own "="
        {"rududiv://login/?uid=ann", {"ann", ""}},
        {"rududiv://login/?uid=&pw=x", {"", "x"}},
        {"rududiv://login/?", {"", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(linkLoginCredentials(c.url), c.credentials) << c.url;
    // The query names the password wpassw, not pw.
    EXPECT_EQ(linkLoginQuery({"ann", "secret"}), "e=log&f=l&uid=ann&wpassw=secret");
}

TEST(NavigationScreen, ShortcutFilesNameTheirAddressOnTheSecondLine) {
    tolva::testing::TempFolder folder;
    // Binary mode keeps the first case's CR LF as written.
    auto write = [&](const char* name, const char* text) {
        std::ofstream(folder / name, std::ios::binary) << text;
        return folder / name;
    };
    EXPECT_EQ(shortcutTarget(write("a.url", "[InternetShortcut]\r\nURL=http://portal/a?x=1\r\n")),
              "http://portal/a?x=1");
    EXPECT_EQ(shortcutTarget(write("b.url", "[InternetShortcut]\nURL=http://b/")), "http://b/");
    EXPECT_EQ(shortcutTarget(write("c.url", "[InternetShortcut]\n")), "");
    EXPECT_EQ(shortcutTarget(write("d.url", "one line only")), "");
    EXPECT_EQ(shortcutTarget(folder / "missing.url"), "");
    EXPECT_EQ(shortcutPath("file:///home/ann/a.url"), std::filesystem::path("/home/ann/a.url"));
    EXPECT_EQ(shortcutPath("/opt/tolva/a.url"), std::filesystem::path("/opt/tolva/a.url"));
}
