#include "web/MultiTarget.h"

#include <gtest/gtest.h>

namespace tolva::test {
namespace {

using P = MultiTargetPanel;

const MultiTargetPortal kPortal{"portal.example", "http://portal.example:8080/z1000/",
                                "http://portal.example:8080"};

TEST(MultiTarget, ReadsTheChainOfGroups) {
    struct Case {
        const char* url;
        std::vector<MultiTargetGroup> groups;
    };
    const Case cases[] = {
        // One group: a relative address lands below the portal's page base.
        {"http://portal.example/x.htm?@topright@@news.htm",
         {{P::Billboard, "", "http://portal.example:8080/z1000/news.htm"}}},
        // Three groups; servlet addresses start at the base address; absolute and script ones stay.
        {"http://portal.example/x?@topleft@side@http://other/a.htm@tickerwindow@@/z/servlet/t?x=1"
         "@advimain@main@javascript:go()",
         {{P::Side, "side", "http://other/a.htm"},
          {P::Ticker, "", "http://portal.example:8080/servlet/t?x=1"},
          {P::Content, "main", "javascript:go()"}}},
        // No "?": the "@" follows the first "_".
        {"http://portal.example/page_@advimain@@home.htm",
         {{P::Content, "", "http://portal.example:8080/z1000/home.htm"}}},
        // Unknown targets are skipped; the others still count.
        {"http://portal.example/?@nowhere@@a.htm@topright@@b.htm",
         {{P::Billboard, "", "http://portal.example:8080/z1000/b.htm"}}},
        // With a "?" the "_" before it does not count.
        {"http://portal.example/x_y?@topright@@a.htm",
         {{P::Billboard, "", "http://portal.example:8080/z1000/a.htm"}}},
        // A local file opens with Navigate2.
        {"http://portal.example/?@advimain@@C:\\docs\\a.htm", {{P::Content, "", "C:\\docs\\a.htm", true}}},
        // An empty address stays empty.
        {"http://portal.example/?@topright@@", {{P::Billboard, "", ""}}},
        // A link of only unknown targets is one, with nothing to route.
        {"http://portal.example/?@frame1@@a.htm", {}},
        // A chain that ends malformed keeps the groups before it.
        {"http://portal.example/?@topright@@a.htm@advimain",
         {{P::Billboard, "", "http://portal.example:8080/z1000/a.htm"}}},
    };
    for (const Case& c : cases) {
        auto groups = parseMultiTargetLink(c.url, kPortal);
        ASSERT_TRUE(groups) << c.url;
        EXPECT_EQ(*groups, c.groups) << c.url;
    }
}

TEST(MultiTarget, OrdinaryLinksAreNotRead) {
    const char* const links[] = {
        "http://elsewhere.example/x?@topright@@a.htm", // not the portal's host
        "http://portal.example/x?q=1@topright@@a.htm", // "@" not right after "?"
        "http://portal.example/x",                     // neither "?" nor "_"
        "http://portal.example/x?",                    // nothing after "?"
        "",
    };
    for (const char* link : links)
        EXPECT_FALSE(parseMultiTargetLink(link, kPortal)) << link;
    EXPECT_FALSE(parseMultiTargetLink("http://portal.example/?@topright@@a.htm", MultiTargetPortal{}));
}

} // namespace
} // namespace tolva::test
