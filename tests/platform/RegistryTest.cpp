/*
 * Tests the registry stores. MemoryRegistry keeps keys and values in memory and reads and writes
 * them as .reg text. RegFileRegistry keeps the same data in a file that is written on each change.
 * The tests cover letter-case rules, key deletion, a full text round trip and files written by
 * other tools. They also check that malformed text is rejected without loss, and cover the disk
 * store's persistence, corrupt-file handling, write failures and file permissions.
 */
#include "platform/MemoryRegistry.h"
#include "platform/linux/RegFileRegistry.h"
#include "support/FileMode.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace tolva::platform;
namespace fs = std::filesystem;

namespace {

using TempDir = tolva::testing::TempFolder;
using tolva::testing::readText;
using tolva::testing::writeText;

// A deep key with spaces in its parts, used to check that long backslash paths survive both the
// text round trip and the disk store.
constexpr const char* kUserAgentKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\User Agent\\Post Platform";

} // namespace

TEST(MemoryRegistry, KeysAndValueNamesIgnoreLetterCase) {
    MemoryRegistry reg;
    ASSERT_TRUE(
        reg.setValue(RootKey::CurrentUser, "Software\\Tolva", "Name", RegistryValue::string("a")).ok());
    // Keys and value names match regardless of letter case, yet valueNames returns the name as it
    // was written. The root key still separates stores, so the same path under LocalMachine is
    // absent.
    EXPECT_TRUE(reg.openKey(RootKey::CurrentUser, "SOFTWARE\\tolva"));
    EXPECT_EQ(reg.queryString(RootKey::CurrentUser, "software\\TOLVA", "name"), "a");
    EXPECT_FALSE(reg.openKey(RootKey::LocalMachine, "Software\\Tolva"));
    EXPECT_EQ(reg.valueNames(RootKey::CurrentUser, "Software\\Tolva"), std::vector<std::string>{"Name"});
}

TEST(MemoryRegistry, DeleteKeyRemovesSubkeysAndMissingThingsFail) {
    MemoryRegistry reg;
    // setValue also creates the missing parent keys "a" and "a\b", as the later openKey of "a"
    // shows.
    ASSERT_TRUE(reg.setValue(RootKey::ClassesRoot, "a\\b\\c", "", RegistryValue::number(7)).ok());
    // Deleting a value or key that does not exist fails rather than doing nothing, and so does a
    // delete with an empty path.
    EXPECT_FALSE(reg.deleteValue(RootKey::ClassesRoot, "a\\b", "nothing").ok());
    EXPECT_FALSE(reg.deleteKey(RootKey::ClassesRoot, "x").ok());
    EXPECT_FALSE(reg.deleteKey(RootKey::ClassesRoot, "").ok());
    // Deleting "a\B", with its case ignored, removes its subkey c as well but leaves the parent
    // "a".
    ASSERT_TRUE(reg.deleteKey(RootKey::ClassesRoot, "a\\B").ok());
    EXPECT_TRUE(reg.openKey(RootKey::ClassesRoot, "a"));
    EXPECT_FALSE(reg.openKey(RootKey::ClassesRoot, "a\\b\\c"));
}

TEST(MemoryRegistry, RegTextRoundTripsEveryValueType) {
    MemoryRegistry reg;
    // The values cover quotes and backslashes that need escaping, a line break, multi-byte text,
    // an expandable string, a number above the signed 32-bit range and an empty string.
    const RegistryValue values[] = {
        RegistryValue::string("plain"),
        RegistryValue::string("quote \" and back\\slash"),
        RegistryValue::string("two\r\nlines"),
        RegistryValue::string("caf\xC3\xA9 \xF0\x9F\x8C\x8D"),
        RegistryValue::expandString("%HOME%\\bin"),
        RegistryValue::number(0xDEADBEEF),
        RegistryValue::string(""),
    };
    for (size_t i = 0; i < std::size(values); ++i)
        ASSERT_TRUE(
            reg.setValue(RootKey::LocalMachine, kUserAgentKey, "v" + std::to_string(i), values[i]).ok());
    ASSERT_TRUE(reg.setValue(RootKey::CurrentUser, "Software\\X", "", RegistryValue::string("default")).ok());
    // A key with no values at all must still survive the round trip.
    ASSERT_TRUE(reg.createKey(RootKey::CurrentUser, "Software\\Empty").ok());

    MemoryRegistry copy;
    // On failure the produced text is streamed out, so it can be inspected.
    ASSERT_TRUE(copy.loadRegText(reg.toRegText()).ok()) << reg.toRegText();
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(copy.queryValue(RootKey::LocalMachine, kUserAgentKey, "v" + std::to_string(i)), values[i])
            << i;
    EXPECT_EQ(copy.queryString(RootKey::CurrentUser, "Software\\X", ""), "default");
    EXPECT_TRUE(copy.openKey(RootKey::CurrentUser, "Software\\Empty"));
    // Writing the loaded copy gives identical text, so one load followed by one write neither
    // loses nor adds anything.
    EXPECT_EQ(copy.toRegText(), reg.toRegText());
}

