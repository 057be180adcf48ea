/*
 * Tests the package chooser, the package check and the package download window against fake
 * dialogs, a fake message box and a fake UI loop, over a scratch installation folder seeded with
 * package files copied from the real installation. PackageWindows supplies these surroundings to
 * every test. Each test builds a window, scripts the fake dialog with clicks or an onShow
 * callback, runs it, and then reads the fake controls, the files left on disk and the message
 * boxes shown. Download adds FakeTransfer, which writes a ".part" file in two steps and can stall
 * until cancelled, so the tests can watch the progress, the final rename, and the cleanup after a
 * refusal or a cancel.
 */
#include "app/PackageCheck.h"
#include "app/PackageChooser.h"
#include "app/PackageDownloadWindow.h"
#include "fakes/FakeMessageBox.h"
#include "fakes/FakeTemplateDialog.h"
#include "fakes/FakeUiLoop.h"
#include "ids/ControlIds.h"
#include "platform/LanguageStrings.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>

using namespace tolva;

namespace {

// Folder of real, installed packages that the tests copy from or read; its path comes from the
// TOLVA_INSTALL_DIR macro.
const std::filesystem::path kInstalled = TOLVA_INSTALL_DIR;

struct Strings : platform::LanguageStrings {
    // Each id comes back as "#" plus the number, for example "#9080", so a test can tell which
    // string a window used without loading a language package.
    std::string string(int id) const override { return "#" + std::to_string(id); }
};

std::string readAll(const std::filesystem::path& path) {
    // Binary mode keeps the bytes exact, so a package read here compares equal to the same package
    // installed by a window.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeAll(const std::filesystem::path& path, std::string_view bytes) {
    // Replaces the whole file with exactly these bytes; binary mode stops any newline translation.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The windows' surroundings: fake dialogs and loop over a scratch installation folder.
struct PackageWindows {
    // Scratch folder that stands in for the installation folder; the constructor creates its
    // "skin" subfolder because skin packages are shipped and downloaded into it.
    tolva::testing::TempFolder install;
    test::FakeTemplateDialogs dialogs;
    // The one fake dialog the factory hands out, so a test can script clicks on, and read the
    // controls of, whichever window it builds.
    test::FakeTemplateDialog& dialog = dialogs.dialog;
    test::FakeMessageBox messageBox;
    test::FakeUiLoop loop;
    Strings strings;

    PackageWindows() { std::filesystem::create_directories(install / "skin"); }
    // The template loader answers every id with an empty DialogTemplate, so windows build on the
    // fake dialog without real resources.
    platform::DialogEnvironment environment() {
        return {
            dialogs, loop, messageBox, strings, [](int) { return Result<DialogTemplate>(DialogTemplate{}); },
            {}};
    }
    // Copies a real package to a name in the scratch folder; the name may differ from the source,
    // which lets a test put a skin where a language would be.
    void ship(const std::filesystem::path& from, const std::filesystem::path& to) {
        std::filesystem::copy_file(kInstalled / from, install / to);
    }
};

// Reduces the chooser's rows to bare file names so that the row order can be compared as a list.
std::vector<std::string> fileNames(const std::vector<InstalledPackage>& rows) {
    std::vector<std::string> names;
    for (const auto& row : rows)
        names.push_back(row.path.filename().string());
    return names;
}

} // namespace

// For each case the chooser runs with no clicks, and the rows must come out in the expected order:
// default.dll ahead of night.dll for skins, es.dll first for languages. A file holding "MZ" text
// but no package is skipped, and so is a skin renamed as x.dll in the skin folder when languages
// are listed.
TEST(PackageChooser, ListsTheLeadingPackageFirstAndSkipsWhatCannotBeRead) {
    struct Case {
        const char* name;
        const ChooserKind& kind;
        // An empty source name means a file that starts like a package but is not one is written
        // at the destination instead of a copy.
        std::vector<std::pair<const char*, const char*>> files; // shipped file -> name in the folder
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"skins",
         kSkinChooser,
         {{"skin/night.dll", "skin/night.dll"},
          {"skin/default.dll", "skin/default.dll"},
          {"", "skin/broken.dll"}},
         {"default.dll", "night.dll"}},
        {"skins without the default", kSkinChooser, {{"skin/night.dll", "skin/night.dll"}}, {"night.dll"}},
        {"languages",
         kLanguageChooser,
         {{"fr.dll", "fr.dll"}, {"en.dll", "en.dll"}, {"es.dll", "es.dll"}, {"skin/night.dll", "skin/x.dll"}},
         {"es.dll", "en.dll", "fr.dll"}},
        {"no packages at all", kLanguageChooser, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PackageWindows w;
        for (const auto& [from, to] : c.files) {
            // An empty source name selects the broken-file branch below.
            if (*from)
                w.ship(from, to);
            else
                writeAll(w.install / to, "MZ but nothing of a package");
        }
        // Options: the installation folder, a callback saying whether getting more packages is
        // offered, the loaded package in use (none here) and its file name.
        PackageChooser chooser(w.environment(), c.kind,
                               {w.install.path(), [] { return false; }, nullptr, ""});
        // With no clicks scripted, the fake dialog ends with 2, the same result that the cancel
        // click 2 gives in the download tests.
        EXPECT_EQ(chooser.run(), 2);
        EXPECT_EQ(fileNames(chooser.rows()), c.rows);
        const auto& list = w.dialog.controls[c.kind.listControl];
        EXPECT_EQ(list.items.size(), c.rows.size());
        // An empty list selects nothing (-1); otherwise the first row is selected at once.
        EXPECT_EQ(list.selected, c.rows.empty() ? -1 : 0);
        // The first row's picture is shown on white; with no rows, white alone.
        const auto& preview = w.dialog.controls[chooser_control::kPreview];
        EXPECT_TRUE(preview.hasPicture);
        EXPECT_EQ(preview.pictureBackground, platform::rgb(255, 255, 255));
        EXPECT_EQ(preview.picture.has_value(), !c.rows.empty());
    }
}

// The rows show each package's own display name rather than its file name, and the row whose file
// matches the in-use name gets kInUseImage, drawn from an image list with 16-pixel-high images.
TEST(PackageChooser, RowsShowTheirNamesAndTheSkinInUseIsMarked) {
    PackageWindows w;
    w.ship("skin/default.dll", "skin/default.dll");
    w.ship("skin/night.dll", "skin/night.dll");
    // The in-use skin is loaded from the real installation, and the chooser recognises it by the
    // file name "night.dll" passed with it rather than by path.
    auto skin = SkinPackage::load(kInstalled / "skin/night.dll", LaunchMode::Primary);
    ASSERT_TRUE(skin) << skin.error();
    PackageChooser chooser(w.environment(), kSkinChooser,
                           {w.install.path(), [] { return false; }, skin->get(), "night.dll"});
    chooser.run();
    const auto& list = w.dialog.controls[chooser_control::kSkinList];
    EXPECT_EQ(list.items, (std::vector<std::string>{"Tolva Light", "Tolva Night"}));
    EXPECT_EQ(list.itemImages,
              (std::vector<int>{PackageChooser::kPackageImage, PackageChooser::kInUseImage}));
    ASSERT_TRUE(list.images.has_value()) << "the skin's image list 870";
    EXPECT_EQ(list.images->height, 16);
}

TEST(PackageChooser, SelectingARowShowsItsPictureAndOkChoosesIt) {
    PackageWindows w;
    w.ship("skin/default.dll", "skin/default.dll");
    w.ship("skin/night.dll", "skin/night.dll");
    std::optional<Dib> first;
    // Runs once the dialog is up: it captures the preview that the first row drew, then selects
    // row 1 as a user would.
    w.dialog.onShow = [&] {
        first = w.dialog.controls[chooser_control::kPreview].picture;
        w.dialog.selectItem(chooser_control::kSkinList, 1);
    };
    // Click 1 is OK, which ends the run with 1 and makes the selected row the chosen package.
    w.dialog.clicks = {1};
    PackageChooser chooser(w.environment(), kSkinChooser,
                           {w.install.path(), [] { return true; }, nullptr, ""});
    EXPECT_EQ(chooser.run(), 1);
    EXPECT_FALSE(chooser.getMore());
    EXPECT_EQ(chooser.chosen().filename(), "night.dll");
    const auto& shown = w.dialog.controls[chooser_control::kPreview].picture;
    ASSERT_TRUE(first && shown);
    EXPECT_EQ(shown->width, 180);
    // Both previews are 180-pixel pictures, and different pixels prove the preview was redrawn for
    // the new selection.
    EXPECT_NE(first->pixels, shown->pixels) << "the preview follows the selection";
}

// When offered, the more-languages button is enabled and clicking it ends the run with 1 and
// getMore() true. When it is not offered, the button is disabled and the run ends only on the
// later 2.
TEST(PackageChooser, GetMoreEndsTheChooserOnlyWhenItIsOffered) {
    for (bool offered : {true, false}) {
        SCOPED_TRACE(offered);
        PackageWindows w;
        w.ship("en.dll", "en.dll");
        w.dialog.clicks = {chooser_control::kMoreLanguages, 2};
        PackageChooser chooser(w.environment(), kLanguageChooser,
                               {w.install.path(), [offered] { return offered; }, nullptr, ""});
        EXPECT_EQ(chooser.run(), offered ? 1 : 2);
        EXPECT_EQ(chooser.getMore(), offered);
        EXPECT_EQ(w.dialog.controls[chooser_control::kMoreLanguages].enabled, offered);
    }
}

// Real packages of the right kind pass; a package of the other kind, the first half of a real
// skin, an HTML error page and a missing file are all refused, and each refusal must carry a
// non-empty error text.
TEST(PackageCheck, RefusesWhatIsNotAPackageOfItsKind) {
    tolva::testing::TempFolder folder;
    const std::string night = readAll(kInstalled / "skin/night.dll");
    // Half of a real package: a 1000-byte file would keep its first 500 bytes.
    writeAll(folder / "truncated.dll", night.substr(0, night.size() / 2));
    writeAll(folder / "html.dll", "<html><body>Not found</body></html>");
    struct Case {
        std::filesystem::path file;
        PackageKind kind;
        bool accepted;
    };
    const Case cases[] = {
        {kInstalled / "skin/night.dll", PackageKind::Skin, true},
        {kInstalled / "skin/default_fr.dll", PackageKind::Skin, true},
        {kInstalled / "es.dll", PackageKind::Language, true},
        {kInstalled / "es.dll", PackageKind::Skin, false},             // no layout
        {kInstalled / "skin/night.dll", PackageKind::Language, false}, // no menus
        {folder / "truncated.dll", PackageKind::Skin, false},
        {folder / "html.dll", PackageKind::Language, false},
        {folder / "missing.dll", PackageKind::Skin, false},
    };
    for (const Case& c : cases) {
        Status checked = checkPackage(c.file, c.kind);
        EXPECT_EQ(checked.ok(), c.accepted) << c.file << ": " << checked.error();
        if (!c.accepted) {
            EXPECT_FALSE(checked.error().empty());
        }
    }
}

TEST(PackageDownloadWindow, NamesWithoutADotAreDlls) {
    // A name with no dot gets ".dll" appended, an existing extension is kept whatever its case,
    // folder parts are dropped ("../../x" becomes "x.dll"), and an empty name stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"blue", "blue.dll"}, {"blue.dll", "blue.dll"}, {"de.DLL", "de.DLL"}, {"../../x", "x.dll"}, {"", ""}};
    for (const auto& [given, file] : cases)
        EXPECT_EQ(PackageDownloadWindow::packageFileName(given), file) << given;
}

namespace {

// Serves one file as the download area would, after an optional wait that only a cancel ends.
struct FakeTransfer : PackageTransfer {
    // Bytes the fake delivers: half before the possible stall, all of them after it.
    std::string served;
    // When true, fetch waits after reporting 40 and goes on only once the cancel flag is set.
    bool stall = false;
    // Remote names that were requested, in call order, so a test can check which name the window
    // asked for.
    std::vector<std::string> asked;
    // The mutex, the condition variable and `fetching` let the test thread wait until the worker
    // has written the partial file.
    std::mutex mutex;
    std::condition_variable changed;
    bool fetching = false;

