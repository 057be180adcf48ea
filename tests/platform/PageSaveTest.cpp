/*
 * Tests two save helpers. pageSaveFormat picks a web archive for markup types and raw bytes for
 * anything else. suggestedSaveName proposes a file name from the chosen format, the page title and
 * the address.
 */
#include "platform/PageSave.h"

#include <gtest/gtest.h>

namespace tolva::platform {
namespace {

TEST(PageSave, MarkupIsArchivedAndEverythingElseKeptAsSent) {
    struct Case {
        const char* mime;
        PageSaveFormat expected;
    };
    // Matching ignores letter case and any parameters after the semicolon, and an empty type
    // counts as markup. SVG is XML, but it is still saved raw.
    const Case cases[] = {
        {"text/html", PageSaveFormat::WebArchive},
        {"TEXT/HTML; charset=utf-8", PageSaveFormat::WebArchive},
        {"application/xhtml+xml", PageSaveFormat::WebArchive},
        {"", PageSaveFormat::WebArchive}, // a page the program made itself
        {"image/png", PageSaveFormat::RawData},
        {"text/plain", PageSaveFormat::RawData},
        {"application/pdf", PageSaveFormat::RawData},
        {"image/svg+xml", PageSaveFormat::RawData},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pageSaveFormat(c.mime), c.expected) << c.mime;
}

TEST(PageSave, ProposedNamesComeFromTheAddressOrTitleAndAreSafe) {
    struct Case {
        PageSaveFormat format;
        const char* title;
        const char* url;
        const char* expected;
    };
    // Archives take the title plus ".mht", or "page" when the title is empty, and slashes in the
    // title become hyphens. Raw data takes the last path segment, percent-decoded, without query
    // or fragment, and uses the title when the address has no path. The last row shows that
    // decoding comes before the name is made safe, so an encoded "../" climbs no folders.
    const Case cases[] = {
        {PageSaveFormat::WebArchive, "Portal home", "http://h/tolvamain.htm", "Portal home.mht"},
        {PageSaveFormat::WebArchive, "", "http://h/", "page.mht"},
        {PageSaveFormat::WebArchive, "a/b: ../x", "http://h/", "a-b: ..-x.mht"},
        {PageSaveFormat::RawData, "logo.png (64x64)", "http://h/img/logo.png?v=2#top", "logo.png"},
        {PageSaveFormat::RawData, "notes", "file:///home/u/My%20notes.txt", "My notes.txt"},
        {PageSaveFormat::RawData, "host only", "http://h", "host only"},
        {PageSaveFormat::RawData, "x", "http://h/%2e%2e%2fetc%2fpasswd", "passwd"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(suggestedSaveName(c.format, c.title, c.url), c.expected) << c.url;
}

} // namespace
} // namespace tolva::platform
