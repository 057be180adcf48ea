/*
 * Tests DownloadsWindow with a recording download service and view and an injected clock, so rates
 * and times left come out exactly. It also tests the same logic behind DownloadsDialog on a fake
 * template dialog. There, a template loader records which dialog id was asked for and can fail,
 * and a palette source marks which palette was chosen.
 */
#include "frames/DownloadsWindow.h"

#include "frames/DownloadsDialog.h"
#include "ids/ControlIds.h"
#include "ids/LanguageResources.h"

#include "fakes/FakeMessageBox.h"
#include "fakes/FakeTemplateDialog.h"
#include "fakes/FakeUiLoop.h"

#include <gtest/gtest.h>

namespace tolva {
namespace {

using platform::DownloadState;
using Status = DownloadState::Status;

// Every language string is empty; the expected texts show the window's built-in wording is used
// then.
class NoStrings : public platform::LanguageStrings {
public:
    std::string string(int) const override { return {}; }
};

class RecordingDownloads : public platform::Downloads {
public:
    void setObserver(platform::DownloadObserver* o) override { observer = o; }
    void cancel(uint64_t id) override { cancelled.push_back(id); }
    void openFolder(const std::string& folder) override { opened.push_back(folder); }
    platform::DownloadObserver* observer = nullptr;
    std::vector<uint64_t> cancelled;
    std::vector<std::string> opened;
};

class RecordingView : public platform::DownloadsView {
public:
    void setTexts(const Texts& t) override { texts = t; }
    void setActions(Actions a) override { actions = std::move(a); }
    void setRows(const std::vector<platform::DownloadRow>& r) override { rows = r; }
    void present() override { ++presented; }
    Texts texts;
    Actions actions;
    std::vector<platform::DownloadRow> rows;
    int presented = 0;
};

struct Fixture {
    RecordingDownloads downloads;
    RecordingView view;
    NoStrings strings;
    double now = 100;
    // The clock reads `now`, so a test advances time by changing it between reports.
    DownloadsWindow window{downloads, view, strings, [this] {
                               return now;
                           }};