    // Writes half the bytes to the local name plus ".part", reports 0 and then 40, signals that it
    // is fetching, and may stall. On a cancel it deletes the partial file and returns an error;
    // otherwise it completes the file, renames it onto the local name and reports 100. The size
    // argument is ignored.
    Status fetch(std::string_view remoteName, const std::filesystem::path& local, size_t,
                 const std::atomic<bool>& cancel, Progress progress) override {
        asked.emplace_back(remoteName);
        // For a local name "dn_99.tmp" the partial file is "dn_99.tmp.part", the name the cancel
        // test looks for.
        const std::filesystem::path partial = local.string() + ".part";
        writeAll(partial, served.substr(0, served.size() / 2));
        progress(0);
        progress(40);
        {
            std::lock_guard lock(mutex);
            // The flag is set under the lock before notifying, so waitUntilFetching cannot miss
            // the change even when it starts waiting late.
            fetching = true;
        }
        changed.notify_all();
        // Cancel is an atomic flag with no notification, so the stall polls it every 5 ms.
        while (stall && !cancel.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (cancel.load()) {
            std::filesystem::remove(partial);
            return Error{"The download was cancelled."};
        }
        writeAll(partial, served);
        std::filesystem::rename(partial, local);
        progress(100);
        return {};
    }
    // The packages are served as they are: expanding is a copy here.
    Status expand(const std::filesystem::path& compressed, const std::filesystem::path& target) override {
        // The compressed file is removed after the copy, so only the target is left and no "dn_"
        // file remains for leftovers() to find.
        std::filesystem::copy_file(compressed, target, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove(compressed);
        return {};
    }
    void waitUntilFetching() {
        // The predicate covers both a notify that comes before the wait and spurious wakeups.
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return fetching; });
    }
};

// PackageWindows plus a fake transfer; run builds a download window around that transfer for a
// package kind and name, in the scratch folder.
struct Download : PackageWindows {
    FakeTransfer transfer;
    // The default onShow drives the fake loop until the dialog has a result. It is installed only
    // when the test has set no onShow of its own, so the cancel test can step the loop by hand.
    int run(PackageKind kind, const std::string& name) {
        // The window starts its transfer on a message to itself and ends on its worker's.
        if (!dialog.onShow)
            dialog.onShow = [this] {
                loop.runUntil([this] { return dialog.result.has_value(); });
            };
        PackageDownloadWindow window(environment(), kind, name, install.path(), transfer);
        return window.run();
    }
    // Lists the "dn_" working files the window leaves in a folder; the tests expect none after a
    // run ends, however it ended.
    std::vector<std::string> leftovers(const std::filesystem::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename().string().starts_with("dn_"))
                names.push_back(entry.path().filename().string());
        return names;
    }
};

} // namespace

