/*
 * Tests parsePageWindowRequest, which reads text posted by a page. The text becomes a move or
 * resize with two integers, or a close request. Any text that does not match the form exactly
 * gives nothing.
 */
#include "platform/PageWindowRequest.h"

#include <gtest/gtest.h>

using namespace tolva::platform;

TEST(PageWindowRequest, PostedCallsBecomeRequestsAndOtherTextsNothing) {
    using Kind = WindowChangeRequest::Kind;
    struct Case {
        std::string_view text;
        std::optional<PageWindowRequest> expected;
    };
    // The accepted form is a case-sensitive command name, one space, then two signed decimal
    // integers that fit an int, separated by one space; -2147483648 is the lowest such value.
    // "close" needs the space after its name, but its numbers are optional. Doubled or missing
    // separators, extra numbers, fractions, a leading plus, overflow and unknown commands are all
    // rejected.
    const Case cases[] = {
        {"moveTo 100 200", WindowChangeRequest{Kind::MoveTo, 100, 200}},
        {"moveBy -5 0", WindowChangeRequest{Kind::MoveBy, -5, 0}},
        {"resizeTo 640 480", WindowChangeRequest{Kind::ResizeTo, 640, 480}},
        {"resizeBy 0 -2147483648", WindowChangeRequest{Kind::ResizeBy, 0, -2147483648}},
        {"close 0 0", WindowCloseRequest{}},
        {"close ", WindowCloseRequest{}},
        // Malformed: each must give nothing.
        {"", std::nullopt},
        {"close", std::nullopt},
        {"moveTo", std::nullopt},
        {"moveTo 1", std::nullopt},
        {"moveTo 1 ", std::nullopt},
        {"moveTo 1  2", std::nullopt},
        {"moveTo 1 2 3", std::nullopt},
        {"moveTo 1.5 2", std::nullopt},
        {"moveTo +1 2", std::nullopt},
        {"moveTo 99999999999 2", std::nullopt},
        {"MoveTo 1 2", std::nullopt},
        {"scrollTo 1 2", std::nullopt},
        {"moveTo x y", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parsePageWindowRequest(c.text), c.expected) << c.text;
}
