// Reading the desktop's application entries: the Exec line's quoting and field codes, and the
// files that must fail cleanly. (Finding the handler among installed entries is tested with the
// messenger launch that uses it.)
#include "platform/DesktopEntry.h"

#include <gtest/gtest.h>

using namespace tolva;
using Words = std::vector<std::string>;

// The rows show the Exec rules. Blanks split words, and field codes such as %u and %F are removed
// even inside a word. Double quotes keep blanks and take a backslash before '"', '$', '\' or '`'.
// "%%" gives '%', and "" yields an empty word.
TEST(DesktopEntry, ExecLineWordsQuotesAndFieldCodes) {
    const std::pair<const char*, Words> cases[] = {
        {"pidgin", {"pidgin"}},
        {"  pidgin   --nologin  ", {"pidgin", "--nologin"}},
        {"pidgin %u", {"pidgin"}},
        {"im --uri=%u -f %F %i %c %k", {"im", "--uri=", "-f"}},
        {"\"/opt/My IM/im\" --x", {"/opt/My IM/im", "--x"}},
        {R"(sh -c "echo \"hi\" \$HOME \\ \`")", {"sh", "-c", "echo \"hi\" $HOME \\ `"}},
        {"im 100%% \"50%%\"", {"im", "100%", "50%"}},
        {"im \"\"", {"im", ""}},
    };
    for (const auto& [line, words] : cases) {
        auto split = platform::splitExecLine(line);
        // A failed split stops the row and prints its error text.
        ASSERT_TRUE(split.ok()) << line << ": " << split.error();
        EXPECT_EQ(*split, words) << line;
    }
}

TEST(DesktopEntry, MalformedExecLinesFail) {
    // Each fails for its own reason: no program, a field code alone, an open quote, an unknown
    // code, a lone '%', a code inside quotes, a backslash before another character inside quotes,
    // and a quote ending in a backslash.
    for (const char* line :
         {"", "   ", "%u", "im \"open", "im %z", "im %", "im \"%u\"", "im \"a\\b\"", "im \"\\"}) {
        auto split = platform::splitExecLine(line);
        EXPECT_FALSE(split.ok()) << line;
        if (!split.ok()) {
            EXPECT_FALSE(split.error().empty());
        }
    }
}

TEST(DesktopEntry, EntryGroupOnlyAndGeneralEscapes) {
    // Only the [Desktop Entry] group is read, and CRLF endings are accepted. "\s" becomes a blank
    // before the Exec line is split, and the first Exec wins. MimeType is split at ';', with
    // blanks and the empty last item dropped.
    auto entry = platform::parseDesktopEntry("# comment\n[Other]\nExec=wrong\n[Desktop Entry]\r\n"
                                             "Type=Application\r\nName[fr]=Messagerie\nExec=im\\s--a %U\n"
                                             "Exec=second\nMimeType=text/plain; X-Scheme-Handler/AIM ;\n"
                                             "Path=/srv\nTryExec=im\n[Desktop Action new]\nExec=other\n");
    ASSERT_TRUE(entry.ok()) << entry.error();
    EXPECT_EQ(entry->exec, (Words{"im", "--a"}));
    EXPECT_EQ(entry->mimeTypes, (Words{"text/plain", "X-Scheme-Handler/AIM"}));
    // handles compares a whole type without regard to case.
    EXPECT_TRUE(entry->handles("x-scheme-handler/aim"));
    EXPECT_FALSE(entry->handles("x-scheme-handler/ai"));
    EXPECT_EQ(entry->workingFolder, "/srv");
    EXPECT_EQ(entry->tryExec, "im");

    // A hidden entry needs no program; a link entry is no application but no error either.
    EXPECT_TRUE(platform::parseDesktopEntry("[Desktop Entry]\nHidden=true\n").ok());
    EXPECT_TRUE(platform::parseDesktopEntry("[Desktop Entry]\nType=Link\nURL=http://x/\n").ok());
    // Each of these fails: an empty file, keys outside any group, an application without Exec, and
    // an Exec line that cannot be split.
    for (const char* bad : {"", "Type=Application\nExec=im\n", "[Desktop Entry]\nType=Application\n",
                            "[Desktop Entry]\nType=Application\nExec=im \"x\n"}) {
        EXPECT_FALSE(platform::parseDesktopEntry(bad).ok()) << bad;
    }
}