// A skin named "night" with no dot is fetched as "skin/night.dll" and installed under skin with
// its exact bytes, full progress and no message box. A language named "de.dll" is fetched from
// "lang/" and installed at the top of the installation folder; real French bytes are served under
// that name and they pass the language check.
TEST(PackageDownloadWindow, InstallsACheckedPackageAndShowsItsProgress) {
    Download d;
    d.transfer.served = readAll(kInstalled / "skin/night.dll");
    // Result 1 means the package was fetched, checked and installed.
    EXPECT_EQ(d.run(PackageKind::Skin, "night"), 1);
    EXPECT_EQ(d.transfer.asked, std::vector<std::string>{"skin/night.dll"});
    EXPECT_EQ(readAll(d.install / "skin/night.dll"), d.transfer.served);
    EXPECT_EQ(d.dialog.controls[download_control::kProgress].progress, 100);
    EXPECT_TRUE(d.leftovers(d.install / "skin").empty());
    EXPECT_TRUE(d.messageBox.shown.empty());

    Download language;
    language.transfer.served = readAll(kInstalled / "fr.dll");
    EXPECT_EQ(language.run(PackageKind::Language, "de.dll"), 1);
    EXPECT_EQ(language.transfer.asked, std::vector<std::string>{"lang/de.dll"});
    EXPECT_TRUE(std::filesystem::exists(language.install / "de.dll"));
}

