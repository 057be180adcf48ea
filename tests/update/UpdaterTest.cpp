// The updater program as the browser starts it: "update 99" in a copy of an
// installation folder, with files staged as the update worker leaves them.

#include "support/TempFolder.h"
#include "workers/Signature.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace tolva;
namespace fs = std::filesystem;
using tolva::testing::readText;
using tolva::testing::writeText;
using namespace std::chrono_literals;

namespace {

// A program that says which one ran, padded so that installing it takes a moment.
std::string program(const std::string& name) {
    // The script writes a marker file named ran-<name> in its working folder; the tests look for
    // it to tell which program was started.
    std::string text = "#!/bin/sh\necho " + name + " > ran-" + name + "\n";
    // Four mebibytes (4 << 20 bytes) of the name's first letter follow as a shell comment, so
    // installing the file takes long enough for the random kills below to land in the middle of
    // it.
    text += "# " + std::string(4u << 20, name[0]) + "\n";
    return text;
}

// Only the owner's execute bit counts; a missing file counts as not executable.
bool executable(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && (info.st_mode & S_IXUSR);
}

// The binary path goes first as argv[0]. The child changes into folder before execv and exits with
// 127 if either step fails. The parent gets the child's pid, or -1 when fork fails.
pid_t startProcess(const fs::path& binary, std::vector<std::string> args, const fs::path& folder) {
    args.insert(args.begin(), binary.string());
    std::vector<char*> argv;
    // argv points into the strings of args, which is this function's own copy and lives until
    // execv.
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// A child ended by a signal, such as SIGKILL, reports -1, so a crash never looks like an exit
// code.
int waitExit(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Each test gets a fresh install folder in its own TempFolder, holding a copy of the built updater
// and an empty skin folder.
class UpdaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path updater = fs::path(TOLVA_INSTALL_DIR) / "update";
        ASSERT_TRUE(fs::exists(updater)) << updater;
        // Staged files are signed with this key from the build folder; the test stops at once if
        // it cannot be read.
        auto key = readText(fs::path(TOLVA_BINARY_DIR) / "signing" / "update-key.pem");
        ASSERT_FALSE(key.empty()) << "the build's signing key";
        signingKey = key;
        fs::create_directories(install / "skin");
        fs::copy_file(updater, install / "update");
    }

    // The installed program, and a newer one staged with its signature (made over signedAs).
    void prepare(const std::string& installed, const std::string& staged, const std::string& signedAs) {
        // The installed program gets mode 0755 so it can run. The staged copy keeps the default
        // mode, so the executable check after an install shows the mode the updater set.
        writeText(install / "riredizuvoro", installed);
        fs::permissions(install / "riredizuvoro", fs::perms(0755));
        writeText(install / "dn_1riredizuvoro.tmp", staged);
        // Signing signedAs rather than staged lets a test give a file a signature that does not
        // match it.
        auto signature = Signature::sign(signingKey, signedAs);
        ASSERT_TRUE(signature.ok());
        writeText(install / "dn_1riredizuvoro.tmp.sig", *signature);
    }

    // Runs the updater with argument 99 in the install folder and waits for its exit code.
    int runUpdater() { return waitExit(startProcess(install / "update", {"99"}, install)); }

    // Polls for about five seconds at most (500 tries, 10 ms apart), then checks once more, so the
    // answer reflects the latest state.
    bool eventually(const std::function<bool()>& condition) {
        for (int i = 0; i < 500 && !condition(); ++i)
            std::this_thread::sleep_for(10ms);
        return condition();
    }

    tolva::testing::TempFolder folder;
    // Members are initialised in declaration order, so folder already has its path when install is
    // built from it.
    fs::path install = folder / "install";
    std::string signingKey;
};

} // namespace

TEST_F(UpdaterTest, InstallsTheSignedProgramKeepsTheOldOneAndStartsTheNew) {
    prepare(program("old"), program("new"), program("new"));
    EXPECT_EQ(runUpdater(), 0) << readText(install / "update.log");
    EXPECT_EQ(readText(install / "riredizuvoro"), program("new"));
    EXPECT_TRUE(executable(install / "riredizuvoro"));
    EXPECT_EQ(readText(install / "riredizuvoro.old"), program("old"));
    EXPECT_FALSE(fs::exists(install / "dn_1riredizuvoro.tmp"));
    EXPECT_FALSE(fs::exists(install / "dn_1riredizuvoro.tmp.sig"));
    // The new program is started in the background, so its marker can appear after the updater
    // exits.
    EXPECT_TRUE(eventually([&] { return fs::exists(install / "ran-new"); })) << "the new program was started";
    EXPECT_NE(readText(install / "update.log").find("installed"), std::string::npos);
}

TEST_F(UpdaterTest, RefusesWhatFailsItsCheckAndKeepsTheInstalledFiles) {
    prepare(program("old"), program("new"), program("tampered"));
    // dn_9en.tmp is no valid package and must be refused as well, while the installed en.dll stays
    // as it was.
    writeText(install / "dn_9en.tmp", "no package at all");
    writeText(install / "en.dll", "the installed language");
    EXPECT_NE(runUpdater(), 0);
    EXPECT_EQ(readText(install / "riredizuvoro"), program("old"));
    EXPECT_EQ(readText(install / "en.dll"), "the installed language");
    // A refused staged file is deleted rather than left for a later run.
    EXPECT_FALSE(fs::exists(install / "dn_1riredizuvoro.tmp")) << "a refused file never becomes good";
    EXPECT_FALSE(fs::exists(install / "dn_9en.tmp"));
    const std::string log = readText(install / "update.log");
    EXPECT_NE(log.find("refused dn_1riredizuvoro.tmp"), std::string::npos) << log;
    EXPECT_NE(log.find("refused dn_9en.tmp"), std::string::npos) << log;
    // The pause gives a wrongly restarted program time to leave its ran-old marker before the
    // check that none exists.
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(fs::exists(install / "ran-old")) << "nothing replaced, nothing restarted";
}

