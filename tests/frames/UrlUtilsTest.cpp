/*
 * Tests the address helpers behind the address bar and its history. They cover normalising and
 * checking typed addresses, splitting host from path, recognising file kinds and cached portal
 * pages, reading text after a marker, and clipboard limits. They also cover TypedAddressList,
 * which keeps typed addresses newest first, saves them to the registry and loads them back, and
 * completes typing. Most tests run tables whose rows carry the edge cases.
 */
#include "frames/UrlUtils.h"
#include "frames/TypedAddressList.h"

#include "platform/Clipboard.h"
#include "platform/MemoryRegistry.h"

#include <gtest/gtest.h>

using namespace tolva;

TEST(UrlUtils, NormaliseStorableAndDisplayForms) {
    struct Case {
        const char* text;
        const char* normalised;
        bool storable;
        const char* display;
    };
    const Case cases[] = {
        {"http://www.example.com/", "example.com", true, "http://www.example.com/"},
        {"www.example.com", "example.com", true, "http://www.example.com"},
        {"https://example.com/a/", "example.com/a", true, "https://example.com/a/"},
        {"://odd.com", "://odd.com", true, "://odd.com"},
        {"example.com//", "example.com/", true, "http://example.com//"},
        {"weather", "weather", false, "http://weather"},
        {"?weather.today", "?weather.today", false, "http://?weather.today"},
        {".com", ".com", false, "http://.com"},
        {"example.", "example.", false, "http://example."},
        {"", "", false, "http://"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(normaliseAddress(c.text), c.normalised) << c.text;
        EXPECT_EQ(isStorableAddress(c.text), c.storable) << c.text;
        EXPECT_EQ(withScheme(c.text), c.display) << c.text;
    }
}

TEST(UrlUtils, SplitHostPath) {
    struct Case {
        const char* text;
        HostPath expected;
    };
    const Case cases[] = {
        {"http://example.com/a/b", {"example.com", "a/b"}},
        {"https://example.com", {"example.com", ""}},
        {"ftp://example.com/x", {"ftp:", "/example.com/x"}},
        {"example.com/x", {"example.com", "x"}},
        {"example.com", {"", "example.com"}},
        {"/local/file", {"", "/local/file"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitHostPath(c.text), c.expected) << c.text;
}

TEST(UrlUtils, FileKindsAndPrefixes) {
    struct Case {
        const char* text;
        bool picture;
        bool shortcut;
        bool http;
        bool local;
    };
    // Picture extensions match case-sensitively and only at the end or before a query, while
    // ".url" matches in any case. startsWithHttp wants lower-case "http:", and isLocalAddress
    // takes a leading '/' or "file:" in any case.
    const Case cases[] = {
        {"photo.jpg", true, false, false, false},
        {"photo.JPG", false, false, false, false},
        {"http://a.b/img.png?x=1", true, false, true, false},
        {"archive.jpg.zip", false, false, false, false},
        {"Link.URL", false, true, false, false},
        {"/home/u/Links/site.url", false, true, false, true},
        {"FILE:///tmp/a.gif", true, false, false, true},
        {"HTTP://upper.case", false, false, false, false},
        {"http:/single", false, false, true, false},
        {"noextension", false, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isPictureFile(c.text), c.picture) << c.text;
        EXPECT_EQ(isShortcutFile(c.text), c.shortcut) << c.text;
        EXPECT_EQ(startsWithHttp(c.text), c.http) << c.text;
        EXPECT_EQ(isLocalAddress(c.text), c.local) << c.text;
    }
}

TEST(UrlUtils, CachedPageFilesLieInProtectedSubfolders) {
    struct Case {
        const char* path;
        bool cached;
    };
    // The path must run through "ehcac", then the given portal folder, then a sub-folder other
    // than search or private. Both slash kinds count.
    const Case cases[] = {
        {"/opt/tolva/ehcac/z1000/news/today.htm", true},
        {"C:\\tolva\\ehcac\\z1000\\news\\today.htm", true},
        {"/opt/tolva/ehcac/z1000.htm", false},          // not in a sub-folder
        {"/opt/tolva/ehcac/z1000/search/q.htm", false}, // search results are never protected
        {"/opt/tolva/ehcac/z1000/private/me.htm", false},
        {"/opt/tolva/ehcac/other/news/today.htm", false}, // another portal's folder
        {"/opt/tolva/cache/z1000/news/today.htm", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isCachedPageFile(c.path, "z1000"), c.cached) << c.path;
}

TEST(UrlUtils, TextAfterMarker) {
    // The value ends at the line break after the marker and is empty when the marker is absent.
    EXPECT_EQ(textAfterMarker("a=1\nmail=me@x.test\nz=2", "mail="), "me@x.test");
    EXPECT_EQ(textAfterMarker("timeout=30", "timeout="), "30");
    EXPECT_EQ(textAfterMarker("nothing here", "mail="), "");
}

TEST(TypedAddressList, SameAddressInAnotherFormAddsNothing) {
    TypedAddressList list;
    EXPECT_EQ(list.add("www.example.com"), "http://www.example.com");
    // All four count as the same address whatever their scheme, case or trailing slash, so none is
    // added again.
    for (const char* again :
         {"http://www.example.com/", "example.com", "HTTP://EXAMPLE.COM/", "https://example.com"})
        EXPECT_FALSE(list.add(again)) << again;
    // Not storable, so it is refused just like a duplicate.
    EXPECT_FALSE(list.add("weather"));
    // The page cache's addresses stand for portal pages and are never offered.
    EXPECT_FALSE(list.add("tolva-cache:///ehcac/z1000/tqpanel/back_default.html"));
    EXPECT_EQ(list.entries().size(), 1u);
}

TEST(TypedAddressList, TwentySixthAddressPushesOutTheOldest) {
    TypedAddressList list;
    // Each add succeeds because every address differs.
    for (int i = 1; i <= 26; ++i)
        ASSERT_TRUE(list.add("site" + std::to_string(i) + ".test"));
    ASSERT_EQ(list.entries().size(), 25u);
    // Newest first: site26 is at the front, and site1, the oldest, was pushed out by the 26th add.
    EXPECT_EQ(list.entries().front(), "http://site26.test");
    EXPECT_EQ(list.entries().back(), "http://site2.test");
}

TEST(TypedAddressList, RegistryRoundTripSkipsWhatDoesNotFitAndLeavesNoGaps) {
    platform::MemoryRegistry registry;
    TypedAddressList list;
    list.add("file-cache.test/skipped");
    list.add("example.com/" + std::string(600, 'x'));
    list.add("second.test");
    list.add("first.test");
    // Old values beyond the new list are removed.
    for (int i = 1; i <= 6; ++i)
        ASSERT_TRUE(registry
                        .setValue(platform::RootKey::CurrentUser, TypedAddressList::kRegistryKey,
                                  "url" + std::to_string(i), platform::RegistryValue::string("old"))
                        .ok());
    // Entries starting with the given address are skipped, as is the 600-character one that does
    // not fit. Only two values are left, so none of the six older ones lingers.
    list.saveToRegistry(registry, "http://file-cache.test");
    EXPECT_EQ(registry.valueNames(platform::RootKey::CurrentUser, TypedAddressList::kRegistryKey).size(), 2u);

    TypedAddressList loaded;
    loaded.fillFromRegistry(registry);
    // Loading keeps the saved order, newest first.
    EXPECT_EQ(loaded.entries(), (std::vector<std::string>{"http://first.test", "http://second.test"}));

    // An entry too long for the load buffer is skipped, not cut.
    ASSERT_TRUE(registry
                    .setValue(platform::RootKey::CurrentUser, TypedAddressList::kRegistryKey, "url2",
                              platform::RegistryValue::string("http://" + std::string(300, 'y') + ".test"))
                    .ok());
    // Reloading replaces the list rather than adding to it, and the overlong url2 is left out.
    loaded.fillFromRegistry(registry);
    EXPECT_EQ(loaded.entries(), (std::vector<std::string>{"http://first.test"}));
}

TEST(TypedAddressList, CompletionSkipsSchemeAndWwwAndSelectsTheRest) {
    const std::vector<std::string> entries = {"http://www.news.test/", "http://www.example.com/",
                                              "http://docs.test/"};
    struct Case {
        const char* typed;
        std::optional<Completion> expected;
    };
    const Case cases[] = {
        {"www.exa", Completion{"www.example.com/", 7, 16}},
        {"EXA", Completion{"EXAmple.com/", 3, 12}},
        {"http://www.d", Completion{"http://www.docs.test/", 12, 21}},
        {"www.", std::nullopt}, // nothing typed beyond the prefix
        {"http://", std::nullopt},
        {"zzz", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(completeTyping(c.typed, entries), c.expected) << c.typed;
}

namespace {
struct MemoryClipboard : platform::Clipboard {
    // An empty optional stands for a clipboard without text.
    std::optional<std::string> content;
    std::optional<std::string> text() override { return content; }
    void setText(std::string_view text) override { content = std::string(text); }
};
} // namespace

// Text shorter than 1000 characters is taken. 999 passes, while 1000 gives nothing, as does an
// empty clipboard.
TEST(UrlUtils, ClipboardTextIsTakenOnlyWhenShort) {
    MemoryClipboard clipboard;
    EXPECT_EQ(readClipboardText(clipboard), std::nullopt);
    writeClipboardText(clipboard, "http://example.com/");
    EXPECT_EQ(readClipboardText(clipboard), "http://example.com/");
    writeClipboardText(clipboard, std::string(999, 'x'));
    EXPECT_TRUE(readClipboardText(clipboard));
    writeClipboardText(clipboard, std::string(1000, 'x'));
    EXPECT_EQ(readClipboardText(clipboard), std::nullopt);
}
