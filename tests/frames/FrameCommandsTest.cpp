#include "frames/FrameCommands.h"

#include "frames/MenuState.h"
#include "ids/MenuCommands.h"

#include <gtest/gtest.h>

using namespace tolva;

TEST(FrameCommands, SearchTextIsPercentEncodedSoEveryWordReachesTheServer) {
    struct Case {
        const char* text;
        const char* distribution;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"a&b", "", "http://portal:8/servlet/search0?t=yes&p=1&c=eng&q=a%26b"},
        {"c++", "", "http://portal:8/servlet/search0?t=yes&p=1&c=eng&q=c%2B%2B"},
        {"two words#x?y=1%", "",
         "http://portal:8/servlet/search0?t=yes&p=1&c=eng&q=two%20words%23x%3Fy%3D1%25"},
        {"señal", "", "http://portal:8/servlet/search0?t=yes&p=1&c=eng&q=se%C3%B1al"},
        {"?weather", "http://find/?q=", "http://find/?q=weather"},
        {"?weather", "", "http://portal:8/servlet/search0?t=yes&p=1&c=eng&q=%3Fweather"},
        {"", "", std::nullopt},
        {"?", "http://find/?q=", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(searchAddress(c.text, c.distribution, "http://portal:8"), c.expected) << c.text;
}

TEST(FrameCommands, SendPageAddressEncodesSubjectAndBody) {
    EXPECT_EQ(
        sendPageAddress("Q&A? #1 100%\nnext", "http://h/p?a=1&b=%41#top"),
        "mailto:?subject=Q%26A%3F%20%231%20100%25%0Anext&body=http%3A%2F%2Fh%2Fp%3Fa%3D1%26b%3D%2541%23top");
}

TEST(FrameCommands, LinkElementAddresses) {
    LinkPages pages{"http://portal/home.htm", "http://portal/z1/", "http://r/community.htm",
                    "http://r/calendar.htm"};
    const std::pair<const char*, const char*> cases[] = {
        {"", "http://portal/home.htm"},
        {"Community", "http://r/community.htm"},
        {"CALENDAR", "http://r/calendar.htm"},
        {"news/today.htm", "http://portal/z1/news/today.htm"},
        {"https://elsewhere/", "https://elsewhere/"},
        {"file:///home/ann/page.htm", "file:///home/ann/page.htm"},
        {"/home/ann/page.htm", "/home/ann/page.htm"},
    };
    for (const auto& [url, expected] : cases)
        EXPECT_EQ(linkElementAddress(url, pages), expected) << url;
}

TEST(FrameCommands, SkinMenuLinksTakeAnOptionalTarget) {
    struct Case {
        const char* text;
        const char* url;
        int target;
    };
    const Case cases[] = {
        {"http://a/", "http://a/", 0},
        {"http://a/ , 3", "http://a/", 3},
        {"http://a/,1", "http://a/", 1},
        {"http://a/?x=1,2,b", "http://a/?x=1,2,b", 0}, // a comma that is no target belongs to the address
        {"", "", 0},
    };
    for (const Case& c : cases) {
        SkinMenuLink link = parseSkinMenuLink(c.text);
        EXPECT_EQ(link.url, c.url) << c.text;
        EXPECT_EQ(link.target, c.target) << c.text;
    }
}

TEST(FrameCommands, ZoomItemsAndLevelsMirrorEachOther) {
    EXPECT_EQ(zoomLevelOfItem(kFirstZoomItem), 4);
    EXPECT_EQ(zoomLevelOfItem(582), 2);
    EXPECT_EQ(zoomLevelOfItem(kLastZoomItem), 0);
    for (int level = 0; level < kZoomLevels; ++level)
        EXPECT_EQ(zoomLevelOfItem(zoomItemOfLevel(level)), level);
    EXPECT_EQ(zoomItemOfLevel(9), kFirstZoomItem);
}

TEST(FrameCommands, DownloadNamesStayInsideTheirFolder) {
    EXPECT_EQ(downloadFileName("blue"), "blue.dll");
    EXPECT_EQ(downloadFileName("blue.tqs"), "blue.tqs");
    for (const char* bad : {"", "../en.dll", "skin/x.dll", "..\\x", ".."})
        EXPECT_EQ(downloadFileName(bad), "") << bad;
}

TEST(FrameCommands, ShortcutFilesAreInternetShortcuts) {
    EXPECT_EQ(internetShortcut("http://a/"), "[InternetShortcut]\r\nURL=http://a/\r\n");
    EXPECT_EQ(shortcutFileName("News: today/tomorrow?"), "News_ today_tomorrow_.url");
    EXPECT_EQ(shortcutFileName("  "), "Link.url");
    EXPECT_EQ(shortcutFileName("..hidden"), "Link..hidden.url");
}

namespace {

platform::MenuEntry item(uint32_t id, bool checked = false, bool grayed = false) {
    platform::MenuEntry e;
    e.id = id;
    e.checked = checked;
    e.grayed = grayed;
    return e;
}

std::vector<platform::MenuEntry> mainMenu() {
    platform::MenuEntry zoom;
    zoom.popup = true;
    for (uint32_t id = kFirstZoomItem; id <= kLastZoomItem; ++id)
        zoom.children.push_back(item(id, id == 582));
    return {zoom,
            item(kCutItem),
            item(kFindItem),
            item(kSendPageItem),
            item(kSmallLayoutItem),
            item(kLargeLayoutItem),
            item(kBlockPopupsItem),
            item(kAllowPopupsItem),
            item(kEnglishItem),
            item(kSpanishItem),
            item(kFrenchItem),
            item(kNewWindowItem),
            item(kSignOutItem),
            item(kSkinGalleryItem),
            item(kDefaultBrowserItem),
            item(kViewSourceItem, false, true)};
}

platform::MenuEntry& entry(std::vector<platform::MenuEntry>& entries, uint32_t id) {
    for (platform::MenuEntry& e : entries) {
        if (e.id == id && !e.popup)
            return e;
        for (platform::MenuEntry& c : e.children)
            if (c.id == id)
                return c;
    }
    throw std::runtime_error("no entry " + std::to_string(id));
}

} // namespace

TEST(MenuState, ZoomCheckMarkFollowsThePagesLevel) {
    std::vector<platform::MenuEntry> menu = mainMenu();
    MenuContext c;
    c.zoomLevel = 4;
    applyMenuState(menu, c);
    EXPECT_TRUE(entry(menu, 580).checked);
    EXPECT_FALSE(entry(menu, 582).checked); // the resource's own mark goes
    EXPECT_FALSE(entry(menu, 580).grayed);

    // No page yet: nothing to zoom.
    menu = mainMenu();
    applyMenuState(menu, MenuContext{});
    EXPECT_TRUE(entry(menu, 582).grayed);
    EXPECT_FALSE(entry(menu, 582).checked);
}

TEST(MenuState, OfficeDocumentsGreyThePageCommands) {
    for (const char* address : {"http://h/sheet.xls", "http://h/deck.pps", "file:///home/ann/a.htm"}) {
        std::vector<platform::MenuEntry> menu = mainMenu();
        MenuContext c;
        c.address = address;
        c.zoomLevel = 2;
        c.textSize = TextSize::Small;
        applyMenuState(menu, c);
        for (uint32_t id : {kCutItem, kFindItem, kSendPageItem, 580u, 582u, 584u})
            EXPECT_TRUE(entry(menu, id).grayed) << address << " " << id;
        EXPECT_FALSE(entry(menu, 582).checked) << address;
        EXPECT_TRUE(entry(menu, kSmallLayoutItem).checked) << address;
        EXPECT_FALSE(entry(menu, kLargeLayoutItem).checked) << address;
        EXPECT_FALSE(entry(menu, kViewSourceItem).grayed) << address;
    }
}

TEST(MenuState, ChecksAndGreysFollowTheFramesState) {
    struct Case {
        const char* name;
        std::function<void(MenuContext&)> change;
        uint32_t id;
        bool checked;
        bool grayed;
    };
    const Case cases[] = {
        {"blocker on", [](MenuContext& c) { c.popupBlocker = true; }, kBlockPopupsItem, true, false},
        {"blocker on", [](MenuContext& c) { c.popupBlocker = true; }, kAllowPopupsItem, false, false},
        {"blocker off", [](MenuContext& c) { c.popupBlocker = false; }, kAllowPopupsItem, true, false},
        {"restricted", [](MenuContext& c) { c.restrictedBrowsing = true; }, kNewWindowItem, false, true},
        {"unrestricted", [](MenuContext&) {}, kNewWindowItem, false, false},
        {"signed out", [](MenuContext&) {}, kSignOutItem, false, true},
        {"signed in", [](MenuContext& c) { c.loggedIn = true; }, kSignOutItem, false, false},
        {"offline gallery", [](MenuContext& c) { c.skinDownloadsAvailable = true; }, kSkinGalleryItem, false,
         true},
        {"online gallery",
         [](MenuContext& c) {
             c.online = true;
             c.skinDownloadsAvailable = true;
         },
         kSkinGalleryItem, false, false},
        {"default browser", [](MenuContext& c) { c.isDefaultBrowser = true; }, kDefaultBrowserItem, false,
         true},
        // The language items: by the language package in use, whatever its folder or letter case.
        {"spanish", [](MenuContext& c) { c.languageFile = "es.dll"; }, kSpanishItem, true, true},
        {"spanish", [](MenuContext& c) { c.languageFile = "es.dll"; }, kEnglishItem, false, false},
        {"french path", [](MenuContext& c) { c.languageFile = "/opt/tolva/FR.DLL"; }, kFrenchItem, true,
         true},
        {"english", [](MenuContext& c) { c.languageFile = "en.dll"; }, kEnglishItem, true, true},
        {"unknown", [](MenuContext& c) { c.languageFile = "de.dll"; }, kEnglishItem, false, false},
        {"no small layout", [](MenuContext& c) { c.hasSmallLayout = false; }, kSmallLayoutItem, false, true},
    };
    for (const Case& k : cases) {
        std::vector<platform::MenuEntry> menu = mainMenu();
        MenuContext c;
        c.zoomLevel = 2;
        k.change(c);
        applyMenuState(menu, c);
        EXPECT_EQ(entry(menu, k.id).checked, k.checked) << k.name << " " << k.id;
        EXPECT_EQ(entry(menu, k.id).grayed, k.grayed) << k.name << " " << k.id;
    }
}
