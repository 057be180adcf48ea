/*
 * Checks the on-disk form of the settings file: a 38000-byte image in which every byte is XORed
 * with a keystream byte chosen by its absolute file position. The tests create and change files
 * through Settings (createDefaultFile, writeField), read the raw bytes back, and undo the XOR with
 * the local unscramble helper. That helper must be given the offset a substring was cut from so
 * the keystream lines up. Further cases cover creation on first write, truncated files, writers in
 * separate processes, and the file's permission bits.
 */
#include "TempDir.h"
#include "support/FileMode.h"

#include "settings/Settings.h"
#include "settings/SettingsKeystream.h"

#include <gtest/gtest.h>

#include <numeric>
#include <sys/wait.h>
#include <unistd.h>

using namespace tolva;

namespace {

// The unscrambled bytes of a settings file as stored on disk.
std::string unscramble(const std::string& raw, size_t from = 0) {
    // Copies the input and then XORs each byte i with keystream position from + i. A substring
    // taken at offset 1750 must pass from = 1750, or every byte decodes against the wrong key. XOR
    // is its own inverse, so the same call also scrambles.
    std::string plain = raw;
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = static_cast<char>(plain[i] ^ SettingsKeystream::instance().at(from + i));
    return plain;
}

} // namespace

// Pins the keystream's length, four of its bytes and their sum, because every settings file
// already written decodes only with these exact bytes.
TEST(SettingsKeystream, IsFixedBecauseStoredFilesDependOnIt) {
    auto bytes = SettingsKeystream::instance().bytes();
    ASSERT_EQ(bytes.size(), 312u);
    // The first run counts down from 0xD9; the next counts up from 0x25.
    EXPECT_EQ(bytes[0], 0xD9);
    EXPECT_EQ(bytes[17], 0xC8);
    EXPECT_EQ(bytes[18], 0x25);
    EXPECT_EQ(bytes[311], 0x9B);
    // The sum catches a change to any of the 312 bytes, including those the spot checks at 0, 17,
    // 18 and 311 miss.
    EXPECT_EQ(std::accumulate(bytes.begin(), bytes.end(), 0u), 37143u);
}

TEST(SettingsFile, DefaultFileMarksEveryFieldUnsetAndIsOtherwiseZero) {
    TempDir dir;
    Settings settings(dir / "tqc.pos");
    ASSERT_TRUE(settings.createDefaultFile().ok());
    std::string raw = readText(dir / "tqc.pos");
    ASSERT_EQ(raw.size(), 38000u);
    std::string plain = unscramble(raw);

    // The expected plain image is all zero bytes except a '0' unset marker at the start of each
    // field: 32 global positions, plus 11 offsets in each of 16 profile slots. The highest marker
    // is at 4000 + 2000*15 + 2698 = 36698, so every byte after it stays zero.
    std::string expected(38000, '\0');
    for (int position :
         {0,   20,  40,  60,  70,  90,  100, 130, 1300, 1450, 1550, 1650, 1750, 1900, 2100, 800,
          150, 210, 350, 380, 410, 440, 165, 470, 600,  700,  1350, 1400, 160,  950,  1100, 1250})
        expected[position] = '0';
    // Slots start 2000 bytes apart, but the offsets reach 2698, so a slot's later fields lie
    // inside the next slot's span.
    for (int slot = 0; slot < 16; ++slot)
        for (int offset : {0, 135, 165, 169, 199, 209, 299, 1839, 2664, 2694, 2698})
            expected[4000 + 2000 * slot + offset] = '0';
    EXPECT_EQ(plain, expected);
}

TEST(SettingsFile, WritesScrambleFromTheirOwnPosition) {
    TempDir dir;
    Settings settings(dir / "tqc.pos");
    ASSERT_TRUE(settings.createDefaultFile().ok());
    // Positions chosen so the keystream starts mid-way (1750 mod 312 = 190) and
    // wraps inside the text (2100 + 300 crosses 2184 = 7 * 312).
    ASSERT_TRUE(settings.writeField(12, "http://example.test/home").ok());
    std::string longText(300, 'x');
    ASSERT_TRUE(settings.writeField(14, longText).ok());
    std::string raw = readText(dir / "tqc.pos");
    // Each stored field is a '1' set marker, the text and a NUL. The 24-character text therefore
    // takes 26 bytes.
    EXPECT_EQ(unscramble(raw.substr(1750, 26), 1750), std::string("1http://example.test/home") + '\0');
    // The 300 characters plus marker and NUL make 302 bytes. They run from 2100 to 2402, across
    // the 2184 wrap point.
    EXPECT_EQ(unscramble(raw.substr(2100, 302), 2100), "1" + longText + '\0');
    // Neighbours are untouched.
    EXPECT_EQ(unscramble(raw.substr(1900, 2), 1900), std::string("0\0", 2));
}

TEST(SettingsFile, EmptyTextStoresUnsetMarkerAndReadsBackUnset) {
    TempDir dir;
    Settings settings(dir / "tqc.pos");
    ASSERT_TRUE(settings.writeField(9, "portal.test:8080").ok());
    ASSERT_TRUE(settings.writeField(9, "").ok());
    // An empty text counts as unset both in this object's memory and, below, after a fresh load
    // from disk.
    EXPECT_FALSE(settings.isSet(9));
    std::string raw = readText(dir / "tqc.pos");
    // The old text's tail stays behind the terminator; only "0\0" is rewritten.
    EXPECT_EQ(unscramble(raw.substr(1450, 3), 1450), std::string("0\0o", 3));
    Settings reread(dir / "tqc.pos");
    ASSERT_TRUE(reread.loadAll());
    EXPECT_FALSE(reread.isSet(9));
    EXPECT_EQ(reread.text(9), "");
}

