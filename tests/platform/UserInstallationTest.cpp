/*
 * Tests runFolder, which picks the folder the program runs from. An installation without the
 * shared marker file is used in place. A shared one is mirrored into a per-user folder under
 * XDG_DATA_HOME, with files linked into real folders, so user files can sit beside the links.
 * DataHome swaps that variable for one test, and writeFile makes parent folders before writing.
 */
#include "platform/linux/UserInstallation.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

using namespace tolva;
namespace fs = std::filesystem;
using tolva::testing::readText;
using tolva::testing::TempFolder;

namespace {

// Points XDG_DATA_HOME at a folder for the test's lifetime.
class DataHome {
public:
    // Remembers any earlier value. The destructor then restores it, or unsets the variable if
    // there was none, so later tests find the environment as it was.
    explicit DataHome(const fs::path& folder) {
        if (const char* old = std::getenv("XDG_DATA_HOME"))
            m_old = old;
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
    }
    ~DataHome() {
        if (m_old)
            ::setenv("XDG_DATA_HOME", m_old->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }

private:
    // Empty when XDG_DATA_HOME was unset before the test.
    std::optional<std::string> m_old;
};

void writeFile(const fs::path& path, const std::string& text) {
    // Creates any missing parent folders, so nested paths such as "skin/default.dll" can be
    // written in one call.
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

} // namespace

TEST(UserInstallation, PrivateInstallationRunsInPlace) {
    TempFolder install;
    writeFile(install / "en.dll", "package");
    auto folder = platform::runFolder(install.path());
    ASSERT_TRUE(folder.ok()) << folder.error();
    EXPECT_EQ(*folder, install.path());
}

TEST(UserInstallation, SharedInstallationIsUsedThroughTheUsersCopy) {
    TempFolder install, data;
    DataHome home(data.path());
    // The marker file is what makes the installation shared; the previous test has no marker and
    // gets the folder back unchanged.
    writeFile(install / std::string(platform::kSharedInstallationMarker), "shared");
    writeFile(install / "en.dll", "language");
    writeFile(install / "skin/default.dll", "skin");
    writeFile(install / "tq10_default_en.txt", "config");
    writeFile(install / "old.dll", "gone later");

    auto folder = platform::runFolder(install.path());
    ASSERT_TRUE(folder.ok()) << folder.error();
    // The copy lives at "tolva/installation" under the data home.
    const fs::path copy = data / "tolva/installation";
    EXPECT_EQ(*folder, copy);
    EXPECT_TRUE(fs::is_symlink(copy / "en.dll"));
    EXPECT_EQ(readText(copy / "skin/default.dll"), "skin");
    EXPECT_FALSE(fs::is_symlink(copy / "skin")) << "a real folder, so downloads can go beside the links";
    // The marker is left out of the copy, and the last call in this test shows that the copy is
    // then used in place.
    EXPECT_FALSE(fs::exists(copy / std::string(platform::kSharedInstallationMarker)));

    // The program runs: it applies and deletes the configuration, writes its
    // settings and replaces a package with a downloaded one.
    fs::remove(copy / "tq10_default_en.txt");
    writeFile(copy / "tqc.pos", "settings");
    fs::remove(copy / "skin/default.dll");
    writeFile(copy / "skin/default.dll", "downloaded skin");
    // A newer installation adds a language and drops a package.
    writeFile(install / "fr.dll", "french");
    fs::remove(install / "old.dll");

    // A second run refreshes the copy. New installed files get links and links to removed files
    // go, while files the user deleted, added or replaced are left as they are.
    folder = platform::runFolder(install.path());
    ASSERT_TRUE(folder.ok()) << folder.error();
    EXPECT_FALSE(fs::exists(copy / "tq10_default_en.txt")) << "an applied configuration is not applied again";
    EXPECT_EQ(readText(copy / "skin/default.dll"), "downloaded skin");
    EXPECT_EQ(readText(copy / "fr.dll"), "french");
    // symlink_status looks at the link itself, so the check shows the link was removed, not merely
    // that its target is gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(copy / "old.dll"))) << "a link to a removed file goes";
    EXPECT_EQ(readText(copy / "tqc.pos"), "settings");
    // The installation itself stays untouched: the user's settings are written only into the copy.
    EXPECT_EQ(readText(install / "en.dll"), "language");
    EXPECT_FALSE(fs::exists(install / "tqc.pos"));

    // The updater, started through the copy's link, finds the same folder.
    folder = platform::runFolder(copy);
    ASSERT_TRUE(folder.ok());
    EXPECT_EQ(*folder, copy);
}