TEST(MemoryRegistry, ReadsFilesWrittenByOtherTools) {
    MemoryRegistry reg;
    // The input has extra bytes before the header, CR LF endings and a comment line. It also has a
    // hex value continued onto the next line by a trailing backslash, an expandable string given
    // as hex(2), and a value that a later "=-" line removes.
    ASSERT_TRUE(reg.loadRegText("\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n"
                                "; a comment\r\n"
                                "[HKEY_CURRENT_USER\\Software\\A]\r\n"
                                "\"bin\"=hex:01,02,\\\r\n"
                                "  03\r\n"
                                "\"exp\"=hex(2):25,00,41,00,25,00,00,00\r\n"
                                "\"gone\"=\"x\"\r\n"
                                "\"gone\"=-\r\n")
                    .ok());
    // Types the store does not model are kept as ValueType::Other with their text, the
    // continuation joined, its leading spaces removed, and a number of 0.
    EXPECT_EQ(reg.queryValue(RootKey::CurrentUser, "Software\\A", "bin"),
              (RegistryValue{ValueType::Other, "hex:01,02,03", 0}));
    EXPECT_EQ(reg.queryString(RootKey::CurrentUser, "Software\\A", "exp"), "%A%");
    EXPECT_FALSE(reg.queryValue(RootKey::CurrentUser, "Software\\A", "gone"));
}

TEST(MemoryRegistry, MalformedTextsFailAndKeepTheOldContent) {
    // Each text breaks one rule: the REGEDIT4 header, a value before any key, an unknown root, an
    // unclosed bracket, a dword beyond 32 bits, an unterminated string, a bad hex digit, an
    // unquoted value name, and no header at all.
    const char* bad[] = {
        "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n",
        "Windows Registry Editor Version 5.00\n\"v\"=\"outside a key\"\n",
        "Windows Registry Editor Version 5.00\n[HKEY_NOWHERE\\A]\n",
        "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A\n",
        "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n\"v\"=dword:123456789\n",
        "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n\"v\"=\"unterminated\n",
        "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n\"v\"=hex(2):4g,00\n",
        "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\nv=\"unquoted name\"\n",
        "\x01\x02\x03garbage",
    };
    // Every text goes into a fresh store that already holds one value. The error must mention a
    // line, and the old value must remain, so a failed load changes nothing.
    for (const char* text : bad) {
        MemoryRegistry reg;
        ASSERT_TRUE(reg.setValue(RootKey::CurrentUser, "Keep", "k", RegistryValue::string("kept")).ok());
        tolva::Status status = reg.loadRegText(text);
        EXPECT_FALSE(status.ok()) << text;
        EXPECT_NE(status.error().find("line"), std::string::npos) << status.error();
        EXPECT_EQ(reg.queryString(RootKey::CurrentUser, "Keep", "k"), "kept") << text;
    }
}

