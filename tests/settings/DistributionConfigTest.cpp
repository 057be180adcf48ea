/*
 * Tests the distribution configuration in three layers. DistributionConfig::parse turns text into
 * numbered line values, or refuses it with an error that names the first bad line. applyTo writes
 * those values into numbered Settings fields and in-memory overrides. loadConfiguration finds the
 * text in a local file, or asks a ConfigFetcher for it. Each test makes its own Fixture, a fresh
 * Settings file in a TempDir, so a field written by one case cannot show up in another.
 */
#include "TempDir.h"

#include "settings/ConfigFetcher.h"
#include "settings/ConfigurationLoad.h"
#include "settings/DistributionConfig.h"
#include "settings/Settings.h"

#include <gtest/gtest.h>

using namespace tolva;

namespace {

// A configuration text whose line n is lines[n].
std::string configText(std::initializer_list<const char*> lines, const char* eol = "\r\n") {
    // Every line, the last one included, ends with eol, so the text has exactly as many lines as
    // the list has entries.
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + eol;
    return text;
}

// Nine lines; the ninth (index 8) is the servlet path, which the unwritable-settings test later
// finds in servletPathOverride.
const std::string kSampleConfig = configText(
    {"default.dll", "/z1000/", "portal.test:8741", "", "http://dl.test", "n", "", "", "/servlet/x"});

struct Fixture {
    TempDir dir;
    Settings settings{dir / "tqc.pos"};
};

} // namespace

TEST(DistributionConfig, ValuesFollowTheLabelAndEveryLineEnding) {
    // A line starting with '#' is a label and its value: "#skin#blue.dll" gives "blue.dll",
    // "#a##b" gives "#b" because only the first two '#' are taken, and "#unclosed" has no second
    // '#' and gives "". CR alone, LF alone and CRLF each end a line.
    auto config = DistributionConfig::parse("#skin#blue.dll\r\n/z2/\rportal.test:81\n#unclosed\n#a##b\n");
    ASSERT_TRUE(config.valid());
    EXPECT_EQ(config.value(0), "blue.dll");
    EXPECT_EQ(config.value(1), "/z2/");
    EXPECT_EQ(config.value(2), "portal.test:81");
    // An index past the last line reads as an empty value, not as an error.
    EXPECT_EQ(config.value(3), "");
    EXPECT_EQ(config.value(4), "#b");
    EXPECT_EQ(config.value(5), "");
    EXPECT_FALSE(DistributionConfig::parse("<html>error</html>").valid());
    EXPECT_FALSE(DistributionConfig::parse("").valid());
}

TEST(DistributionConfig, TextThatIsNoConfigurationIsRefusedNamingTheFirstBadLine) {
    struct Case {
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"", "it holds nothing"},
        {"<html>404</html>", "it is an error page (it starts with \"<\")"},
        {std::string("default.dll\r\n\0\r\n", 15), "line 2 holds a zero byte"},
        {"a\rb\nc\r\nhost\x07name\r\n", "line 4 holds the control character 0x07"},
        {"title\twith a tab\n", "line 1 holds the control character 0x09"},
        {"x\x7F\n", "line 1 holds the control character 0x7F"},
        {"\x1B[31m\n", "line 1 holds the control character 0x1B"},
        {std::string(25, '\n') + "one line too many\n",
         "line 26 is one more than the 25 lines a configuration has"},
        {std::string(DistributionConfig::kMaxFileSize + 1, 'x'),
         "it holds 9182 bytes, more than the 9181 a configuration may have"},
    };
    for (const auto& c : cases) {
        auto config = DistributionConfig::parse(c.text);
        EXPECT_FALSE(config.valid()) << c.error;
        // Both checks are needed: the error must be set, and its text must be exactly the one the
        // case gives.
        EXPECT_EQ(config.error(), c.error);
    }
    // What is still a configuration: text beyond ASCII, empty lines after the
    // last one, and a file of exactly the largest size.
    EXPECT_TRUE(DistributionConfig::parse("Caf\xC3\xA9\r\n" + std::string(40, '\n')).valid());
    EXPECT_TRUE(DistributionConfig::parse(std::string(DistributionConfig::kMaxFileSize, 'x')).valid());
}

