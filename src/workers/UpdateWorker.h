#pragma once

#include "ids/Messages.h"
#include "platform/LzExpand.h"
#include "platform/UiLoop.h"
#include "settings/PortalEndpoints.h"
#include "workers/Signature.h"
#include "workers/VersionList.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace tolva {

class PackageDownload;
class PortalClient;
class Settings;

// What the update worker leaves for the frame and for exit: whether its check
// has finished, how many downloads it tried (-1: none) and how many it staged
// whole. Exit starts the updater only when every attempted download was staged.
struct UpdateState {
    std::atomic<bool> checkComplete{true};
    std::atomic<int> downloadAttempts{-1};
    std::atomic<int> stagedFiles{0};
};

// The files the worker stages in the installation folder, which the updater installs.
namespace staged {
constexpr std::string_view kReceived = "dn_9.tmp";            // a compressed package as received
constexpr std::string_view kPackagePrefix = "dn_9";           // + base name + ".tmp": a staged package
constexpr std::string_view kProgramReceived = "dn_1.tmp";     // the compressed program as received
constexpr std::string_view kProgram = "dn_1riredizuvoro.tmp"; // the staged program
constexpr std::string_view kUpdaterReceived = "dn_2.tmp";     // the compressed updater as received
constexpr std::string_view kSignatureSuffix = ".sig";         // beside a staged program: its signature
constexpr std::string_view kProgramName = "riredizuvoro";     // the installed program
constexpr std::string_view kUpdaterName = "update";           // the installed updater
} // namespace staged

// The name a staged package takes: "dn_9" + the name up to its last "." + ".tmp".
std::string stagedPackageName(std::string_view fileName);

// True when the version text names a number above own (a missing or garbled text counts as 0).
bool serverVersionIsNewer(int own, std::string_view serverText);

struct UpdateWorkerSetup {
    Settings& settings;
    PortalClient& client;
    platform::LzExpand& lz;
    platform::UiLoop& loop;
    UpdateState& state;
    std::filesystem::path installFolder;
    // The key program files must be signed with.
    SigningKey key;
    // The versions of the skin and language packages in use (0 when they carry none).
    int skinVersion = 0;
    int languageVersion = 0;
    // Starts the usage worker once the installation has its identity.
    std::function<void()> startUsageWorker;
};

// Once per primary start, on a thread of its own: registers the installation,
// refreshes the distribution configuration, and stages whatever the portal
// offers newer than what is installed (the skin and language packages in use,
// the program, the updater) for the updater to install at exit. It touches no
// window: progress goes to the user-interface thread as kUpdateProgress and
// kUpdateCheckDone.
class UpdateWorker {
public:
    // Replies of the download area are a line or two; a configuration is a few kilobytes.
    static constexpr std::size_t kMaxTextSize = 64 * 1024;
    static constexpr std::size_t kProgramExpectedSize = 300000;
    static constexpr std::size_t kUpdaterExpectedSize = 50000;
    static constexpr std::size_t kSkinExpectedSize = 150000;
    static constexpr std::size_t kLanguageExpectedSize = 30000;
    // No program file is larger; it bounds what a check reads into memory.
    static constexpr std::size_t kMaxProgramFileSize = 256u << 20;

    explicit UpdateWorker(UpdateWorkerSetup setup) : m_setup(std::move(setup)) {}
    // Waits for the worker: it does not stop halfway through a download.
    ~UpdateWorker();
    UpdateWorker(const UpdateWorker&) = delete;
    UpdateWorker& operator=(const UpdateWorker&) = delete;

    void start();
    void join();
    // Any thread: the pass ends soon, a transfer in flight given up (its file is not kept).
    void cancel() { m_cancel = true; }
    // Runs the whole pass on the calling thread (the worker's, or a test's).
    void run();

private:
    void registerInstallation(const PortalEndpoints& endpoints);
    bool refreshConfiguration(const PortalEndpoints& endpoints);
    void checkPackage(PackageDownload& download, const PortalEndpoints& endpoints, bool skin);
    void checkPrograms(PackageDownload& download, const PortalEndpoints& endpoints);
    bool stageProgram(PackageDownload& download, const PortalEndpoints& endpoints);
    bool stageUpdater(PackageDownload& download, const PortalEndpoints& endpoints);
    // Fetches "<name>.sig" from the download folder into path.
    bool fetchSignature(const PortalEndpoints& endpoints, std::string_view name,
                        const std::filesystem::path& path);
    Status checkProgramFile(const std::filesystem::path& file, const std::filesystem::path& signature,
                            const std::string& listedDigest);
    void countAttempt();
    void postProgress(int percent);

    UpdateWorkerSetup m_setup;
    std::atomic<bool> m_cancel{false};
    // The signed version list of this pass.
    VersionList m_list;
    // What the progress posted now is of (kUpdatePackageTransfer, kUpdateProgramTransfer); the
    // worker's thread alone uses it.
    int64_t m_transfer = kUpdatePackageTransfer;
    std::thread m_worker;
};

} // namespace tolva
