// The platform-free rules of the portal wire: which values may go into form data, how a reply's
// envelope is read, what a failed reply reports.
#include "PortalTestSupport.h"
#include "portal/IsPortalText.h"
#include "portal/PortalReply.h"

#include <gtest/gtest.h>

namespace tolva {
namespace {

// Empty text passes, as do letters, digits, '.', '-', '_' and '@'. Spaces, '&', '=', '%',
// non-ASCII bytes and an embedded NUL are each refused.
TEST(IsPortalText, AcceptsOnlyLettersDigitsAndFewMarks) {
    struct Case {
        std::string_view text;
        bool accepted;
    } cases[] = {
        {"", true},
        {"john.doe-99_x@mail.example", true},
        {"ABCxyz0189", true},
        {"john doe", false},
        {"a&b", false},
        {"a=b", false},
        {"50%", false},
        {"caf\xc3\xa9", false},
        {std::string_view("a\0b", 3), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPortalText(c.text), c.accepted) << c.text;
}

// A number after OK gives the length of the first section within the body. A length beyond the
// reply puts sectionEnd at the end, and a negative one is ignored. With no newline the body starts
// three bytes in, as after "OK\n".
TEST(PortalReply, LocatesBodyAndSecondSection) {
    struct Case {
        std::string_view reply;
        std::string_view body;
        std::string_view secondSection;
    } cases[] = {
        {"OK\nabc", "abc", "abc"},
        {"OK5\nhelloworld", "helloworld", "world"},
        {"OK0\nxyz", "xyz", "xyz"},
        {"OK\n", "", ""},
        // Hostile or truncated envelopes stay within the reply.
        {"OK", "", ""},
        {"OK99\nabc", "abc", ""},
        {"OK-5\nabc", "abc", "abc"},
        {"OK9999999\nab", "ab", ""},
        {"OKnoline-at-all", "oline-at-all", "oline-at-all"},
    };
    for (const auto& c : cases) {
        PortalReply parts = PortalReply::locate(c.reply);
        EXPECT_EQ(c.reply.substr(parts.bodyOffset), c.body) << c.reply;
        EXPECT_EQ(c.reply.substr(parts.sectionEnd), c.secondSection) << c.reply;
    }
}

TEST(PortalReply, PrefixOfOkMayStillBecomeOk) {
    EXPECT_TRUE(PortalReply::mayBeOk(""));
    EXPECT_TRUE(PortalReply::mayBeOk("O"));
    EXPECT_TRUE(PortalReply::mayBeOk("OK..."));
    EXPECT_FALSE(PortalReply::mayBeOk("E"));
    // Matching is case-sensitive, and "O" may still become OK but is not OK yet.
    EXPECT_FALSE(PortalReply::mayBeOk("ok"));
    EXPECT_FALSE(PortalReply::isOk("O"));
}

// Text after "ER" comes back as it stands and ends at a NUL. An ORA error in either case becomes
// string 5204 with its number and ").". Too short a reply gives "No data available.", and other
// replies lose their first two bytes, as "<html>" gives "tml>".
TEST(PortalReply, FailureTextOfReplyThatIsNotOk) {
    test::NumberedStrings strings;
    struct Case {
        std::string_view reply;
        std::string_view text;
    } cases[] = {
        {"ERInvalid Id", "Invalid Id"},
        {"ERno entries found", "no entries found"},
        {"ERora-01017: invalid username", "<5204>01017)."},
        {"EXORA-00942", "<5204>00942)."},
        {"ERora-1", "<5204>1)."},
        {"", "No data available."},
        {"E", "No data available."},
        {"<html>", "tml>"},
        {std::string_view("ERbad\0hidden", 12), "bad"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PortalReply::failureText(c.reply, strings), c.text) << c.reply;
}

} // namespace
} // namespace tolva
