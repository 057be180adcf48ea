/*
 * Tests four startup helpers: parsing the command-line text into a launch mode, a target and two
 * flags; pulling a portal identity out of a cookie header and decoding its name; adopting that
 * identity as a profile in a temporary settings file; and building the panel pages' inline HTML
 * from a resources folder. The profile tests share one fixture, so each test gets its own empty
 * settings file, and they call scanSlots after writing records directly so that adoptIdentity sees
 * the slots as taken.
 */
#include "app/CommandLine.h"
#include "app/PanelPages.h"
#include "app/PortalIdentity.h"
#include "settings/Settings.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace tolva;

// The table pins the rules. -u or -U followed by a URL, and -d or -D followed by a path, select
// Secondary; the whole rest of the text is the target, spaces included, and the d switches also
// set the first flag. A bare -r, -h or -a selects Maintenance with the switch as its text.
// Anything else, including -R, "-r x" and a -u with nothing after it, falls back to Primary with
// the whole text and the second flag set.
TEST(CommandLine, SwitchesSelectTheLaunchMode) {
    struct Case {
        const char* text;
        CommandLine expected;
    };
    const Case cases[] = {
        {"", {LaunchMode::Primary, "", false, true}},
        {"example.com", {LaunchMode::Primary, "example.com", false, true}},
        {"-u http://a.test/", {LaunchMode::Secondary, "http://a.test/", false, false}},
        {"-U http://a.test/", {LaunchMode::Secondary, "http://a.test/", false, false}},
        {"-d /home/u/page.htm", {LaunchMode::Secondary, "/home/u/page.htm", true, false}},
        {"-D /home/u/My Page.htm", {LaunchMode::Secondary, "/home/u/My Page.htm", true, false}},
        {"-r", {LaunchMode::Maintenance, "-r", false, false}},
        {"-h", {LaunchMode::Maintenance, "-h", false, false}},
        {"-a", {LaunchMode::Maintenance, "-a", false, false}},
        {"-R", {LaunchMode::Primary, "-R", false, true}},
        {"-r x", {LaunchMode::Primary, "-r x", false, true}},
        {"-u", {LaunchMode::Primary, "-u", false, true}},
    };
    // Streaming the case text names the failing row in the output.
    for (const auto& c : cases)
        EXPECT_EQ(parseCommandLine(c.text), c.expected) << c.text;
}

