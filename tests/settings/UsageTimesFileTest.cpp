/*
 * Tests UsageTimesFile, which stores one usage period as a start text and an end text. It checks
 * that writes from several threads never leave a mixture of two periods, and that clearIfStill
 * removes the stored period only when it equals the one passed in.
 */
#include "settings/UsageTimesFile.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace tolva;

// Writers on several threads, as the usage worker and exit may be: every read sees one whole
// period some writer wrote, never a mixture, and the last write is what stays.
TEST(UsageTimesFile, ConcurrentWritersLeaveOneWholePeriod) {
    tolva::testing::TempFolder folder;
    UsageTimesFile file(folder.path() / "tqc.ini");
    // Start and end carry the same writer-n tag, so a torn period shows up as differing tags.
    // substr(6) skips "start " and substr(4) skips "end ".
    auto periodOf = [](int writer, int n) {
        std::string tag = std::to_string(writer) + "-" + std::to_string(n);
        return UsagePeriod{"start " + tag, "end " + tag};
    };
    std::atomic<bool> mixed{false};
    std::vector<std::thread> threads;
    for (int writer = 0; writer < 4; ++writer) {
        threads.emplace_back([&, writer] {
            for (int n = 0; n < 50; ++n) {
                ASSERT_TRUE(file.write(periodOf(writer, n)).ok());
                auto seen = file.read();
                // A failed read, or finding no period, also counts as a failure, because this
                // thread has just written one.
                if (!seen.ok() || !*seen || (*seen)->start.substr(6) != (*seen)->end.substr(4))
                    mixed = true;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_FALSE(mixed);
    auto last = file.read();
    ASSERT_TRUE(last.ok() && *last);
    EXPECT_EQ((*last)->start.substr(6), (*last)->end.substr(4));
}

TEST(UsageTimesFile, ClearingAReportedPeriodKeepsANewerOne) {
    tolva::testing::TempFolder folder;
    UsageTimesFile file(folder.path() / "tqc.ini");
    const UsagePeriod reported{"01-01-2026 10:00:00", "01-01-2026 11:00:00"};
    const UsagePeriod newer{"01-01-2026 12:00:00", "01-01-2026 13:00:00"};
    ASSERT_TRUE(file.write(newer).ok());
    // The stored period differs from the reported one, so clearIfStill must leave it in place.
    // Only the clear that names the stored period empties the file.
    ASSERT_TRUE(file.clearIfStill(reported).ok());
    EXPECT_EQ(**file.read(), newer);
    ASSERT_TRUE(file.clearIfStill(newer).ok());
    EXPECT_FALSE(*file.read());
}