TEST(RegFileRegistry, ChangesPersistAcrossInstances) {
    TempDir dir;
    // The store's folder does not exist yet, so the first write must create it.
    fs::path store = dir.path() / "tolva" / "registry.reg";
    {
        // The block ends the first instance before the second opens the file, so the second can
        // see only what reached the disk.
        RegFileRegistry reg(store);
        ASSERT_TRUE(
            reg.setValue(RootKey::LocalMachine, kUserAgentKey, "RAvevivi", RegistryValue::string("RAvevivi"))
                .ok());
        // A value that is set and then deleted leaves its key behind, and the second instance
        // still sees that key.
        ASSERT_TRUE(reg.setValue(RootKey::CurrentUser, "Software\\T", "n", RegistryValue::number(3)).ok());
        ASSERT_TRUE(reg.deleteValue(RootKey::CurrentUser, "Software\\T", "n").ok());
    }
    // The file begins with the same header line the text loader expects, ending in a plain LF.
    EXPECT_TRUE(readText(store).starts_with("Windows Registry Editor Version 5.00\n"));
    RegFileRegistry again(store);
    EXPECT_TRUE(again.loadError().empty());
    EXPECT_EQ(again.queryString(RootKey::LocalMachine, kUserAgentKey, "RAvevivi"), "RAvevivi");
    EXPECT_TRUE(again.openKey(RootKey::CurrentUser, "Software\\T"));
    EXPECT_FALSE(again.queryValue(RootKey::CurrentUser, "Software\\T", "n"));
    // No temporary file is left behind by the atomic writes.
    EXPECT_EQ(std::distance(fs::directory_iterator(store.parent_path()), fs::directory_iterator()), 1);
}

TEST(RegFileRegistry, CorruptStoreIsReportedKeptAsideAndReadAsEmpty) {
    TempDir dir;
    fs::path store = dir.path() / "registry.reg";
    // The string in the last value is never closed, so loading it fails.
    const std::string damaged =
        "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n\"v\"=\"cut off";
    writeText(store, damaged);
    RegFileRegistry reg(store);
    // Construction still succeeds on damaged data. The problem is reported through loadError, the
    // store starts empty, and the damaged bytes are copied unchanged to a ".corrupt" file beside
    // it.
    EXPECT_NE(reg.loadError().find("damaged"), std::string::npos);
    EXPECT_FALSE(reg.openKey(RootKey::CurrentUser, "A"));
    EXPECT_EQ(readText(store.string() + ".corrupt"), damaged);
    ASSERT_TRUE(reg.setValue(RootKey::CurrentUser, "B", "v", RegistryValue::string("new")).ok());
    // A fresh instance reads the rewritten file, which holds only the value set after the damage.
    EXPECT_EQ(RegFileRegistry(store).queryString(RootKey::CurrentUser, "B", "v"), "new");
}

TEST(RegFileRegistry, StoreThatCannotBeWrittenFailsTheChange) {
    TempDir dir;
    // The store's folder is a plain file: no one, not even root, can create the store there.
    writeText(dir.path() / "not-a-folder", "x");
    // Construction succeeds even though the path lies under a regular file. The failure appears
    // only when a change is written, and its message names the store.
    RegFileRegistry reg(dir.path() / "not-a-folder" / "registry.reg");
    tolva::Status status = reg.setValue(RootKey::CurrentUser, "A", "v", RegistryValue::string("x"));
    EXPECT_FALSE(status.ok());
    EXPECT_NE(status.error().find("Cannot write the registry store"), std::string::npos) << status.error();
}

TEST(RegFileRegistry, StoreAndTheFolderItMakesArePrivate) {
    // The store keeps proxy and portal credentials.
    tolva::testing::PermissiveUmask permissive;
    using tolva::testing::modeOf;
    TempDir dir;
    fs::path store = dir.path() / "tolva" / "registry.reg";
    RegFileRegistry reg(store);
    ASSERT_TRUE(reg.setValue(RootKey::CurrentUser, "A", "v", RegistryValue::string("1")).ok());
    // With the PermissiveUmask guard active, the file still ends at 0600 and the folder the store
    // created at 0700.
    EXPECT_EQ(modeOf(store), 0600u);
    EXPECT_EQ(modeOf(store.parent_path()), 0700u);
    // A store an older copy left readable to all is private after the next change.
    ASSERT_EQ(::chmod(store.c_str(), 0644), 0);
    // Every write resets the mode to 0600, not only the first one.
    ASSERT_TRUE(reg.setValue(RootKey::CurrentUser, "A", "v", RegistryValue::string("2")).ok());
    EXPECT_EQ(modeOf(store), 0600u);
}
