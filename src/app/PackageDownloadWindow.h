#pragma once

#include "app/PackageCheck.h"
#include "platform/Result.h"
#include "platform/SkinnedDialog.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace tolva {

// How the download window reaches the portal's download area. Its functions
// run on the window's worker thread.
class PackageTransfer {
public:
    using Progress = std::function<void(int percent)>;
    virtual ~PackageTransfer() = default;
    // Fetches the download area's compressed `remoteName` ("skin/blue.dll" is
    // fetched as "skin/blue.dl_") into `local`. `local` exists afterwards only
    // when the whole reply arrived. Gives up soon after `cancel` becomes true.
    virtual Status fetch(std::string_view remoteName, const std::filesystem::path& local, size_t expectedSize,
                         const std::atomic<bool>& cancel, Progress progress) = 0;
    // Expands a compressed file into `target`, and deletes the compressed file when that succeeded.
    virtual Status expand(const std::filesystem::path& compressed, const std::filesystem::path& target) = 0;
};

// The download window (template 940): fetches one skin or language package
// from the portal on a worker while it shows the progress, checks it, and only
// then puts it in place (installation folder + "skin/" + name, or the
// installation folder + name). Cancel stops the transfer and leaves no file
// behind; a failure is told in a message box and changes nothing installed.
//
// run(): 1 installed, 2 failed or cancelled.
class PackageDownloadWindow : public platform::SkinnedDialog {
public:
    // Progress is the bytes received against this size, as the portal's packages are about this large.
    static constexpr size_t kExpectedSize = 150000;
    // Files of the download window's own, in the package's folder: the reply as
    // received, and the expanded package until it has been checked.
    static constexpr const char* kReceivedFile = "dn_99.tmp";
    static constexpr const char* kCheckedFile = "dn_99.new";

    // A package named without a "." is a ".dll".
    static std::string packageFileName(std::string_view name);

    PackageDownloadWindow(const platform::DialogEnvironment& environment, PackageKind kind,
                          std::string_view name, std::filesystem::path installFolder,
                          PackageTransfer& transfer, LaunchMode launchMode = LaunchMode::Primary);
    ~PackageDownloadWindow() override;

    const std::string& fileName() const { return m_name; }
    // Why the package was not installed; empty after success or a cancel.
    const std::string& failure() const { return m_failure; }

protected:
    void onInit() override;
    void onPosted(platform::Message& message) override;
    void onCancel() override;

private:
    // The worker thread: fetch, expand and check.
    void work();
    void finish();
    void stopWorker();
    void removeOwnFiles();

    PackageKind m_kind;
    std::string m_name;
    std::filesystem::path m_folder; // where the package goes
    PackageTransfer& m_transfer;
    LaunchMode m_launchMode;
    std::thread m_worker;
    std::atomic<bool> m_cancel{false};
    Status m_outcome; // written by the worker before it posts that it is done
    std::string m_failure;
    bool m_started = false;
};

} // namespace tolva