TEST_F(UpdaterTest, InstallsStagedPackagesUnderTheirNames) {
    const fs::path shipped = TOLVA_INSTALL_DIR;
    // Real shipped packages are staged under dn_9 names, both at the top and in skin, and must be
    // installed as en.dll and skin/default.dll.
    fs::copy_file(shipped / "en.dll", install / "dn_9en.tmp");
    fs::copy_file(shipped / "skin" / "default.dll", install / "skin" / "dn_9default.tmp");
    // A file named just dn_9.tmp, with no name after the prefix, is no package and must be left
    // untouched.
    writeText(install / "skin" / "dn_9.tmp", "start-up's own file");
    EXPECT_EQ(runUpdater(), 0) << readText(install / "update.log");
    EXPECT_EQ(readText(install / "en.dll"), readText(shipped / "en.dll"));
    EXPECT_EQ(readText(install / "skin" / "default.dll"), readText(shipped / "skin" / "default.dll"));
    EXPECT_EQ(readText(install / "skin" / "dn_9.tmp"), "start-up's own file");
}

TEST_F(UpdaterTest, WaitsForTheRunningBrowserToEnd) {
    // A program file that runs for a second: a browser still closing.
    fs::copy_file("/bin/sleep", install / "riredizuvoro");
    pid_t browser = startProcess(install / "riredizuvoro", {"1"}, install);
    // Waits until /proc shows the process running from the copied file, so the updater starts only
    // after exec has happened.
    ASSERT_TRUE(eventually([&] {
        std::error_code ec;
        return fs::read_symlink("/proc/" + std::to_string(browser) + "/exe", ec) == install / "riredizuvoro";
    }));
    writeText(install / "dn_1riredizuvoro.tmp", program("new"));
    auto signature = Signature::sign(signingKey, program("new"));
    ASSERT_TRUE(signature.ok());
    writeText(install / "dn_1riredizuvoro.tmp.sig", *signature);

    const auto started = std::chrono::steady_clock::now();
    pid_t updater = startProcess(install / "update", {"99"}, install);
    waitExit(browser);
    EXPECT_EQ(waitExit(updater), 0) << readText(install / "update.log");
    // The updater starts within the one second of sleep, so it must take at least half a second
    // before it can finish.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 500ms);
    EXPECT_EQ(readText(install / "riredizuvoro"), program("new"));
    EXPECT_NE(readText(install / "update.log").find("waiting for the browser"), std::string::npos);
}

TEST_F(UpdaterTest, WrongArgumentInstallsNothing) {
    prepare(program("old"), program("new"), program("new"));
    // No argument, or 98 instead of 99, both end with status 2 and leave the installed program
    // unchanged.
    EXPECT_EQ(waitExit(startProcess(install / "update", {}, install)), 2);
    EXPECT_EQ(waitExit(startProcess(install / "update", {"98"}, install)), 2);
    EXPECT_EQ(readText(install / "riredizuvoro"), program("old"));
}

// Killed at any moment while it installs, the updater leaves the old program or the new one,
// whole and executable, never anything between; a later run finishes the job.
TEST_F(UpdaterTest, KilledAtRandomPointsLeavesTheOldOrTheNewProgram) {
    const std::string oldProgram = program("old");
    const std::string newProgram = program("new");
    prepare(oldProgram, newProgram, newProgram);
    const auto started = std::chrono::steady_clock::now();
    // One uninterrupted run measures how long a whole install takes, in microseconds; the kill
    // times are spread over that span.
    ASSERT_EQ(runUpdater(), 0);
    const auto whole =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);

    // A fixed seed gives the same 20 kill times on every run, so a failure can be repeated.
    std::mt19937 random(20261213);
    std::uniform_int_distribution<long> delay(0, whole.count());
    int sawOld = 0;
    int sawNew = 0;
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        // Each run removes the .old copy left by the last one, so it starts from the same files as
        // the first run.
        fs::remove(install / "riredizuvoro.old");
        prepare(oldProgram, newProgram, newProgram);
        pid_t updater = startProcess(install / "update", {"99"}, install);
        // Sleeps a random time between 0 and the measured install time, then kills the updater
        // with SIGKILL, which it cannot catch or clean up after.
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(updater, SIGKILL);
        waitExit(updater);
        const std::string now = readText(install / "riredizuvoro");
        // ASSERT ends the test at the first broken program, because later runs would start from
        // that broken state.
        ASSERT_TRUE(now == oldProgram || now == newProgram)
            << "a broken program of " << now.size() << " bytes";
        EXPECT_TRUE(executable(install / "riredizuvoro"));
        (now == oldProgram ? sawOld : sawNew)++;
        if (now == oldProgram) {
            // What was cut short is finished by the next run.
            EXPECT_EQ(runUpdater(), 0) << readText(install / "update.log");
            EXPECT_EQ(readText(install / "riredizuvoro"), newProgram);
        }
    }
    // The counts are recorded as test properties to show how the kills fell, before or after the
    // program was swapped.
    RecordProperty("old", sawOld);
    RecordProperty("new", sawNew);
}
