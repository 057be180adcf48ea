/*
 * Tests how Settings places and reads single fields. It covers cutting text to fit a field, where
 * global and per-profile fields land, and how the current profile is chosen on load. It also
 * checks that a failed write leaves memory unchanged, and the text encoding of ProfileRecord.
 * Where persistence matters, each test writes through one Settings object and loads the file with
 * a second one through loadAll, so the values checked come from disk rather than memory.
 */
#include "TempDir.h"

#include "settings/Settings.h"

#include <gtest/gtest.h>

using namespace tolva;

TEST(Settings, TextLongerThanItsFieldIsCutAndNeverReachesTheNextField) {
    TempDir dir;
    Settings settings(dir / "tqc.pos");
    // Field 1 is written first, so the later over-long write to field 0 can be seen not to spill
    // into it.
    ASSERT_TRUE(settings.writeField(1, "902020").ok());
    // Field 0 holds 18 characters and field 1 starts 20 bytes later.
    ASSERT_TRUE(settings.writeField(0, std::string(40, 'A')).ok());
    EXPECT_EQ(settings.text(0), std::string(18, 'A'));
    // A two-byte character is never split at the cut: 17 'B's then "é" would be 19 bytes.
    ASSERT_TRUE(settings.writeField(41, std::string(27, 'B') + "\xC3\xA9" + "tail").ok());
    // The 30-byte limit falls between the two bytes of "é", so both bytes are dropped along with
    // the tail, leaving only the 27 'B's.
    EXPECT_EQ(settings.text(41), std::string(27, 'B'));

    Settings reread(dir / "tqc.pos");
    ASSERT_TRUE(reread.loadAll());
    EXPECT_EQ(reread.text(0), std::string(18, 'A'));
    EXPECT_EQ(reread.text(1), "902020");
    EXPECT_EQ(reread.text(41), std::string(27, 'B'));
}

// Field 50 is written while profile 7 is current and read back after switching to profile 2, so
// its position cannot depend on the profile.
TEST(Settings, LanguageFieldLivesAt6698WhateverTheCurrentProfile) {
    TempDir dir;
    Settings settings(dir / "tqc.pos");
    ASSERT_TRUE(settings.writeField(3, "7").ok());
    ASSERT_TRUE(settings.writeField(50, "fr.dll").ok());
    ASSERT_TRUE(settings.writeField(3, "2").ok());
    Settings reread(dir / "tqc.pos");
    ASSERT_TRUE(reread.loadAll());
    EXPECT_EQ(reread.text(50), "fr.dll");
    // The result is compared as plain text, so readAt returns unscrambled bytes. Byte 0 is the set
    // marker and byte 1 is the text's first letter.
    EXPECT_EQ(reread.file().readAt(6698, 8)->at(1), 'f');
}

TEST(Settings, ProfileFieldsGoToTheGivenSlotAndLoadFromTheCurrentOne) {
    TempDir dir;
    Settings settings(dir / "tqc.pos");
    ASSERT_TRUE(settings.writeField(47, "http://five.test/", 5).ok());
    ASSERT_TRUE(settings.writeField(48, "small", 5).ok());
    ASSERT_TRUE(settings.writeField(48, "large", 4).ok());
    // text reads only the current profile's copy of field 47. After a write to another slot, that
    // copy is still empty.
    EXPECT_EQ(settings.text(47), ""); // slot 5 is not the current profile
    ASSERT_TRUE(settings.writeField(3, "5").ok());

    Settings reread(dir / "tqc.pos");
    ASSERT_TRUE(reread.loadAll());
    EXPECT_EQ(reread.currentProfile(), 5);
    // The current profile was stored as 5 in field 3, so a fresh load reads slot 5's copies of the
    // profile fields.
    EXPECT_EQ(reread.text(47), "http://five.test/");
    // Field 48 of slot 4 lies inside slot 5's area and does not disturb slot 5's own.
    EXPECT_EQ(reread.text(48), "small");
    // Field 45 of slot 5 was never written directly, yet it reads back as a set value of 25 '0'
    // characters.
    EXPECT_EQ(reread.text(45), std::string(25, '0'));
    EXPECT_TRUE(reread.isSet(45));
}