    // Goes through the observer the window registered, as the download service would.
    void report(uint64_t id, uint64_t received, uint64_t total, Status status = Status::Running,
                std::string error = {}) {
        DownloadState s;
        s.id = id;
        s.name = "file" + std::to_string(id) + ".bin";
        s.folder = "/tmp/dl";
        s.received = received;
        s.total = total;
        s.status = status;
        s.error = std::move(error);
        downloads.observer->downloadChanged(s);
    }
};

TEST(DownloadsWindow, RunningDownloadShowsBytesRateAndTimeLeft) {
    Fixture f;
    EXPECT_EQ(f.downloads.observer, &f.window);
    EXPECT_EQ(f.view.texts.title, "Downloads");
    // The first report of a download presents the view once.
    f.report(1, 0, 10 * 1024 * 1024);
    EXPECT_EQ(f.view.presented, 1);
    f.now += 1;
    f.report(1, 1024 * 1024, 10 * 1024 * 1024);
    ASSERT_EQ(f.view.rows.size(), 1u);
    const platform::DownloadRow& row = f.view.rows[0];
    EXPECT_EQ(row.name, "file1.bin");
    // Traced: 1 MiB received in the 1 s since the first report gives 1.0 MB/s. The 9 MiB still due
    // at that rate give 9 s left.
    EXPECT_EQ(row.status, "1.0 MB of 10 MB, 1.0 MB/s, 9 s left");
    EXPECT_DOUBLE_EQ(row.fraction, 0.1);
    EXPECT_TRUE(row.canCancel);
    EXPECT_FALSE(row.canOpenFolder);
    // Only a new download brings the window forward.
    EXPECT_EQ(f.view.presented, 1);
}

TEST(DownloadsWindow, EndingsAreWordedAndFinishedOnesClear) {
    Fixture f;
    f.report(1, 0, 100);
    f.report(2, 0, 0);
    f.report(3, 0, 100);
    f.report(1, 100, 100, Status::Done);
    f.report(2, 5, 0, Status::Failed, "No space left on device");
    f.report(4, 0, 0, Status::Cancelled);
    // Rows stay in the order each download was first reported: 1, 2, 3, 4.
    ASSERT_EQ(f.view.rows.size(), 4u);
    EXPECT_EQ(f.view.rows[0].status, "Done, 100 bytes");
    EXPECT_TRUE(f.view.rows[0].canOpenFolder);
    EXPECT_EQ(f.view.rows[1].status, "Failed: No space left on device");
    EXPECT_FALSE(f.view.rows[1].canCancel);
    EXPECT_EQ(f.view.rows[3].status, "Cancelled");
    // Only download 3 is still running.
    EXPECT_EQ(f.window.running(), 1u);

    f.view.actions.openFolder(1);
    EXPECT_EQ(f.downloads.opened, std::vector<std::string>{"/tmp/dl"});
    f.view.actions.cancel(3);
    EXPECT_EQ(f.downloads.cancelled, std::vector<uint64_t>{3});
    f.view.actions.clearFinished();
    ASSERT_EQ(f.view.rows.size(), 1u);
    // Clearing keeps only the running download.
    EXPECT_EQ(f.view.rows[0].id, 3u);
}

TEST(DownloadsWindow, ClosingWithDownloadsRunningAsksFirst) {
    Fixture f;
    test::FakeMessageBox box;
    // With nothing running, quitting is allowed without a message box.
    EXPECT_TRUE(f.window.confirmQuit(box, 7));
    EXPECT_TRUE(box.shown.empty());

    f.report(1, 10, 100);
    f.report(2, 100, 100, Status::Done);
    box.answer = platform::MessageBoxResult::No;
    EXPECT_FALSE(f.window.confirmQuit(box, 7));
    EXPECT_TRUE(f.downloads.cancelled.empty());
    box.answer = platform::MessageBoxResult::Yes;
    EXPECT_TRUE(f.window.confirmQuit(box, 7));
    // Only the running download 1 is cancelled; the finished 2 is left.
    EXPECT_EQ(f.downloads.cancelled, std::vector<uint64_t>{1});
    ASSERT_EQ(box.shown.size(), 2u);
    EXPECT_EQ(box.shown[0].buttons, platform::MessageBoxButtons::YesNo);
}

TEST(DownloadsWindow, SizesAndDurations) {
    struct Bytes {
        uint64_t bytes;
        const char* text;
    };
    // 1536 / 1024 is 1.5 KB. The largest 64-bit count, 2^64 - 1, is shown as 16777216 TB, since
    // 2^64 / 2^40 is 2^24.
    for (const Bytes& c :
         {Bytes{0, "0 bytes"}, Bytes{1023, "1023 bytes"}, Bytes{1536, "1.5 KB"},
          Bytes{200ull * 1024 * 1024, "200 MB"}, Bytes{5ull << 40, "5.0 TB"}, Bytes{~0ull, "16777216 TB"}})
        EXPECT_EQ(DownloadsWindow::formatBytes(c.bytes), c.text);
    struct Duration {
        double seconds;
        const char* text;
    };
    // 44.2 s rounds up to 45 s. 185 s is 3 min 05 s, and 7620 s is 2 h 07 min. 1e300 s comes out
    // as 27777 h 46 min rather than its full size.
    for (const Duration& c : {Duration{0, "0 s"}, Duration{44.2, "45 s"}, Duration{185, "3 min 05 s"},
                              Duration{7620, "2 h 07 min"}, Duration{1e300, "27777 h 46 min"}})
        EXPECT_EQ(DownloadsWindow::formatDuration(c.seconds), c.text);
}

// The window on the skinned dialog base, fed by the real logic.
struct SkinnedFixture {
    RecordingDownloads downloads;
    test::FakeTemplateDialogs dialogs;
    test::FakeTemplateDialog& dialog = dialogs.dialog;
    test::FakeMessageBox messageBox;
    test::FakeUiLoop loop;
    NoStrings strings;
    std::vector<int> asked;
    bool hasTemplate = true;
    // The loader fails with an error when hasTemplate is false. The palette gives colour 1 for the
    // language source and 2 otherwise, so a test can tell which was used.
    platform::DialogEnvironment environment{dialogs,
                                            loop,
                                            messageBox,
                                            strings,
                                            [this](int id) {
                                                asked.push_back(id);
                                                return hasTemplate
                                                           ? Result<DialogTemplate>(DialogTemplate{})
                                                           : Result<DialogTemplate>(Error{"no such dialog"});
                                            },
                                            [](platform::PaletteSource source) {
                                                platform::DialogPalette palette;
                                                palette.colours[0] =
                                                    source == platform::PaletteSource::Language ? 1 : 2;
                                                return palette;
                                            }};
    DownloadsDialog view{environment, [] {
                             return platform::WindowId{5};
                         }};
    // A clock that stands still: no rate, so the rows' texts are plain.
    DownloadsWindow window{downloads, view, strings, [] {
                               return 100.0;
                           }};

