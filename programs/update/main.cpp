// update: installs what the browser's update worker staged, once the browser has ended.
//
//   update 99
//
// Started by the browser at exit from its installation folder. It waits for
// every browser process of the installation to end (at most kBrowserWait),
// checks each staged file (the program against its signature, packages by
// opening them), installs the good ones by rename, and starts the browser
// again when it replaced the program. What it does goes to update.log in the
// installation folder.

#include "Installer.h"
#include "UpdateSigningKey.h"
#include "platform/linux/DetachedProcess.h"
#include "platform/linux/UserInstallation.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace tolva;

constexpr std::string_view kStartArgument = "99";
constexpr auto kBrowserWait = std::chrono::seconds(60);
constexpr auto kBrowserPoll = std::chrono::milliseconds(100);

// The browser's folder: the updater's own, or for a shared installation the
// user's copy of it, where the browser staged what it downloaded.
fs::path ownFolder() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    fs::path folder = ec ? fs::current_path() : self.parent_path();
    auto run = platform::runFolder(folder);
    return run.ok() ? *run : folder;
}

class Log {
public:
    explicit Log(const fs::path& path) : m_out(path, std::ios::app) {}
    void line(const std::string& text) {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
        m_out << stamp << " [" << ::getpid() << "] " << text << std::endl;
    }

private:
    std::ofstream m_out;
};

bool waitForBrowser(const fs::path& folder, Log& log) {
    const auto deadline = std::chrono::steady_clock::now() + kBrowserWait;
    bool told = false;
    for (;;) {
        auto running = updater::browserProcesses(folder);
        if (running.empty())
            return true;
        if (!told) {
            log.line("waiting for the browser (process " + std::to_string(running.front()) + ") to end");
            told = true;
        }
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(kBrowserPoll);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 || argv[1] != kStartArgument) {
        std::fprintf(stderr, "update: started by the browser at exit, as \"update 99\"\n");
        return 2;
    }
    const fs::path folder = ownFolder();
    Log log(folder / "update.log");
    log.line("started in " + folder.string());
    if (!waitForBrowser(folder, log)) {
        log.line(
            "the browser is still running; nothing is installed (the staged files wait for its next exit)");
        return 1;
    }

    bool replacedProgram = false;
    int failures = 0;
    for (const auto& file : updater::findStagedFiles(folder)) {
        if (Status good = updater::verifyStaged(file, kUpdateSigningKey); !good.ok()) {
            // A file that fails its check never becomes good: it goes, and the installed one stays.
            log.line("refused " + file.staged.filename().string() + ": " + good.error());
            std::error_code ec;
            fs::remove(file.staged, ec);
            fs::remove(file.staged.string() + ".sig", ec);
            ++failures;
            continue;
        }
        if (Status installed = updater::installStaged(file); !installed.ok()) {
            log.line("could not install " + file.target.filename().string() + ": " + installed.error());
            ++failures;
            continue;
        }
        log.line("installed " + file.target.string());
        replacedProgram = replacedProgram || file.signedProgram;
    }
    if (replacedProgram) {
        if (platform::startDetached(folder / "riredizuvoro", {}, folder))
            log.line("started the new browser");
        else
            log.line("could not start the new browser");
    }
    log.line(failures ? "finished with " + std::to_string(failures) + " file(s) not installed" : "finished");
    return failures ? 1 : 0;
}
