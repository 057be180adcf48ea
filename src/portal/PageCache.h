#pragma once

#include "platform/Result.h"
#include "platform/UiLoop.h"
#include "portal/FetchWorkers.h"
#include "portal/PageCacheFiles.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tolva {

class PortalClient;

// What the cache needs of the browser panel that owns it. UI thread only.
class PageCacheHost {
public:
    virtual ~PageCacheHost() = default;
    // Points the panel's browser at an address, with the headers of the navigation it replaces.
    virtual void navigateTo(const std::string& address, const std::string& headers) = 0;
    // Whether the browser engine holds the address in a cache of its own.
    virtual bool engineHasCached(const std::string& address) = 0;
};

// One background fetch for the cache. The worker fills it; the panel's window thread gets it back
// with the job's reply message (payload: a shared pointer to the job) and hands it to
// PageCache::Store or PageCache::Open. Shared, so that a job whose message is dropped (its window
// gone) or still on its way is never touched after it is freed.
struct CacheFetchJob {
    platform::WindowId target = platform::kNoWindow;
    platform::MessageId replyMessage = 0;
    std::string requestAddress;
    std::string cachePath;
    std::string headers;
    std::string reply;
    bool fetched = false;     // the whole reply arrived
    bool refreshOnly = false; // keeps a shown copy fresh: stored, never navigated to
    std::atomic<bool> abandoned{false};
    std::atomic<bool> finished{false};
    uint64_t sequence = 0;
};

// The local page cache of one browser panel: portal pages under the site address are answered
// from the cache folder, fetched in the background when missing, and shown through the program's
// own cache scheme (protected pages are unscrambled in memory, never on disk).
class PageCache {
public:
    // The largest page the cache takes from the portal.
    static constexpr size_t kMaxPageSize = 8 * 1024 * 1024;
    // Where Fetch keeps a servlet page, in the cache folder.
    static constexpr std::string_view kServletPage = "servlet.htm";

    PageCache(PortalClient& client, PageCacheConfig config, platform::WindowId panel, PageCacheHost& host);
    PageCache(const PageCache&) = delete;
    PageCache& operator=(const PageCache&) = delete;

    // Called for every navigation of the panel: true when the cache has taken it over (the caller
    // cancels the navigation it was about to make).
    bool Intercept(const std::string& address, const std::string& headers,
                   const std::string& fallbackAddress);
    // Loads a portal servlet page in the background into the cache folder's servlet page and shows it.
    void Fetch(const std::string& address, const std::string& headers);
    // Starts a "url=" request whose "ok" answer sends the browser to the address after "url=".
    void RequestUrl(const std::string& requestAddress, const std::string& headers);

    // The job's reply message has arrived at the panel (kCacheStoreMessage).
    void Store(CacheFetchJob& job);
    // The same for a "url=" request (kCacheOpenMessage).
    void Open(CacheFetchJob& job);

    // The page the cache holds for an address of its scheme (the engine's scheme handler asks).
    Result<std::string> PageFor(const std::string& cacheAddress) const;
    // The address the cache shows a cache path by.
    std::string CacheAddressOf(const std::string& cachePath) const;

    // What became of a local file: fetched from the server (1) or stored into the cache (2).
    enum class FileState { Fetched = 1, Stored = 2 };
    const std::unordered_map<std::string, FileState>& States() const { return m_states; }

private:
    void startJob(std::shared_ptr<CacheFetchJob> job, bool replacesRunning);
    void finish(const CacheFetchJob& job);

    PortalClient& m_client;
    PageCacheConfig m_config;
    platform::WindowId m_panel;
    PageCacheHost& m_host;
    std::unordered_map<std::string, FileState> m_states;
    std::shared_ptr<CacheFetchJob> m_running;
    uint64_t m_sequence = 0;
    // Destroyed first: abandons every running job and waits for its worker.
    FetchWorkers<CacheFetchJob, &CacheFetchJob::abandoned> m_workers;
};

} // namespace tolva