    // Creates the list entry so the dialog's transferList() finds a list instead of null.
    SkinnedFixture() { dialog.transferLists[downloads_control::kList]; }
    test::FakeTransferList& list() { return dialog.transferLists[downloads_control::kList]; }
    void report(uint64_t id, uint64_t received, Status status = Status::Running) {
        DownloadState s;
        s.id = id;
        s.name = "file" + std::to_string(id) + ".bin";
        s.folder = "/tmp/dl";
        s.received = received;
        s.total = 100;
        s.status = status;
        downloads.observer->downloadChanged(s);
    }
};

TEST(DownloadsDialog, OpensFromTheLanguageTemplateWithoutWaitingAndShowsTheRows) {
    SkinnedFixture f;
    EXPECT_TRUE(f.asked.empty());
    f.report(1, 0);
    // The template is asked for only when the first download arrives, not when the fixture is
    // built.
    EXPECT_EQ(f.asked, std::vector<int>{language_dialog::kDownloads});
    EXPECT_TRUE(f.dialog.shownModeless);
    ASSERT_TRUE(f.dialogs.look);
    // Colour 1 shows the palette came from the language source.
    EXPECT_EQ(f.dialogs.look->palette.colours[0], 1u);
    EXPECT_EQ(f.list().buttons.cancel, "Cancel");
    EXPECT_EQ(f.list().buttons.openFolder, "Open folder");
    f.report(1, 50);
    ASSERT_EQ(f.list().rows.size(), 1u);
    // With the clock standing still there is no rate or time left, only the byte counts.
    EXPECT_EQ(f.list().rows[0].status, "50 bytes of 100 bytes");
    // Nothing has ended yet: nothing to clear.
    EXPECT_FALSE(f.dialog.controls[downloads_control::kClearFinished].enabled);

    // A second download while it is up builds nothing new.
    f.report(2, 0);
    EXPECT_EQ(f.asked.size(), 1u);
    f.report(2, 100, Status::Done);
    EXPECT_TRUE(f.dialog.controls[downloads_control::kClearFinished].enabled);

    // The rows' buttons and Clear finished reach the downloads and the logic.
    f.list().buttons.onCancel(1);
    f.list().buttons.onOpenFolder(2);
    EXPECT_EQ(f.downloads.cancelled, std::vector<uint64_t>{1});
    EXPECT_EQ(f.downloads.opened, std::vector<std::string>{"/tmp/dl"});
    // Clear finished is a modeless command; it removes done download 2 and keeps running download
    // 1.
    f.dialog.modelessCommand(downloads_control::kClearFinished);
    ASSERT_EQ(f.list().rows.size(), 1u);
    EXPECT_EQ(f.list().rows[0].id, 1u);
}

TEST(DownloadsDialog, ClosedItHidesAndTheNextDownloadShowsEveryRowAgain) {
    SkinnedFixture f;
    f.report(1, 10);
    // The dialog's cancel command closes the dialog without cancelling any download.
    f.dialog.modelessCommand(platform::SkinnedDialog::kCancel);
    EXPECT_FALSE(f.dialog.shownModeless);
    EXPECT_FALSE(f.view.isOpen());
    // Progress goes on while it is closed; the list hears of it only once it is back.
    f.list().rows.clear();
    f.report(1, 60);
    EXPECT_TRUE(f.list().rows.empty());
    EXPECT_TRUE(f.downloads.cancelled.empty());
    f.report(2, 0);
    EXPECT_TRUE(f.view.isOpen());
    EXPECT_EQ(f.asked.size(), 2u);
    // Reopening pushes every row again, including progress made while it was closed.
    ASSERT_EQ(f.list().rows.size(), 2u);
    EXPECT_EQ(f.list().rows[0].status, "60 bytes of 100 bytes");
}

TEST(DownloadsDialog, APackageWithoutTheTemplateSaysSoOnce) {
    SkinnedFixture f;
    f.hasTemplate = false;
    f.report(1, 0);
    f.report(2, 0);
    // Two downloads without a template bring up a single message, and the dialog stays closed.
    EXPECT_EQ(f.messageBox.shown.size(), 1u);
    EXPECT_FALSE(f.view.isOpen());
    // The downloads themselves are untouched.
    EXPECT_TRUE(f.downloads.cancelled.empty());
}

} // namespace
} // namespace tolva