// line is the index in the text, field is the Settings field it feeds, and before is written first
// to show whether an empty value keeps it, clears it or defaults it. A "*" is an ordinary value
// for the skin, the switch and the language, but clears the download address and the language
// page.
TEST(DistributionConfig, EachLineFollowsItsRule) {
    struct Case {
        const char* name;
        int line;
        const char* value;
        int field;
        const char* before; // nullptr: unset
        const char* after;  // nullptr: unset
    };
    const Case cases[] = {
        {"skin kept when empty", 0, "", 6, "old.dll", "old.dll"},
        {"skin star is a value", 0, "*", 6, "old.dll", "*"},
        {"host set", 2, "portal.test:8741", 9, nullptr, "portal.test:8741"},
        {"download cleared when empty", 4, "", 13, "http://dl/", nullptr},
        {"download cleared by star", 4, "*", 13, "http://dl/", nullptr},
        {"switch on", 5, "y", 5, nullptr, "y"},
        {"switch off by n", 5, "no", 5, "y", nullptr},
        {"switch off when empty", 5, "", 5, "y", nullptr},
        {"switch star is a value", 5, "*", 5, nullptr, "*"},
        {"language kept when empty", 7, "", 7, "fr.dll", "fr.dll"},
        {"language defaults when unset", 7, "", 7, nullptr, "en.dll"},
        {"language star is a value", 7, "*", 7, nullptr, "*"},
        {"search address", 6, "http://s/?q=", 14, nullptr, "http://s/?q="},
        {"notification poll", 22, "http://n/", 23, nullptr, "http://n/"},
        {"language page", 24, "*", 25, "http://l/", nullptr},
    };
    for (const auto& c : cases) {
        Fixture f;
        if (c.before) {
            ASSERT_TRUE(f.settings.writeField(c.field, c.before).ok());
        }
        // All 25 lines are present and empty except the one under test, so only c.field is
        // checked, though every other line also applies its own empty-value rule.
        std::vector<std::string> lines(25);
        lines[c.line] = c.value;
        std::string text;
        for (const auto& line : lines)
            text += line + "\r\n";
        ASSERT_TRUE(DistributionConfig::parse(text).applyTo(f.settings)) << c.name;
        // isSet and text are both checked, because a cleared field must read as unset and not
        // merely as empty.
        EXPECT_EQ(f.settings.isSet(c.field), c.after != nullptr) << c.name;
        EXPECT_EQ(f.settings.text(c.field), c.after ? c.after : "") << c.name;
        // A second Settings on the same file shows the value reached the file, not only the first
        // object's memory.
        Settings reread(f.dir / "tqc.pos");
        ASSERT_TRUE(reread.loadAll());
        EXPECT_EQ(reread.text(c.field), c.after ? c.after : "") << c.name << " (file)";
    }
}

TEST(DistributionConfig, MissingLinesCountAsEmptyAndOverridesReachMemory) {
    Fixture f;
    ASSERT_TRUE(f.settings.writeField(22, "mail.old").ok());
    auto config =
        DistributionConfig::parse(configText({"default.dll", "/z1000/", "portal.test:8741", "",
                                              "http://dl.test", "n", "", "", "/servlet/x", "host2:81"}));
    // The tenth line (index 9) becomes secondHostOverride and the ninth becomes field 10 and
    // servletPathOverride; the empty eighth line leaves the language unset, so it takes its
    // default.
    ASSERT_TRUE(config.applyTo(f.settings));
    EXPECT_FALSE(f.settings.isSet(22)); // line 14 is missing, so the mail server is cleared
    EXPECT_EQ(f.settings.text(10), "/servlet/x");
    EXPECT_EQ(f.settings.servletPathOverride(), "/servlet/x");
    EXPECT_EQ(f.settings.secondHostOverride(), "host2:81");
    EXPECT_EQ(f.settings.text(7), "en.dll");
}

TEST(DistributionConfig, ErrorPageChangesNothing) {
    Fixture f;
    ASSERT_TRUE(f.settings.writeField(13, "http://dl/").ok());
    // An invalid parse makes applyTo return false and leaves the stored field 13 untouched.
    EXPECT_FALSE(DistributionConfig::parse("<html>404</html>\r\n").applyTo(f.settings));
    EXPECT_EQ(f.settings.text(13), "http://dl/");
}

TEST(DistributionConfig, FieldsThatCannotBeStoredFailTheApplyNamingTheFirstLine) {
    TempDir dir;
    // The settings file's folder is a plain file: nothing can be written there.
    writeText(dir / "plain", "x");
    // The settings path runs through a plain file, so every field write fails.
    Settings settings(dir / "plain" / "tqc.pos");
    Status status = DistributionConfig::parse(kSampleConfig).applyTo(settings);
    ASSERT_FALSE(status.ok());
    EXPECT_TRUE(status.error().starts_with("Line 1 of the configuration was not stored: ")) << status.error();
    // The other lines were tried as well: the in-memory overrides still follow them.
    EXPECT_EQ(settings.servletPathOverride(), "/servlet/x");
}

