/*
 * Tests ExternalObject on four points. externalDispatchId maps a member name to a dispatch id by
 * trying its tests in a fixed order. parseExternalCall splits posted call text at "\x1f" into a
 * member and its arguments, and refuses some inputs. exposedTo limits the object to the portal's
 * origin and the cache scheme. The fixture then checks the scripts that install, setCurrentUrl and
 * setCurrentTitle put into the control, and the callbacks onExternalCall fires.
 */
#include "web/ExternalObject.h"
#include "WebTestSupport.h"
#include "ids/ExternalDispatch.h"
#include "web/CWebBrowser.h"

#include <gtest/gtest.h>

namespace tolva::test {
namespace {

namespace id = external_dispatch;

// The order of the tests decides overlaps. The first-two-characters product tag test wins over
// GetURL. "contains GetTitle" is tried before the "Im" prefix, and "Im" is tried before
// AddFavorite. All comparisons keep letter case.
TEST(ExternalObject, NamesAreMatchedByTheirTestsInOrder) {
    struct Case {
        const char* name;
        int dispatchId;
    };
    const Case cases[] = {
        {"riredizuvoro", id::kProductTag},
        {"ri", id::kProductTag},       // only the first two characters count
        {"riGetURL", id::kProductTag}, // the tag's test comes first
        {"r", id::kUnknown},
        {"Ri", id::kUnknown}, // the comparison keeps letter case
        {"GetURL", id::kGetUrl},
        {"xxGetURLxx", id::kGetUrl}, // anywhere in the name
        {"geturl", id::kUnknown},
        {"GetTitle", id::kGetTitle},
        {"ImGetTitle", id::kGetTitle}, // "contains" GetTitle is tried before "Im"
        {"Importexportfavorites", id::kImportExport},
        {"Im", id::kImportExport},
        {"AddFavorite", id::kAddFavorite},
        {"ImAddFavorite", id::kImportExport},
        {"window", id::kUnknown},
        {"", id::kUnknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(externalDispatchId(c.name), c.dispatchId) << '"' << c.name << '"';
}

// "\x1f" separates the member name from each argument. The refused rows are empty text, an unknown
// member, three arguments to AddFavorite, and a 70000-character argument.
TEST(ExternalObject, PostedCallsAreReadOrRefused) {
    auto call = parseExternalCall("AddFavorite\x1fNews\x1fhttp://news.test/");
    ASSERT_TRUE(call);
    EXPECT_EQ(call->dispatchId, id::kAddFavorite);
    EXPECT_EQ(call->arguments, (std::vector<std::string>{"News", "http://news.test/"}));
    auto noArguments = parseExternalCall("Importexportfavorites");
    ASSERT_TRUE(noArguments);
    EXPECT_TRUE(noArguments->arguments.empty());

    const std::string refused[] = {
        "",
        "alert\x1fx", // an unknown member
        "AddFavorite\x1f"
        "a\x1f"
        "b\x1f"
        "c",                                         // more arguments than any member takes
        "AddFavorite\x1f" + std::string(70000, 'x'), // longer than any call
    };
    for (const std::string& text : refused)
        EXPECT_FALSE(parseExternalCall(text)) << text.substr(0, 40);
}

// The origin check compares scheme, host and port. The host ignores letter case ("Portal" against
// "portal") and the path is ignored. The cache scheme also ignores case but must be followed
// directly by ":". A portal address inside another site's query does not count.
TEST(ExternalObject, OnlyThePortalsOriginAndTheCacheSchemeGetIt) {
    ExternalObject external("http://Portal.test:8080/z1000/", "tolva-cache");
    struct Case {
        const char* url;
        bool exposed;
    };
    const Case cases[] = {
        {"http://portal.test:8080/z1000/tolvamain.htm", true},
        {"http://portal.test:8080/pages/other.htm", true}, // same origin, another path
        {"tolva-cache:///z1000/tqpanel/back.html", true},
        {"TOLVA-CACHE:x", true},
        {"http://portal.test:8081/z1000/", false},  // another port
        {"https://portal.test:8080/z1000/", false}, // another scheme
        {"http://portal.test.evil:8080/z1000/", false},
        {"http://evil.test/?http://portal.test:8080/z1000/", false},
        {"tolva-cachex:y", false},
        {"about:blank", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(external.exposedTo(c.url), c.exposed) << c.url;
}

// The page URL is on the portal's origin, so calls and scripts reach it. The first callback counts
// added favourites, and the second records each import flag and address.
class ExternalObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(browser.Create(factory, host, {0, 0, 100, 100}, 100, events));
        control().pageUrl = "http://portal.test/z1000/a.htm";
    }
    FakeBrowserControl& control() { return *factory.controls.back(); }

    FakeBrowserFactory factory;
    FakeChildWindow host;
    RecordingEvents events;
    CWebBrowser browser;
    int added = 0;
    std::vector<std::pair<bool, std::string>> imports;
    ExternalObject external{"http://portal.test/z1000/",
                            "tolva-cache",
                            {[this] { ++added; },
                             [this](bool import, const std::string& address) {
                                 imports.push_back({import, address});
                             }}};
};

// The quote in the URL must be escaped as \" inside the string literal, and "</script>" from the
// title must not appear in the script.
TEST_F(ExternalObjectTest, PagesKeepCopiesOfTheAddressAndTitle) {
    external.install(browser);
    ASSERT_EQ(control().userScripts.size(), 1u);
    EXPECT_NE(control().userScripts[0].find("http://portal.test"), std::string::npos);
    external.setCurrentUrl("http://x.test/\"quoted\"");
    external.setCurrentTitle("Title </script>");
    // The copy is set at each document's start and in the current page at once.
    const std::string& script = control().documentScripts.begin()->second;
    EXPECT_NE(script.find(R"("http://x.test/\"quoted\"")"), std::string::npos) << script;
    EXPECT_EQ(script.find("</script>"), std::string::npos) << script;
    EXPECT_EQ(control().scriptsRun.back(), script);
    // A page of another origin is not told.
    control().pageUrl = "http://evil.test/";
    const size_t run = control().scriptsRun.size();
    external.setCurrentTitle("Next");
    EXPECT_EQ(control().scriptsRun.size(), run);
    // After forget, later titles no longer reach the document-start script.
    external.forget(browser);
    external.setCurrentTitle("After");
    EXPECT_EQ(control().documentScripts.begin()->second.find("After"), std::string::npos);
}

TEST_F(ExternalObjectTest, CallsActOnlyForThePortalsPages) {
    // The empty field between the two separators is an empty title.
    external.onExternalCall(browser, "AddFavorite\x1f\x1fhttp://news.test/");
    EXPECT_EQ(added, 1);
    // A favourite without a title is known by its address.
    EXPECT_EQ(external.favouriteTitle(), "http://news.test/");
    // The import flag arrives as the text "true" or "false" and reaches the callback as a bool.
    external.onExternalCall(browser, "Importexportfavorites\x1ftrue\x1fhttp://portal.test/servlet/fav");
    external.onExternalCall(browser, "Importexportfavorites\x1f"
                                     "false\x1f"
                                     "bookmarks.html");
    EXPECT_EQ(imports, (std::vector<std::pair<bool, std::string>>{{true, "http://portal.test/servlet/fav"},
                                                                  {false, "bookmarks.html"}}));

    // Calls from another origin do nothing: the count stays 1 and the stored favourite address is
    // unchanged.
    control().pageUrl = "http://evil.test/";
    external.onExternalCall(browser, "AddFavorite\x1fx\x1fhttp://evil.test/");
    EXPECT_EQ(added, 1);
    EXPECT_EQ(external.favouriteUrl(), "http://news.test/");
}

} // namespace
} // namespace tolva::test