// Storing -1 in field 3 means no current profile. loadAll then chooses slot 3, the lowest occupied
// slot, and field 3 itself still reads back as -1.
TEST(Settings, NoCurrentProfileMakesTheFirstOccupiedSlotCurrentForTheRunOnly) {
    TempDir dir;
    Settings settings(dir / "tqc.pos");
    ASSERT_TRUE(settings.writeField(3, "-1").ok());
    ProfileRecord anna{true, false, "anna", "tok", "", "", ""};
    ProfileRecord ben{false, true, "ben", "t2", " (work)", "u2", "pw"};
    ASSERT_TRUE(settings.writeProfileRecord(anna, 3).ok());
    ASSERT_TRUE(settings.writeProfileRecord(ben, 9).ok());
    ASSERT_TRUE(settings.writeField(41, "blue.dll", 3).ok());

    Settings reread(dir / "tqc.pos");
    ASSERT_TRUE(reread.loadAll());
    EXPECT_EQ(reread.currentProfile(), 3);
    EXPECT_EQ(reread.text(3), "-1");
    EXPECT_EQ(reread.account(), anna);
    EXPECT_EQ(reread.text(41), "blue.dll"); // the chosen profile's own fields
    // displayName joins the record's name and its third text. A slot without a record gives an
    // empty string.
    EXPECT_EQ(reread.displayName(9), "ben (work)");
    EXPECT_EQ(reread.displayName(4), "");

    // Clearing the chosen slot removes its record. A fresh load then falls to the next occupied
    // slot, 9, whose field 41 was never written.
    ASSERT_TRUE(reread.clearProfileSlot(3).ok());
    EXPECT_FALSE(reread.readProfileRecord(3));
    Settings third(dir / "tqc.pos");
    ASSERT_TRUE(third.loadAll());
    EXPECT_EQ(third.currentProfile(), 9);
    EXPECT_EQ(third.text(41), "");
}

// loadAll reports false both for a missing file and for a zero-length one, and no field counts as
// set afterwards.
TEST(Settings, MissingOrEmptyFileLoadsNothing) {
    TempDir dir;
    Settings missing(dir / "none.pos");
    EXPECT_FALSE(missing.loadAll());
    writeText(dir / "empty.pos", "");
    Settings empty(dir / "empty.pos");
    EXPECT_FALSE(empty.loadAll());
    EXPECT_FALSE(empty.isSet(0));
}

TEST(Settings, WriteThatCannotReachTheFileKeepsTheOldValue) {
    TempDir dir;
    // The settings path is a folder: it can be neither opened nor created.
    std::filesystem::create_directory(dir / "tqc.pos");
    Settings settings(dir / "tqc.pos");
    // setMemoryField changes only the in-memory value. The failing writeField after it must leave
    // that value untouched.
    settings.setMemoryField(6, "default.dll", true);
    EXPECT_FALSE(settings.writeField(6, "other.dll").ok());
    EXPECT_EQ(settings.text(6), "default.dll");
    EXPECT_FALSE(settings.writeField(77, "x").ok());
}

TEST(ProfileRecord, RoundTripsThroughItsTextFormat) {
    ProfileRecord record{true, true, "jane", "0123456789abcdef", "!", "u77", "secret"};
    // The two flags come first as '1' or '0'. Each text then follows as a two-digit length, a
    // separator ('&', or '!' for the third text), the text itself, and an end mark ('$' after the
    // token, '*' elsewhere).
    EXPECT_EQ(record.toText(), "1104&jane*16&0123456789abcdef$01!!*03&u77*06&secret*");
    EXPECT_EQ(ProfileRecord::parse(record.toText()), record);
    // All-zero lengths and empty texts parse back to a default-constructed record.
    EXPECT_EQ(ProfileRecord::parse("0000&*00&$00!*00&*00&*"), ProfileRecord{});
}

TEST(ProfileRecord, MalformedLengthsGiveShorterTexts) {
    struct Case {
        const char* text;
        ProfileRecord expected;
    };
    // The expected records fix how the parser handles bad lengths. For example, "09" overruns
    // "jane*", so the name takes the 5 characters that remain, including its end mark. A non-digit
    // length shifts later texts into other fields. Input cut after the flags, or empty input,
    // keeps only what was read.
    const Case cases[] = {
        {"1009&jane*", {true, false, "jane*", "", "", "", ""}},
        {"10x4&jane*02&ab$", {true, false, "", "", "ab", "", ""}},
        {"104x&jane*02&ab$", {true, false, "jane", "ab", "", "", ""}},
        {"10", {true, false, "", "", "", "", ""}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProfileRecord::parse(c.text), c.expected) << c.text;
}

TEST(ProfileRecord, WriterKeepsWithinItsFieldAndKeepsCredentialsLongest) {
    ProfileRecord record{true,  false, std::string(60, 'n'), std::string(99, 't'), std::string(40, 'd'),
                         "uid", "pw"};
    std::string text = record.toText();
    // The output is held to 133 characters. The flags take 2, the name cut to 7 takes 11, the
    // 99-character token takes 103, the emptied third takes 4, "uid" takes 7 and "pw" takes 6. So
    // the third text and most of the name are dropped, while the credentials stay whole.
    EXPECT_EQ(text.size(), 133u);
    ProfileRecord back = ProfileRecord::parse(text);
    EXPECT_EQ(back.third, "");
    EXPECT_EQ(back.identityToken, std::string(99, 't'));
    EXPECT_EQ(back.userId, "uid");
    EXPECT_EQ(back.password, "pw");
    EXPECT_EQ(back.userName, std::string(7, 'n'));

    TempDir dir;
    Settings settings(dir / "tqc.pos");
    ASSERT_TRUE(settings.writeProfileRecord(record, 0).ok());
    // A neighbouring field of the same slot, written after the record, must leave the record
    // reading back unchanged.
    ASSERT_TRUE(settings.writeField(41, "next.dll", 0).ok());
    EXPECT_EQ(settings.readProfileRecord(0), back);
}