// Three refused replies: two thirds of a real skin, a language package served as a skin, and 5000
// 0xff bytes. Each must end with 2, leave the file already installed untouched and leave no
// working file behind. It must also show exactly one "Error" box whose text starts with string
// 9080, a newline and the file name.
TEST(PackageDownloadWindow, AHostileOrTruncatedPackageIsRefusedAndTheOldOneKept) {
    const std::string night = readAll(kInstalled / "skin/night.dll");
    const std::string served[] = {night.substr(0, night.size() * 2 / 3), readAll(kInstalled / "en.dll"),
                                  std::string(5000, '\xff')};
    for (const std::string& reply : served) {
        Download d;
        writeAll(d.install / "skin/night.dll", "the skin in use");
        d.transfer.served = reply;
        EXPECT_EQ(d.run(PackageKind::Skin, "night.dll"), 2);
        EXPECT_EQ(readAll(d.install / "skin/night.dll"), "the skin in use");
        EXPECT_TRUE(d.leftovers(d.install / "skin").empty());
        ASSERT_EQ(d.messageBox.shown.size(), 1u);
        EXPECT_EQ(d.messageBox.shown[0].caption, "Error");
        EXPECT_TRUE(d.messageBox.shown[0].text.starts_with("#9080\nnight.dll: "))
            << d.messageBox.shown[0].text;
    }
}

// The transfer stalls while the dialog is up; the cancel click 2 sets the flag, fetch deletes its
// partial file, and the window ends with 2 with nothing installed and no box shown.
TEST(PackageDownloadWindow, CancelStopsTheTransferAndLeavesNoFile) {
    Download d;
    d.transfer.served = readAll(kInstalled / "skin/night.dll");
    d.transfer.stall = true;
    d.dialog.onShow = [&] {
        // Processes only the start message the window posted to itself, so the worker is in fetch
        // when the test waits on it below.
        d.loop.runPending(); // the window's own start message
        d.transfer.waitUntilFetching();
        EXPECT_TRUE(std::filesystem::exists(d.install / "skin/dn_99.tmp.part"));
    };
    d.dialog.clicks = {2};
    EXPECT_EQ(d.run(PackageKind::Skin, "night.dll"), 2);
    EXPECT_FALSE(std::filesystem::exists(d.install / "skin/night.dll"));
    EXPECT_TRUE(d.leftovers(d.install / "skin").empty());
    EXPECT_TRUE(d.messageBox.shown.empty()) << "a cancel is the user's own doing: nothing to report";
}
