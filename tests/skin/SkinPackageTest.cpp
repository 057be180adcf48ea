/*
 * Loads skin packages built from resource-script text into a temporary folder and checks what
 * parsing reads from them: element and bar records, slot and group indexes, clamping of extreme
 * numbers, name lookups, settings with their defaults, and the package-level open, replace and
 * listing calls. The fixture builds the three shared packages once per suite, and every test
 * reaches them through fixture() and load(). parseLayout fills a SkinLayout from the string range
 * given by its first element and first bar string numbers and returns the number of elements it
 * read. The current package is process-wide state, so it is closed after every test, and open and
 * replace never see a package left by an earlier test.
 */
#include "skin/SkinPackage.h"
#include "fakes/FakeMessageBox.h"
#include "skin/ElementNameTable.h"
#include "skin/LayoutSet.h"
#include "skin/PackageBuilder.h"
#include "skin/ParseLayout.h"

#include <gtest/gtest.h>

#include <climits>

namespace tolva {
namespace {

// Builds the fixture skins once: the layout grammar's corners, the settings
// table, and a skin with nothing but a display name.
class SkinPackageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_folder = new test::TempFolder;
        // The layout and settings packages come from fixture .rc text files of the same name.
        for (const char* name : {"layout", "settings"}) {
            auto built =
                test::buildPackage(s_folder->path(), name, test::fixtureText(std::string(name) + ".rc"));
            ASSERT_TRUE(built) << name;
        }
        // Bare carries nothing but string 1001, which SettingsDefaultsWhenStringsAreAbsent reads
        // back as the display name, so every other setting there has to come from defaults.
        auto bare = test::buildPackage(s_folder->path(), "bare", "STRINGTABLE\nBEGIN\n 1001 \"Bare\"\nEND\n");
        ASSERT_TRUE(bare);
    }
    static void TearDownTestSuite() {
        // The current package is closed before the folder that holds its file is deleted.
        SkinPackage::closeCurrent();
        delete s_folder;
    }
    // Closed per test because open() hands back an already-open package unchanged, so a package
    // left current by one test would carry into the next.
    void TearDown() override { SkinPackage::closeCurrent(); }

    static std::filesystem::path fixture(const std::string& name) {
        // Packages are built as <name>.dll in the shared folder, and replace and listSkins take
        // these same paths.
        return s_folder->path() / (name + ".dll");
    }
    static std::unique_ptr<SkinPackage> load(const std::string& name,
                                             LaunchMode launchMode = LaunchMode::Primary) {
        // A failed load is recorded as a non-fatal failure with the loader's error text and turned
        // into nullptr, so each caller still needs its own ASSERT_TRUE before dereferencing.
        auto package = SkinPackage::load(fixture(name), launchMode);
        EXPECT_TRUE(package) << package.error();
        return package ? std::move(package.value()) : nullptr;
    }

    // Shared by every test of the suite: created in SetUpTestSuite and deleted in
    // TearDownTestSuite.
    static inline test::TempFolder* s_folder = nullptr;
    // Collects the alerts parseLayout raises; each test gets a fresh one, so alert counts are per
    // test.
    test::FakeMessageBox alerts;
};