// The cookie must match the name exactly, among "; "-separated pairs. The token is 14 characters
// when a lower-case letter appears in its first 14, and 36 otherwise. The rest is the name,
// URL-decoded with + read as a space and cut to 35 characters, so 50 n's leave 35.
TEST(PortalIdentity, CookieValueSplitsIntoTokenAndName) {
    struct Case {
        std::string cookies;
        std::optional<PortalIdentity> expected;
    };
    const Case cases[] = {
        {"tqvid=0123456789abcdAnna%20Smith", PortalIdentity{"0123456789abcd", "Anna Smith"}},
        {"other=1; tqvid=0123456789abcdJo+Doe; last=2", PortalIdentity{"0123456789abcd", "Jo Doe"}},
        // No lower-case letter in the first 14 characters: a 36-character token.
        {"tqvid=0123456789ABCDEF0123456789ABCDEF0123Ben",
         PortalIdentity{"0123456789ABCDEF0123456789ABCDEF0123", "Ben"}},
        {"tqvid=0123456789abcd", PortalIdentity{"0123456789abcd", ""}},
        {"tqvid=0123456789abcd" + std::string(50, 'n'),
         PortalIdentity{"0123456789abcd", std::string(35, 'n')}},
        {"xtqvid=0123456789abcdAnna", std::nullopt},
        {"tqvidx=1", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseIdentityCookie(c.cookies, "tqvid"), c.expected) << c.cookies;
}

TEST(PortalIdentity, NameEscapesAreDecodedOnce) {
    EXPECT_EQ(decodeIdentityName("A%2BB%3D%28x%29"), "A+B=(x)");
    // An ampersand comes out doubled.
    EXPECT_EQ(decodeIdentityName("Tom%26Jerry"), "Tom&&Jerry");
    // Decoded characters are never decoded a second time.
    EXPECT_EQ(decodeIdentityName("a%2520b%2Bc+d"), "a%20b+c d");
    // A malformed escape, such as %ZZ or a % with only one hex digit left, is kept as written.
    EXPECT_EQ(decodeIdentityName("100%ZZ%4"), "100%ZZ%4");
    EXPECT_EQ(decodeIdentityName("%5C%7C%3A"), "\\|:");
}

namespace {

// dir is declared first so that the folder exists before settings is built from a path inside it.
struct ProfilesFixture {
    tolva::testing::TempFolder dir;
    Settings settings{dir / "tqc.pos"};
};

} // namespace

TEST(PortalIdentity, NewIdentityBecomesTheCurrentProfileInTheFirstFreeSlot) {
    ProfilesFixture f;
    ASSERT_TRUE(f.settings.writeProfileRecord({false, false, "old", "tok-old", "", "", ""}, 0).ok());
    // Writes slot 1's field without a profile record, so slot 1 still counts as free.
    ASSERT_TRUE(f.settings.writeField(41, "blue.dll", 1).ok()); // leftovers of a deleted profile
    f.settings.scanSlots();

    // Slot 0 holds "old", so the first free slot is 1. Settings field 3 then reads that slot
    // number.
    Adoption adoption = adoptIdentity(f.settings, PortalIdentity{"0123456789abcd", "Anna"});
    EXPECT_EQ(adoption.outcome, AdoptionOutcome::Adopted);
    EXPECT_EQ(adoption.slot, 1);
    EXPECT_EQ(f.settings.text(3), "1");
    // Slot 1's leftover value is not cleared: reads now go to the adopted slot's fields.
    EXPECT_EQ(f.settings.text(41), "blue.dll"); // the new profile's own fields are in use
    auto record = f.settings.readProfileRecord(1);
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->fromIdentity);
    EXPECT_EQ(record->userName, "Anna");
    EXPECT_EQ(record->identityToken, "0123456789abcd");

    // The same token a second time is recognised, and no new slot is taken.
    EXPECT_EQ(adoptIdentity(f.settings, PortalIdentity{"0123456789abcd", "Anna"}).outcome,
              AdoptionOutcome::AlreadyKnown);
    f.settings.scanSlots();
    // A new token with a name already in use is refused.
    EXPECT_EQ(adoptIdentity(f.settings, PortalIdentity{"zzzzzzzzzzzzzz", "Anna"}).outcome,
              AdoptionOutcome::NameTaken);
    EXPECT_EQ(adoptIdentity(f.settings, std::nullopt).outcome, AdoptionOutcome::NoIdentity);
}

TEST(PortalIdentity, EmptyNameIsUndefinedAndFullSlotsAskTheUser) {
    ProfilesFixture f;
    Adoption adoption = adoptIdentity(f.settings, PortalIdentity{"abcdefghijklmn", ""});
    ASSERT_EQ(adoption.outcome, AdoptionOutcome::Adopted);
    EXPECT_EQ(f.settings.readProfileRecord(adoption.slot)->userName, "Undefined");

    // Fills every slot from 1 upward, so the next adoption finds no free slot.
    for (int slot = 1; slot < kProfileSlotCount; ++slot)
        ASSERT_TRUE(
            f.settings.writeProfileRecord({false, false, "p" + std::to_string(slot), "t", "", "", ""}, slot)
                .ok());
    f.settings.scanSlots();
    EXPECT_EQ(adoptIdentity(f.settings, PortalIdentity{"nnnnnnnnnnnnnn", "New"}).outcome,
              AdoptionOutcome::ProfilesFull);
}

TEST(PanelPages, PointAtTheInstallationsPictures) {
    PanelPages pages = PanelPages::build("/opt/tolva/res");
    EXPECT_EQ(pages.blank, "about:<body bgcolor=#FFFFFF scroll=no></body>");
    EXPECT_EQ(
        pages.first,
        "about:<body leftmargin=0 topmargin=0 background=\"file:///opt/tolva/res/images/1.gif\"></body>");
    EXPECT_EQ(pages.second, pages.third);
    EXPECT_NE(pages.second.find("images/2.gif\"bgcolor=#DEDFDE scroll=no></body>"), std::string::npos);
}