// No file exists before this write, so writeField must first lay down the whole default image and
// then apply the change. Field 3 at offset 60 becomes '1','2',NUL, and every other marker keeps
// its default.
TEST(SettingsFile, MissingFileIsCreatedWithDefaultContentOnFirstWrite) {
    TempDir dir;
    Settings settings(dir / "tqc.pos");
    ASSERT_TRUE(settings.writeField(3, "2").ok());
    std::string plain = unscramble(readText(dir / "tqc.pos"));
    ASSERT_EQ(plain.size(), 38000u);
    EXPECT_EQ(plain.substr(60, 3), std::string("12\0", 3));
    EXPECT_EQ(plain[0], '0');
    // This is the last slot's marker at 4000 + 30000 + 2694 = 36694, showing the created file is
    // complete to its end.
    EXPECT_EQ(plain[4000 + 2000 * 15 + 2694], '0');
}

// Writes two fields, cuts the file to 5000 bytes, and then checks two things. Loading treats the
// lost part as unset, and the next write pads the file back to its full 38000 bytes.
TEST(SettingsFile, TruncatedFileIsCompletedBeforeAWriteAndReadsItsTailAsUnset) {
    TempDir dir;
    {
        // The inner scope destroys this Settings before the file is cut underneath it.
        Settings settings(dir / "tqc.pos");
        ASSERT_TRUE(settings.writeField(0, "tq10_default_en").ok());
        ASSERT_TRUE(settings.writeField(47, "http://mine.test/", 15).ok());
    }
    std::string raw = readText(dir / "tqc.pos");
    // Cutting at 5000 keeps field 0 at offset 0 but drops slot 15, which starts at 4000 + 2000*15
    // = 34000.
    writeText(dir / "tqc.pos", raw.substr(0, 5000));
    Settings settings(dir / "tqc.pos");
    ASSERT_TRUE(settings.loadAll());
    EXPECT_EQ(settings.text(0), "tq10_default_en");
    // Slot 15's record was written above but lies wholly past the cut, so after loading it reads
    // as unoccupied.
    EXPECT_FALSE(settings.slotOccupied(15));
    ASSERT_TRUE(settings.writeField(47, "http://again.test/", 14).ok());
    std::string plain = unscramble(readText(dir / "tqc.pos"));
    ASSERT_EQ(plain.size(), 38000u);
    // Slot 15's bytes at offset 1839 read as the unset marker again. The refilled tail therefore
    // holds default content, and the write to slot 14 did not bring back the old slot 15 data.
    EXPECT_EQ(plain.substr(4000 + 2000 * 15 + 1839, 2), std::string("0\0", 2));
}

// Four processes each write their own field eight times. Each field must end at its own writer's
// last text, "writer 7", which can only hold if every write starts from the file as it is at that
// moment.
TEST(SettingsFile, WritersOfOtherFieldsAtTheSameTimeLoseNoneOfThem) {
    // A second copy of the program and tqtool write the file while the first
    // runs: each change must start from the other's, whichever comes first.
    TempDir dir;
    const auto path = dir / "tqc.pos";
    constexpr int kFields[] = {26, 27, 29, 30};
    constexpr int kWriters = std::size(kFields);
    constexpr int kWrites = 8;
    std::vector<pid_t> writers;
    for (int writer = 0; writer < kWriters; ++writer) {
        // These are processes rather than threads, so each child has its own Settings object and
        // the only state the writers share is the file.
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Settings settings(path);
            for (int write = 0; write < kWrites; ++write)
                if (!settings.writeField(kFields[writer], "writer " + std::to_string(write)).ok())
                    ::_exit(1);
            ::_exit(0);
        }
        writers.push_back(pid);
    }
    for (pid_t pid : writers) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // A child that crashed, or whose write failed, fails the test here rather than only
        // through the final field check.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    Settings settings(path);
    ASSERT_TRUE(settings.loadAll());
    for (int writer = 0; writer < kWriters; ++writer)
        EXPECT_EQ(settings.text(kFields[writer]), "writer " + std::to_string(kWrites - 1)) << writer;
}

TEST(SettingsFile, IsPrivateToItsOwnerFromItsCreationAndAfterEveryWrite) {
    // A profile's record holds a remembered password.
    tolva::testing::PermissiveUmask permissive;
    using tolva::testing::modeOf;
    TempDir dir;
    // Both ways of creating the file are checked: an explicit default file, and the implicit
    // creation done by a first writeField.
    ASSERT_TRUE(Settings(dir / "made.pos").createDefaultFile().ok());
    EXPECT_EQ(modeOf(dir / "made.pos"), 0600u);
    ASSERT_TRUE(Settings(dir / "first-write.pos").writeField(3, "1").ok());
    EXPECT_EQ(modeOf(dir / "first-write.pos"), 0600u);

    // A file an older copy left readable to all is private after its next
    // write, even one that stores what the file already holds.
    for (const char* text : {"tq10_other", ""}) {
        std::filesystem::copy_file(dir / "made.pos", dir / "old.pos",
                                   std::filesystem::copy_options::overwrite_existing);
        // The copy is given 0644 by hand, so the mode checked afterwards can only be 0600 if the
        // write itself set it.
        ASSERT_EQ(::chmod((dir / "old.pos").c_str(), 0644), 0);
        ASSERT_TRUE(Settings(dir / "old.pos").writeField(0, text).ok());
        EXPECT_EQ(modeOf(dir / "old.pos"), 0600u) << text;
    }
}
