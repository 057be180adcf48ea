/*
 * Tests tightenSharedFile, which clears the group and other permission bits on a file. It reports
 * whether it had to change anything.
 */
#include "platform/PrivateFile.h"
#include "support/FileMode.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace tolva;
using tolva::testing::modeOf;

TEST(PrivateFile, SharedCredentialFilesAreTightenedAndReported) {
    tolva::testing::TempFolder folder;
    tolva::testing::PermissiveUmask umask;
    const auto file = folder / "tqc.pos";
    std::ofstream(file) << "password";
    struct Case {
        unsigned mode;
        bool reported;
        unsigned after;
    };
    // Any group or other bit leads to 0600 and a true report. Files already at 0600 or 0400 are
    // left alone and reported as false, so a read-only file is never widened to 0600.
    const Case cases[] = {
        {0644, true, 0600}, {0660, true, 0600}, {0604, true, 0600}, {0600, false, 0600}, {0400, false, 0400}};
    for (const Case& c : cases) {
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        auto tightened = platform::tightenSharedFile(file);
        ASSERT_TRUE(tightened.ok()) << tightened.error();
        EXPECT_EQ(*tightened, c.reported) << std::oct << c.mode;
        EXPECT_EQ(modeOf(file), c.after) << std::oct << c.mode;
    }
    std::ifstream in(file);
    std::string content;
    in >> content;
    EXPECT_EQ(content, "password") << "the content stays";

    // A missing file is not an error: the result is ok and reports that nothing changed.
    auto missing = platform::tightenSharedFile(folder / "absent");
    ASSERT_TRUE(missing.ok());
    EXPECT_FALSE(*missing);
}
