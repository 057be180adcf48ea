/*
 * Tests that parseHeaderLines splits text into name/value pairs, one per line. Lines may end in CR
 * LF or a lone LF, and the last line needs no ending.
 */
#include "platform/HeaderLines.h"

#include <gtest/gtest.h>

using tolva::platform::HeaderLine;
using tolva::platform::parseHeaderLines;

TEST(HeaderLines, EachNameValueLineBecomesOneHeaderAndAnythingElseIsPassedOver) {
    struct Case {
        const char* name;
        std::string_view text;
        std::vector<HeaderLine> expected;
    };
    // Spaces after the colon are dropped, but spaces after the value are kept. Only the first
    // colon splits, so a port in a URL stays in the value. Lines with no colon, an empty name, a
    // space or tab in the name, or a bare CR inside them are skipped, and later lines still parse.
    const Case cases[] = {
        {"nothing", "", {}},
        {"CR LF lines, value spaces dropped",
         "Content-type: application/x-www-form-urlencoded\r\nContent-length: 12\r\n\r\n",
         {{"Content-type", "application/x-www-form-urlencoded"}, {"Content-length", "12"}}},
        {"lone LF and no end", "A: 1\nB:2", {{"A", "1"}, {"B", "2"}}},
        {"colon inside the value",
         "Referer: http://example.test:81/",
         {{"Referer", "http://example.test:81/"}}},
        {"empty value", "X-Empty:   \r\n", {{"X-Empty", ""}}},
        {"spaces after the value kept", "X: a b \r\n", {{"X", "a b "}}},
        {"no colon", "just text\r\nY: 1", {{"Y", "1"}}},
        {"nothing before the colon", ": orphan\r\nY: 1", {{"Y", "1"}}},
        {"space in the name", "Bad Name: x\r\n\tFolded: x\r\nY: 1", {{"Y", "1"}}},
        {"CR inside a line", "A: 1\rB: 2\r\nY: 1", {{"Y", "1"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseHeaderLines(c.text), c.expected) << c.name;
}