TEST_F(SkinPackageTest, ElementRecordsTable) {
    auto package = load("layout");
    ASSERT_TRUE(package);
    SkinLayout layout;
    // 2000 and 4000 are the first element string and the first bar string to read; 15 is the
    // number of element records the layout fixture yields.
    ASSERT_EQ(parseLayout(*package, layout, 2000, 4000, alerts), 15);
    const auto& e = layout.model().elements;

    struct Expected {
        const char* record;
        int index;
        ElementKind kind;
        int command;
        int bar;
        int anchor;
        bool toggle;
        int group;
        bool visible;
    };
    // The record text only labels failures through SCOPED_TRACE; nothing is parsed from it.
    const Expected cases[] = {
        {"-bback,201,0,0,1", 0, ElementKind::Button, 0x465, 1, 0, false, -1, false},
        {"m,300,0,0,1,128 (plain menu button)", 1, ElementKind::MenuButton, 0x470, 1, 0, true, 0, true},
        {"mmore,302,0,0,+1,7000", 2, ElementKind::MenuButton, 0x472, 1, 0, true, 0, true},
        {"mtools (named menu button)", 3, ElementKind::MenuButton, 0x464, 1, 0, true, 0, true},
        {"web link, mode 1", 4, ElementKind::SidePaneLink, 0x46F, 2, 0, false, 3, true},
        {"web link, javascript", 5, ElementKind::ContentLink, 0x46F, 2, 0, false, -1, true},
        {"web link, mode 3", 6, ElementKind::BillboardLink, 0x46F, 2, 0, false, -1, true},
        {"web link, no mode", 7, ElementKind::ContentLink, 0x46F, 2, 0, false, -1, true},
        {"bmax (first)", 8, ElementKind::Button, 0x468, 3, 1, false, -1, true},
        {"bmax (second)", 9, ElementKind::Button, 0x468, 3, 1, false, -1, true},
        {"btgl, anchor 12", 10, ElementKind::Button, kNoCommand, 3, kAnchorBottomLeft, true, 5, true},
        {"b, (no name)", 11, ElementKind::Button, kExplicitNoCommand, 1, 0, false, -1, true},
        {"bstop, bar 99", 12, ElementKind::Button, 0x46C, kNoBar, 0, false, -1, true},
        {"<mail_new image", 13, ElementKind::Image, kNoCommand, 0, kAnchorUnset, false, -1, true},
        {"bforward, group 25", 14, ElementKind::Button, 0x466, 1, 0, false, -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        // at() throws if fewer elements were parsed than the table expects, and gtest reports that
        // as a failure instead of reading past the end.
        const SkinElement& element = e.at(static_cast<size_t>(c.index));
        EXPECT_EQ(element.kind, c.kind);
        EXPECT_EQ(element.command, c.command);
        EXPECT_EQ(element.bar, c.bar);
        EXPECT_EQ(element.anchor, c.anchor);
        EXPECT_EQ(element.toggle, c.toggle);
        EXPECT_EQ(element.group, c.group);
        EXPECT_EQ(element.visible, c.visible);
    }

    // Element 1 carries the most optional fields, so its remaining values are checked one by one.
    EXPECT_EQ(e[1].menu, 128);
    EXPECT_EQ(e[1].bitmap, 300);
    EXPECT_EQ(e[1].x, 40);
    EXPECT_EQ(e[1].width, 30);
    EXPECT_EQ(e[1].offsetX2, 5);
    EXPECT_EQ(e[1].offsetY2, 6);
    EXPECT_EQ(e[1].bitmap2, 301);
    EXPECT_EQ(e[1].cellWidth2, 12);
    EXPECT_EQ(e[1].extra1, 1);
    EXPECT_EQ(e[1].extra2, 2);
    EXPECT_TRUE(e[1].hasTooltip);
    EXPECT_EQ(e[1].tooltipString, 2503);
    // Element 2 is visible yet not shown, and element 13 below is masked and not shown: visible
    // and shown are separate flags.
    EXPECT_FALSE(e[2].shown);
    // The label keeps its non-ASCII first letter intact.
    EXPECT_EQ(e[3].label, "Ütilities");
    EXPECT_EQ(e[4].target, "http://example.com/page");
    EXPECT_EQ(e[4].identifier, 7);
    EXPECT_EQ(e[4].label, "Two words");
    // The javascript target keeps its commas and the spaces around them, so the target is not cut
    // at a comma.
    EXPECT_EQ(e[5].target, "javascript:open('a',1,2) , x");
    EXPECT_EQ(e[10].identifier, 42);
    EXPECT_TRUE(e[13].masked);
    EXPECT_FALSE(e[13].shown);
    EXPECT_EQ(e[13].bitmap2, 400);
    EXPECT_EQ(e[13].cellWidth2, 16);
    EXPECT_EQ(e[13].cellHeight2, 17);
}

TEST_F(SkinPackageTest, SlotsGroupsAndBarMembership) {
    auto package = load("layout");
    ASSERT_TRUE(package);
    SkinLayout layout;
    parseLayout(*package, layout, 2000, 4000, alerts);
    const LayoutModel& m = layout.model();
    EXPECT_EQ(m.slot(WellKnownSlot::Back), 0);
    EXPECT_EQ(m.slot(WellKnownSlot::MaximizeFirst), 8);
    EXPECT_EQ(m.slot(WellKnownSlot::MaximizeSecond), 9);
    EXPECT_EQ(m.slot(WellKnownSlot::Stop), 12);
    EXPECT_EQ(m.slot(WellKnownSlot::Forward), 14);
    // A slot that no element filled reads -1.
    EXPECT_EQ(m.slot(WellKnownSlot::Mail), -1);
    EXPECT_EQ(m.namedMenuButton, 3);
    // Group lists hold element indexes in record order; group 0 gathers the three menu buttons.
    EXPECT_EQ(m.groups[0], (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(m.groups[3], (std::vector<int>{4}));
    EXPECT_EQ(m.groups[5], (std::vector<int>{10}));
    EXPECT_EQ(m.mailImages, (std::vector<int>{13}));
    // Nine bars: bar 0 plus the eight bar records checked in BarRecordsTable.
    ASSERT_EQ(m.bars.size(), 9u);
    // Element 0 is a member of bar 1 even though it is not visible; element 12 is absent because
    // its bar number was out of range.
    EXPECT_EQ(m.bars[1].elements, (std::vector<int>{0, 1, 2, 3, 11, 14}));
    EXPECT_EQ(m.bars[2].elements, (std::vector<int>{4, 5, 6, 7}));
    EXPECT_EQ(m.bars[3].elements, (std::vector<int>{8, 9, 10}));
    EXPECT_TRUE(m.bars[1].hasMore);
    EXPECT_TRUE(m.bars[1].moreAlwaysShown);
    // Bar 3's last marked element is 10, the btgl toggle; -1 means a bar has none.
    EXPECT_EQ(m.bars[3].lastMarked, 10);
    EXPECT_EQ(m.bars[1].lastMarked, -1);

    // The button on bar 99 raised the alert once and sits in no bar.
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(alerts.shown[0].text, "ALERT:Bar count greater than max value");
    // Every bar is searched, bar 0 included.
    for (const auto& bar : m.bars)
        EXPECT_EQ(std::count(bar.elements.begin(), bar.elements.end(), 12), 0);
}

TEST_F(SkinPackageTest, BarRecordsTable) {
    auto package = load("layout");
    ASSERT_TRUE(package);
    SkinLayout layout;
    parseLayout(*package, layout, 2000, 4000, alerts);
    const LayoutModel& m = layout.model();
    struct Expected {
        const char* record;
        int index;
        BarType type;
        bool visible;
        bool flows;
        int anchor1, anchor2;
        Rect rect;
    };
    const Expected cases[] = {
        {"main,2,0,0,0,1,0,30", 1, BarType::Main, true, true, 0, 1, {0, 0, 0, 30}},
        {"-url,+,4,0,0,5,0,20", 2, BarType::Field, false, false, 0, 1, {0, 0, 0, 20}},
        {"one with stretch ranges", 3, BarType::SingleRow, true, true, 0, 1, {0, 30, 0, 50}},
        {"maxiy, no flow", 4, BarType::AlternateToolbar, false, false, 0, 0, {0, 50, 20, 400}},
        {"vsep right of maxiy", 5, BarType::Main, true, false, 0, 0, {20, 50, 23, 0}},
        {"hsep", 6, BarType::Main, true, true, 0, 1, {0, 0, 0, 2}},
        {"+status after a next jump", 7, BarType::Field, true, true, 2, 3, {0, 20, 0, 0}},
        {"web panel", 8, BarType::Panel, false, true, 0, 0, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        const SkinBar& bar = m.bars.at(static_cast<size_t>(c.index));
        // Every listed bar index must have been filled by a record.
        EXPECT_TRUE(bar.created);
        EXPECT_EQ(bar.type, c.type);
        EXPECT_EQ(bar.visible, c.visible);
        EXPECT_EQ(bar.flows, c.flows);
        EXPECT_EQ(bar.anchor1, c.anchor1);
        EXPECT_EQ(bar.anchor2, c.anchor2);
        EXPECT_EQ(bar.rect, c.rect);
    }
    EXPECT_EQ(m.bars[1].spacing, 2);
    EXPECT_TRUE(m.bars[1].hasColour);
    // The expected value packs three one-byte parts with the first in the lowest byte: 1 + 2*256 +
    // 3*65536 = 197121.
    EXPECT_EQ(m.bars[1].colour, 1u + 2u * 256 + 3u * 65536);
    EXPECT_EQ(m.bars[1].widthThreshold, 500);
    EXPECT_EQ(m.bars[1].clipWidth, 90);
    EXPECT_TRUE(m.bars[2].plus);
    // stretch[0] and stretch[2] are two of bar 3's three from/to ranges.
    EXPECT_EQ(m.bars[3].stretch[0].from, 100);
    EXPECT_EQ(m.bars[3].stretch[2].to, 600);
    EXPECT_EQ(m.bars[6].separatorColour, 10u + 20u * 256 + 30u * 65536);
    EXPECT_EQ(m.bars[8].panel, PanelKind::Web);
    EXPECT_EQ(m.namedBar(NamedBar::Url), 2);
    EXPECT_EQ(m.namedBar(NamedBar::Status), 7);
    // A named bar that no record declared reads -1.
    EXPECT_EQ(m.namedBar(NamedBar::Title), -1);
    EXPECT_EQ(m.specialBars.maxiy, 4);
    EXPECT_EQ(m.specialBars.vsep, 5);
    EXPECT_EQ(m.specialBars.hsep, 6);
    EXPECT_EQ(m.specialBars.maxix, -1);
}

// A second parse into the same layout (a text-size or skin change) starts from
// nothing: slots, groups and bars of the first one must not linger.
TEST_F(SkinPackageTest, ReparseClearsEveryIndex) {
    auto package = load("layout");
    ASSERT_TRUE(package);
    SkinLayout layout;
    parseLayout(*package, layout, 2000, 4000, alerts);
    // PopupBare names its own string range; parsed into the same layout, that range yields a
    // single element.
    const LayoutSet& bare = layoutSet(LayoutSetId::PopupBare);
    ASSERT_EQ(parseLayout(*package, layout, bare.firstElementString, bare.firstBarString, alerts), 1);
    const LayoutModel& m = layout.model();
    // Every slot, named bar and group entry must be back to empty, not merely overwritten where
    // the second parse wrote.
    for (int slot : m.slots)
        EXPECT_EQ(slot, -1);
    for (int bar : m.namedBars)
        EXPECT_EQ(bar, -1);
    for (const auto& group : m.groups)
        EXPECT_TRUE(group.empty());
    EXPECT_EQ(m.specialBars.vsep, -1);
    EXPECT_TRUE(m.mailImages.empty());
    EXPECT_EQ(m.namedMenuButton, -1);
    // Element 0 now comes from the bare range, not from the layout fixture's bback record.
    EXPECT_EQ(m.elements[0].command, 0x469);

    // Parsed again, the first "max" lands in the first slot, not the second.
    parseLayout(*package, layout, 2000, 4000, alerts);
    EXPECT_EQ(layout.model().slot(WellKnownSlot::MaximizeFirst), 8);
    // Group 0 holds the three menu buttons once, with nothing kept from the parses before.
    EXPECT_EQ(layout.model().groups[0].size(), 3u);
}

// Numbers at the edges of int must neither wrap nor overflow while the parse
// does its arithmetic on them.
TEST_F(SkinPackageTest, ExtremeNumbersAreClampedNotWrapped) {
    // The element record holds values beyond the range of int in both directions, and the two bar
    // records hold INT_MAX and INT_MIN themselves.
    auto built = test::buildPackage(s_folder->path(), "extreme",
                                    "STRINGTABLE\nBEGIN\n"
                                    " 3999 \"2\"\n"
                                    " 2000 \"bx,99999999999,-99999999999,0,1\"\n"
                                    " 4000 \"maxiy,0,4,0,0,4,2147483647,0\"\n"
                                    " 4005 \"vsep,0,4,0,0,-2147483648,2147483647,0\"\n"
                                    "END\n");
    ASSERT_TRUE(built);
    auto package = SkinPackage::load(*built, LaunchMode::Primary);
    ASSERT_TRUE(package);
    SkinLayout layout;
    ASSERT_EQ(parseLayout(*package.value(), layout, 2000, 4000, alerts), 1);
    // 99999999999 saturates to INT_MAX and -99999999999 to INT_MIN instead of being cut to 32
    // bits.
    EXPECT_EQ(layout.model().elements[0].bitmap, INT_MAX);
    EXPECT_EQ(layout.model().elements[0].anchor, INT_MIN);
    // Bar 2 is the vsep record; its left and right both end at INT_MAX, so a coordinate derived by
    // adding to another stops at the limit.
    const SkinBar& vsep = layout.model().bars.at(2);
    EXPECT_EQ(vsep.anchor2, INT_MIN);
    EXPECT_EQ(vsep.rect.left, INT_MAX);
    EXPECT_EQ(vsep.rect.right, INT_MAX);
}

TEST_F(SkinPackageTest, NameTableFirstMatchWins) {
    // -99 marks a name with no entry. The expected commands show "b" and "BACK" resolving to the
    // same entry, the empty name having an entry of its own, and "maximize" having none although
    // "max" does.
    const struct {
        const char* name;
        int command;
    } cases[] = {{"", 0x488},       {"b", 0x465},    {"BACK", 0x465},
                 {"m", 0x483},      {"max", 0x468},  {"maximize", -99},
                 {"go", 0x46B},     {"sgo", 0x479},  {"sizese", kNoCommand},
                 {"mailto", 0x48F}, {"mail", 0x480}, {"more", 0x472}};
    for (const auto& c : cases) {
        const ElementName* entry = findElementName(c.name);
        if (c.command == -99)
            EXPECT_EQ(entry, nullptr) << c.name;
        else
            EXPECT_TRUE(entry && entry->command == c.command) << c.name;
    }
}

TEST_F(SkinPackageTest, SettingsDefaultsWhenStringsAreAbsent) {
    auto package = load("bare");
    ASSERT_TRUE(package);
    // Bare holds no settings strings, so each value below is the default.
    const SkinSettings& s = package->settings();
    EXPECT_EQ(s.maxElements, 100);
    EXPECT_EQ(s.bareElementLimit, 20);
    EXPECT_EQ(s.barCount, 1);
    EXPECT_EQ(s.bareBarCount, 1);
    EXPECT_EQ(s.sidePanelMinimum, 100);
    EXPECT_EQ(s.sidePanelMaximum, 400);
    EXPECT_FALSE(s.hasSmallLayout);
    // The preference reads 'n' when the skin has no small layout.
    EXPECT_EQ(package->smallLayoutPreference(), 'n');
    EXPECT_EQ(s.colour(SkinColourString::Mask), 0u);
    EXPECT_EQ(package->displayName(), "Bare");
    SkinLayout layout;
    // With no element records the parse returns 0 and leaves only bar 0.
    EXPECT_EQ(parseLayout(*package, layout, 2000, 4000, alerts), 0);
    EXPECT_EQ(layout.barCount(), 1);
}

TEST_F(SkinPackageTest, SettingsAreReadWithTheirRules) {
    auto package = load("settings");
    ASSERT_TRUE(package);
    const SkinSettings& s = package->settings();
    // Colour strings are looked up by string number; 1010 holds the parts 1, 2 and 3.
    EXPECT_EQ(s.colour(1010), 1u + 2u * 256 + 3u * 65536);
    EXPECT_EQ(s.colour(1100), 255u + 0u + 7u * 65536); // parts kept within 0..255
    EXPECT_EQ(s.colour(SkinColourString::WindowFill), 10u + 20u * 256 + 30u * 65536);
    EXPECT_EQ(s.colour(1207), 255u * 65536);
    EXPECT_EQ(s.maxElements, 100); // 0 means the default
    EXPECT_EQ(s.bareElementLimit, 20);
    // With a small layout present, the preference string is honoured and reads 'y'.
    EXPECT_TRUE(s.hasSmallLayout);
    EXPECT_EQ(package->smallLayoutPreference(), 'y');
    EXPECT_EQ(s.minimumSizes, (std::array<int, 4>{640, 480, 50, 60}));
    EXPECT_TRUE(s.reservedFlag);
    EXPECT_TRUE(s.showBillboard);
    EXPECT_FALSE(s.addressTellsBillboard);
    EXPECT_TRUE(s.showTicker);
    EXPECT_EQ(s.defaultLink, -12);
    EXPECT_EQ(s.barCount, 4);
    EXPECT_EQ(s.bareBarCount, 3);
    EXPECT_EQ(s.sidePanelMinimum, 120);
    EXPECT_EQ(s.sidePanelMaximum, 300);
    // The same package gives a different bar count for each launch mode.
    EXPECT_EQ(load("settings", LaunchMode::Secondary)->settings().barCount, 1);              // -5 counts as 0
    EXPECT_EQ(load("settings", LaunchMode::Maintenance)->settings().barCount, kMaxSkinBars); // capped
}

// Without string 4499 the skin has no small layout, whatever 8105 asks for.
TEST_F(SkinPackageTest, NoSmallLayoutIgnoresThePreference) {
    auto package = load("layout");
    ASSERT_TRUE(package);
    EXPECT_FALSE(package->settings().hasSmallLayout);
    EXPECT_EQ(package->smallLayoutPreference(), 'n');
}

TEST_F(SkinPackageTest, FrameRectanglesAndFourIntegers) {
    auto package = load("layout");
    ASSERT_TRUE(package);
    // 8010 holds two anchors followed by a rectangle.
    FrameRect frame = package->readFrameRect(8010);
    EXPECT_EQ(frame.anchor1, 0);
    EXPECT_EQ(frame.anchor2, 1);
    EXPECT_EQ(frame.rect, (Rect{1, 2, 3, 4}));
    EXPECT_EQ(package->readFour(8080), (std::array<int, 4>{1, 2, 3, 4}));
    EXPECT_EQ(package->readFour(8180), (std::array<int, 4>{0, 0, 0, 0}));
}

TEST_F(SkinPackageTest, ReplaceKeepsTheCurrentPackageWhenTheNewOneIsBad) {
    // open makes the package current and returns it; current() then reports the same package.
    auto opened = SkinPackage::open(fixture("layout"), LaunchMode::Primary);
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_EQ(SkinPackage::current()->displayName(), "Layout fixture");
    // open does not reload while a package exists.
    EXPECT_EQ(SkinPackage::open(fixture("bare"), LaunchMode::Primary).value(), opened.value());

    // A file that begins with the MZ signature but holds only three more bytes, so it cannot be
    // loaded.
    test::writeBytes(s_folder->path() / "broken.dll", {'M', 'Z', 1, 2, 3});
    // A failed replace returns an error and leaves current() pointing at the layout package.
    auto replaced = SkinPackage::replace(s_folder->path() / "broken.dll", LaunchMode::Primary);
    EXPECT_FALSE(replaced);
    ASSERT_NE(SkinPackage::current(), nullptr);
    EXPECT_EQ(SkinPackage::current()->displayName(), "Layout fixture");

    // A loadable file does take its place.
    ASSERT_TRUE(SkinPackage::replace(fixture("bare"), LaunchMode::Primary));
    EXPECT_EQ(SkinPackage::current()->displayName(), "Bare");
}

TEST_F(SkinPackageTest, ListSkinsPutsDefaultFirstAndSkipsBrokenFiles) {
    test::TempFolder skins;
    // default.dll is listed first; the other two follow as a.DLL then b.dll, and the upper-case
    // extension is still accepted.
    std::filesystem::copy_file(fixture("bare"), skins.path() / "default.dll");
    std::filesystem::copy_file(fixture("settings"), skins.path() / "b.dll");
    std::filesystem::copy_file(fixture("layout"), skins.path() / "a.DLL");
    // Too short to load, so it is left out of the list instead of failing the whole call.
    test::writeBytes(skins.path() / "c.dll", {'n', 'o'});
    // Not a .dll, and also left out.
    test::writeBytes(skins.path() / "notes.txt", {'x'});
    auto listed = listSkins(skins.path());
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].path.filename(), "default.dll");
    EXPECT_EQ(listed[0].displayName, "Bare");
    EXPECT_EQ(listed[1].path.filename(), "a.DLL");
    EXPECT_EQ(listed[1].displayName, "Layout fixture");
    EXPECT_EQ(listed[2].displayName, "Settings fixture");
}

} // namespace
} // namespace tolva
