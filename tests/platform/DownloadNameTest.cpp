/*
 * Checks the two download-naming helpers with tables of inputs and expected results.
 * safeDownloadName turns a suggested name into a single file name that can be created.
 * freeDownloadName takes a predicate that says whether a name is taken and picks the first free
 * numbered variant. Each failing row streams its input into the message, so the row can be found.
 */
#include "platform/DownloadName.h"

#include <gtest/gtest.h>

#include <set>

namespace tolva::platform {
namespace {

TEST(DownloadName, SuggestedNamesAreMadeSafeToCreate) {
    struct Case {
        std::string suggested;
        std::string expected;
    };
    // The rows show the rules. Only the last path component survives, whichever slash it uses.
    // Leading dots and spaces go, control characters are dropped, and trailing dots and spaces are
    // trimmed. A result that ends up empty becomes "download". Non-ASCII letters pass through
    // unchanged.
    const Case cases[] = {
        {"report.pdf", "report.pdf"},
        {"../../.bashrc", "bashrc"},
        {"/etc/passwd", "passwd"},
        {"C:\\Windows\\evil.exe", "evil.exe"},
        {"..", "download"},
        {".", "download"},
        {"", "download"},
        {"dir/", "download"},
        {"a\nb\r\x01\x7f.txt", "ab.txt"},
        {"  .hidden  ", "hidden"},
        {"name. . ", "name"},
        {"Résumé ünïcode.txt", "Résumé ünïcode.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(safeDownloadName(c.suggested), c.expected) << c.suggested;
}

TEST(DownloadName, LongNamesKeepTheirExtensionAndWholeCharacters) {
    std::string stem;
    for (int i = 0; i < 200; ++i)
        stem += "é"; // two bytes each
    // The 200 two-byte characters make a 400-byte stem, so the name must shrink to at most 240
    // bytes. The ending check shows that both parts of ".tar.gz" are kept and that the cut falls
    // between characters, not inside one.
    std::string name = safeDownloadName(stem + ".tar.gz");
    EXPECT_LE(name.size(), 240u);
    EXPECT_TRUE(name.ends_with("é.tar.gz")) << name;
}

TEST(DownloadName, TakenNamesGetTheFirstFreeNumber) {
    struct Case {
        std::set<std::string> taken;
        std::string name;
        std::string expected;
    };
    // The number goes before the whole extension, so "archive.tar.gz" becomes "archive
    // (1).tar.gz". A name with no extension, or one that only starts with a dot, gets the number
    // at its end.
    const Case cases[] = {
        {{}, "file.zip", "file.zip"},
        {{"file.zip"}, "file.zip", "file (1).zip"},
        {{"file.zip", "file (1).zip"}, "file.zip", "file (2).zip"},
        {{"archive.tar.gz"}, "archive.tar.gz", "archive (1).tar.gz"},
        {{"README"}, "README", "README (1)"},
        {{".profile"}, ".profile", ".profile (1)"},
    };
    for (const Case& c : cases) {
        // The lambda captures the current row by reference, so each freeDownloadName call sees
        // only that row's taken set.
        auto taken = [&](const std::string& n) {
            return c.taken.contains(n);
        };
        EXPECT_EQ(freeDownloadName(c.name, taken), c.expected) << c.name;
    }
}

} // namespace
} // namespace tolva::platform
