#pragma once

#include "platform/LzExpand.h"
#include "settings/PortalEndpoints.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tolva {

class PortalClient;

// Fetches files from the portal's download area and expands them: the
// compressed packages and programs there have the last character of their
// name replaced by "_" ("en.dll" is "lang/en.dl_").
class PackageDownload {
public:
    // Any thread; called with 0 when a transfer begins, then the percentage.
    using Progress = std::function<void(int percent)>;

    // What a download reports: 0 when the reply is in the local file, 1 otherwise.
    static constexpr int kReceived = 0;
    static constexpr int kFailed = 1;
    // No file of the download area comes near this; a larger reply is refused.
    static constexpr size_t kMaxFileSize = 64u << 20;
    // The reply is read in blocks of this size; progress is posted after each.
    static constexpr size_t kBlockSize = 9181;

    PackageDownload(PortalClient& client, PortalEndpoints endpoints, std::filesystem::path installFolder,
                    platform::LzExpand& lz)
        : m_client(client), m_endpoints(std::move(endpoints)), m_installFolder(std::move(installFolder)),
          m_lz(lz) {}

    void setProgress(Progress progress) { m_progress = std::move(progress); }
    // A transfer gives up soon after *cancel becomes true (nothing is then written).
    void setCancel(const std::atomic<bool>* cancel) { m_cancel = cancel; }

    // Downloads the remote name into the local file (replaced only once the whole reply is in).
    // A reply that begins with "<" or "er" (any letter case) is an error page or error text,
    // not the file: it is refused and nothing is written.
    int download(std::string_view remoteName, const std::filesystem::path& local, size_t expectedSize);
    // Why the last download failed, in a sentence; empty after one that succeeded.
    const std::string& failure() const { return m_failure; }
    // Expands and, on success, deletes the compressed file.
    bool expand(const std::filesystem::path& compressed, const std::filesystem::path& target);

    // "skin/" + name into "dn_9.tmp", expanded into "skin/dn_9.tmp" when expandNow.
    int skinDownload(const std::string& fileName, bool expandNow);
    // "lang/" + name into "dn_9.tmp", expanded into the installation folder under its own name.
    int languageDownload(const std::string& fileName);

    // The address of a remote name: download host + download folder + name with its last
    // character replaced by "_".
    std::string remoteAddress(std::string_view remoteName) const;

private:
    PortalClient& m_client;
    PortalEndpoints m_endpoints;
    std::filesystem::path m_installFolder;
    platform::LzExpand& m_lz;
    Progress m_progress;
    const std::atomic<bool>* m_cancel = nullptr;
    std::string m_failure;
};

} // namespace tolva
