// The bookmark file reader on its own: what it makes of well-formed files and
// of tag soup, and that no input makes it fail or take long.

#include "BookmarkHtml.h"
#include "FormData.h"

#include <gtest/gtest.h>

#include <string>

namespace tolva::server {
namespace {

// The entries in one line each: "F name" or "L name url", indented by depth.
std::string outline(const BookmarkFile& file) {
    // depth[i] holds the level of entry i. It is filled in order, so a parent must come before its
    // children, or the lookup leaves the vector.
    std::string text;
    std::vector<int> depth;
    for (const TreeEntry& entry : file.entries) {
        // For example, a folder with parent -1 sits at level 0, and a link whose parent is that
        // folder gets level 1, which is two spaces of indent.
        int level = entry.parent < 0 ? 0 : depth[static_cast<std::size_t>(entry.parent)] + 1;
        depth.push_back(level);
        text += std::string(static_cast<std::size_t>(level) * 2, ' ');
        text += entry.isCategory ? "F " + entry.name : "L " + entry.name + " " + entry.url;
        text += "\n";
    }
    return text;
}

// what names the case in failure messages; outline is the expected text of outline().
struct Case {
    const char* what;
    std::string html;
    std::string outline;
};

// Every case must parse with an empty problem. Comments are skipped, entities are decoded while
// unknown ones stay as text, empty or missing addresses give no entry, inner tags and line breaks
// inside a name collapse to single spaces, and stray or unclosed tags are tolerated.
TEST(BookmarkFile, ReadsFoldersAndLinksAsABrowserWould) {
    const Case cases[] = {
        {"an exported file",
         "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<!-- <A HREF=\"http://comment.example/\">no</A> -->\n"
         "<TITLE>Bookmarks</TITLE><H1>Bookmarks</H1>\n<DL><p>\n"
         "  <DT><H3 ADD_DATE=\"1\">Work &amp; play</H3>\n  <DL><p>\n"
         "    <DT><A HREF=\"http://example.org/?a=1&amp;b=2\" ADD_DATE=\"1\">Example</A>\n"
         "  </DL><p>\n  <DT><a href='http://top.example/'>Top</a>\n</DL><p>\n",
         "F Work & play\n  L Example http://example.org/?a=1&b=2\nL Top http://top.example/\n"},
        {"unquoted address, blanks around =", "<A href = http://u.example/x>U</A>",
         "L U http://u.example/x\n"},
        {"> inside a quoted address", "<A HREF=\"http://q.example/?x=>\">Q</A>",
         "L Q http://q.example/?x=>\n"},
        {"first HREF counts", "<A HREF=\"http://1.example/\" href=\"http://2.example/\">A</A>",
         "L A http://1.example/\n"},
        {"no address, empty address", "<A>none</A><A HREF=\"\">empty</A><A NAME=x>named</A>", ""},
        {"tags inside a name", "<A HREF=\"http://b.example/\"><b>Bold</b> <i>and</i>\n  more</A>",
         "L Bold and more http://b.example/\n"},
        {"entities", "<A HREF=\"http://e.example/\">&lt;&#233;&#xE9;&nbsp;&bogus; &#0; &amp</A>",
         "L <\xC3\xA9\xC3\xA9\xC2\xA0&bogus; &#0; &amp http://e.example/\n"},
        {"unclosed link ends at the next",
         "<A HREF=\"http://1.example/\">One<A HREF=\"http://2.example/\">Two",
         "L One http://1.example/\nL Two http://2.example/\n"},
        {"unclosed title opens its list",
         "<DL><DT><H3>Folder<DL><DT><A HREF=\"http://f.example/\">In</A></DL></DL>",
         "F Folder\n  L In http://f.example/\n"},
        {"stray closing lists", "</DL></DL><DT><A HREF=\"http://x.example/\">X</A>",
         "L X http://x.example/\n"},
        {"a list without a title stays in its level", "<DL><DL><A HREF=\"http://d.example/\">D</A></DL></DL>",
         "L D http://d.example/\n"},
        {"a lone < is text", "<A HREF=\"http://l.example/\">1 < 2 <3</A>", "L 1 < 2 <3 http://l.example/\n"},
        {"bytes that are not text",
         std::string("<A HREF=\"http://n.example/\xFF\">a\xC3\x28") + '\0' + "b</A>",
         "L a\xEF\xBF\xBD(b http://n.example/%FF\n"},
        {"unterminated tag ends the file", "<A HREF=\"http://x.example/\">X</A><A HREF=\"no end",
         "L X http://x.example/\n"},
        {"unterminated comment ends the file",
         "<A HREF=\"http://x.example/\">X</A><!-- <A HREF=\"http://y/\">", "L X http://x.example/\n"},
    };
    // Each case is parsed on its own, so no state carries from one to the next.
    for (const Case& c : cases) {
        BookmarkFile file = parseBookmarkFile(c.html);
        EXPECT_EQ(file.problem, "") << c.what;
        EXPECT_EQ(outline(file), c.outline) << c.what;
    }
}

// Forty nested folders plus one link give 41 entries.
TEST(BookmarkFile, KeepsWithinItsLimits) {
    std::string deep;
    for (int i = 0; i < 40; ++i)
        deep += "<DT><H3>L" + std::to_string(i) + "</H3><DL><p>";
    BookmarkFile nested = parseBookmarkFile(deep + "<A HREF=\"http://deep.example/\">Deep</A>");
    ASSERT_EQ(nested.entries.size(), 41u);
    // Levels past the deepest allowed one are flattened into it.
    EXPECT_EQ(nested.entries[32].parent, 31);
    // Entry 32 still nests under entry 31 as usual. Entries 33 to 40, the deeper folders and the
    // link, all hang from entry 31 as well, so nothing goes below level 32.
    EXPECT_EQ(nested.entries[33].parent, 31);
    EXPECT_EQ(nested.entries[40].parent, 31);

    std::string many;
    // Ten links past the limit are dropped without any problem text, unlike the tag limit below.
    for (int i = 0; i < kMaxImportedEntries + 10; ++i)
        many += "<DT><A HREF=\"http://m.example/\">M</A>\n";
    BookmarkFile taken = parseBookmarkFile(many);
    EXPECT_EQ(taken.problem, "");
    EXPECT_EQ(taken.entries.size(), static_cast<std::size_t>(kMaxImportedEntries));

    // There are 150 letters and 30 stray bytes. If each stray byte became a three-byte
    // replacement, as in the "bytes that are not text" case, the name would be 240 bytes, so the
    // 200-byte cap must also hold after replacement.
    BookmarkFile longName = parseBookmarkFile("<A HREF=\"http://n.example/\">" + std::string(150, 'a') +
                                              std::string(30, '\xE2') + "</A>");
    ASSERT_EQ(longName.entries.size(), 1u);
    EXPECT_LE(longName.entries[0].name.size(), 200u);

    // An address of over 2000 characters drops the whole link rather than cutting it short.
    EXPECT_TRUE(parseBookmarkFile("<A HREF=\"http://l.example/" + std::string(2001, 'x') + "\">L</A>")
                    .entries.empty());
}

// One tag more than kMaxBookmarkTags gives the problem text and no entries at all, even though
// "<A>" alone makes no entry.
TEST(BookmarkFile, RefusesMoreTagsThanItReads) {
    std::string tags;
    for (int i = 0; i <= kMaxBookmarkTags; ++i)
        tags += "<A>";
    BookmarkFile file = parseBookmarkFile(tags);
    EXPECT_EQ(file.problem, "The bookmark file has more than 100000 tags");
    EXPECT_TRUE(file.entries.empty());
}

// Inputs that once cost time in proportion to the square of their size; each
// is 2 MB, the largest file the server takes, and must be read in one pass.
TEST(BookmarkFile, HostileInputsAreReadInOnePass) {
    // 2u << 20 is 2,097,152 bytes.
    const std::size_t size = 2u << 20;
    std::string attributes = "<A";
    // Each attribute name holds the current length, so the names never repeat, and the loop stops
    // at the first length of size or more.
    while (attributes.size() < size)
        attributes += " a" + std::to_string(attributes.size()) + "=1";
    std::string ampersands = "<A HREF=\"http://a.example/\">" + std::string(size, '&');
    std::string quotes = "<A HREF=\"" + std::string(size, 'q');
    std::string openers(size, '<');
    std::string text = "<A HREF=\"http://t.example/\">" + std::string(size, 't') + "</A>";
    std::string dashes = "<!--" + std::string(size, '-');
    // The entry check is loose. The test mainly needs each call to return within the run's time.
    for (const std::string* html : {&attributes, &ampersands, &quotes, &openers, &text, &dashes}) {
        BookmarkFile file = parseBookmarkFile(*html);
        EXPECT_LE(file.entries.size(), 1u);
    }
}

// The last entry names parent 7, which does not exist. The comparison expects it to vanish after
// the write and the read.
TEST(BookmarkFile, WritesWhatItReads) {
    std::vector<TreeEntry> tree = {
        {-1, true, "A & B", {}},
        {0, false, "<Link>", "http://x.example/?a=1&b=\"2\""},
        {0, true, "Inner", {}},
        {2, false, "Deep", "http://deep.example/"},
        {-1, false, "Top", "http://top.example/"},
        {7, false, "Broken parent", "http://nowhere.example/"},
    };
    BookmarkFile read = parseBookmarkFile(writeBookmarkFile(tree));
    tree.pop_back();
    // Names and addresses holding &, < and quotes must come back unchanged, so the writer has to
    // escape them.
    EXPECT_EQ(outline(read), outline(BookmarkFile{tree, {}}));
}

TEST(FormData, SplitsAtFieldNamesAndTellsText) {
    // The url value keeps its own "&b=2", because the split happens only before a recognised field
    // name such as d. The value of d is percent-decoded.
    FormData form = FormData::parse("e=urlu&f=i&url=http://x.example/?a=1&b=2&d=Caf%C3%A9&t=N");
    EXPECT_EQ(form.value("url"), "http://x.example/?a=1&b=2");
    EXPECT_EQ(form.value("d"), "Caf\xC3\xA9");
    EXPECT_TRUE(form.isText());
    // Each input holds, in a value or a name, a NUL or bytes that are not valid UTF-8, so isText()
    // is false.
    for (const char* bad : {"d=%00", "d=%FF", "\xFF=1", "d=%ED%A0%80", "d=%F0%82%82%AC"})
        EXPECT_FALSE(FormData::parse(bad).isText()) << bad;
}

} // namespace
} // namespace tolva::server