namespace {

// A test double for ConfigFetcher: it reports online as isOnline says, records each requested URL,
// and returns reply, which is empty unless a test sets it.
class RecordingFetcher : public ConfigFetcher {
public:
    bool isOnline = true;
    std::optional<std::string> reply;
    std::vector<std::string> urls;
    bool online() override { return isOnline; }
    std::optional<std::string> fetch(const std::string& url) override {
        urls.push_back(url);
        return reply;
    }
};

// Five lines are enough for a configuration that loadConfiguration treats as completing the
// installation.
const std::string kCompleteConfig =
    configText({"default.dll", "/z1000/", "127.0.0.1:8741", "", "http://127.0.0.1:8741"});

} // namespace

TEST(ConfigurationLoad, LocalFileIsAppliedThenDeletedAndNothingIsFetched) {
    Fixture f;
    // Field 0 names the configuration; loadConfiguration looks in the folder for that name with
    // ".txt" added.
    ASSERT_TRUE(f.settings.writeField(0, "tq10_default_en").ok());
    writeText(f.dir / "tq10_default_en.txt", kCompleteConfig);
    RecordingFetcher fetcher;
    EXPECT_TRUE(loadConfiguration(f.settings, f.dir.path(), &fetcher));
    EXPECT_FALSE(std::filesystem::exists(f.dir / "tq10_default_en.txt"));
    EXPECT_TRUE(fetcher.urls.empty());
    // Complete now: a second load does nothing at all.
    EXPECT_TRUE(loadConfiguration(f.settings, f.dir.path(), nullptr));
}

TEST(ConfigurationLoad, LocalFileThatIsNoConfigurationIsRefusedAndKept) {
    Fixture f;
    ASSERT_TRUE(f.settings.writeField(0, "tq10_default_en").ok());
    // The length argument keeps the trailing zero byte, giving ten bytes, so the refusal is
    // checked on raw bytes and not on a C string.
    const std::string garbage("\x01\x02garbage\0", 10);
    writeText(f.dir / "tq10_default_en.txt", garbage);
    Status status = loadConfiguration(f.settings, f.dir.path(), nullptr);
    EXPECT_EQ(status.error(),
              "The distribution configuration tq10_default_en.txt was refused: line 1 holds the "
              "control character 0x01.");
    EXPECT_FALSE(f.settings.isSet(6));
    // The refused file stays byte for byte as it was.
    EXPECT_EQ(readText(f.dir / "tq10_default_en.txt"), garbage);

    // The download area's file still completes the installation; the local one stays for a look.
    RecordingFetcher fetcher;
    fetcher.reply = kCompleteConfig;
    EXPECT_TRUE(loadConfiguration(f.settings, f.dir.path(), &fetcher).ok());
    EXPECT_EQ(fetcher.urls.size(), 1u);
    EXPECT_EQ(readText(f.dir / "tq10_default_en.txt"), garbage);

    // Garbage from the portal is refused the same way.
    Fixture g;
    ASSERT_TRUE(g.settings.writeField(0, "tq10_default_en").ok());
    fetcher.reply = garbage;
    status = loadConfiguration(g.settings, g.dir.path(), &fetcher);
    // The error ends with the fetched path rather than only the file name.
    EXPECT_TRUE(status.error().ends_with("ser/tq10_default_en.txt was refused: line 1 holds the control "
                                         "character 0x01."))
        << status.error();
    EXPECT_FALSE(g.settings.isSet(6));
}

TEST(ConfigurationLoad, WithoutALocalFileTheDownloadAreaIsAsked) {
    Fixture f;
    ASSERT_TRUE(f.settings.writeField(0, "tq10_default_en").ok());
    RecordingFetcher fetcher;
    fetcher.reply = "<html>not found</html>";
    EXPECT_FALSE(loadConfiguration(f.settings, f.dir.path(), &fetcher));
    ASSERT_EQ(fetcher.urls.size(), 1u);
    // The URL is the default base address, then "/ravevivi_downloads/ser/", then field 0 and
    // ".txt"; the HTML reply is refused, so the load fails.
    EXPECT_EQ(fetcher.urls[0], "http://127.0.0.1:8741/ravevivi_downloads/ser/tq10_default_en.txt");

    fetcher.reply = kCompleteConfig;
    EXPECT_TRUE(loadConfiguration(f.settings, f.dir.path(), &fetcher));

    Fixture offline;
    RecordingFetcher down;
    down.isOnline = false;
    // Offline, the fetcher is never asked, and the error is kNoConfigurationFound.
    Status status = loadConfiguration(offline.settings, offline.dir.path(), &down);
    EXPECT_EQ(status.error(), kNoConfigurationFound);
    EXPECT_TRUE(down.urls.empty());
}
