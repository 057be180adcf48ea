#include "portal/PageCache.h"

#include "ids/LanguageResources.h"
#include "portal/CheckConnection.h"
#include "portal/EnsureConnected.h"
#include "portal/FetchWhole.h"
#include "portal/Messages.h"
#include "portal/PortalClient.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace tolva {
namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

std::string withoutQuery(std::string path) {
    path.resize(std::min(path.size(), path.find('?')));
    return path;
}

// Runs on the job's worker thread: fetches the page whole and hands the job to the panel. A fetch
// that fails posts nothing: the navigation was cancelled and the page stays as it was.
void runJob(PortalClient& client, std::shared_ptr<CacheFetchJob> job) {
    if (auto page = FetchWhole(client, job->requestAddress, PageCache::kMaxPageSize, &job->abandoned)) {
        job->reply = std::move(*page);
        job->fetched = true;
        client.uiLoop().post(job->target,
                             platform::Message{job->replyMessage, 0, 0, platform::makePayload(job)});
    }
    job->finished = true;
}

} // namespace

PageCache::PageCache(PortalClient& client, PageCacheConfig config, platform::WindowId panel,
                     PageCacheHost& host)
    : m_client(client), m_config(std::move(config)), m_panel(panel), m_host(host) {}

bool PageCache::Intercept(const std::string& original, const std::string& headers,
                          const std::string& fallbackAddress) {
    std::string address = original;
    const bool http = startsWithNoCase(address, "http:");
    if (http && !m_config.aliasPrefix.empty()) {
        if (size_t alias = address.find(m_config.aliasPrefix); alias != std::string::npos)
            address.replace(alias, m_config.aliasPrefix.size(), m_config.siteAddress);
    }
    if (http && (!startsWithNoCase(address, m_config.siteAddress) ||
                 address.find(kNeverCachedMarker) != std::string::npos)) {
        std::string errorText;
        // Only to offer going online first: the page itself is the engine's to load, whatever
        // the answer.
        EnsureConnected(m_client, errorText, m_host.engineHasCached(address));
        return false;
    }
    if (!http && address.find(kCacheMarker) == std::string::npos)
        return false;

    auto path = cachePathOf(address, m_config);
    if (!path)
        return false;
    const std::string cachePath = withoutQuery(*path);
    // The copy is kept by the path alone, but the portal is asked with the query the page was
    // opened with: the panels' pages carry the identity query, which the portal reads.
    const std::string requestAddress = m_config.siteAddress + *path;
    if (cachePath.starts_with(kTemporaryPrefix))
        return false;
    // A path that would leave the cache folder is never stored or read: the engine loads the
    // address as it is.
    auto files = cacheFilesOf(cachePath, m_config);
    if (!files)
        return false;

    std::error_code ec;
    const bool haveCopy = std::filesystem::exists(files->plain, ec) &&
                          (!files->isProtected || std::filesystem::exists(files->scrambled, ec));
    if (haveCopy) {
        // Keep the copy fresh: once a run, when online, fetch it again in the background; the
        // copy is replaced only by a whole page.
        const std::string key = files->plain.string();
        if (!m_states.contains(key) && !m_client.workOffline().IsWorkOffline() &&
            CheckConnection(m_client, /*allowProbe=*/false)) {
            auto job = std::make_shared<CacheFetchJob>();
            job->replyMessage = kCacheStoreMessage;
            job->requestAddress = requestAddress;
            job->cachePath = cachePath;
            job->refreshOnly = true;
            m_states[key] = FileState::Fetched;
            startJob(std::move(job), /*replacesRunning=*/false);
        }
        if (!http)
            return false;
        m_host.navigateTo(CacheAddressOf(cachePath), headers);
        return true;
    }

    std::string errorText;
    if (EnsureConnected(m_client, errorText, false)) {
        auto job = std::make_shared<CacheFetchJob>();
        job->replyMessage = kCacheStoreMessage;
        job->requestAddress = requestAddress;
        job->cachePath = cachePath;
        job->headers = headers;
        startJob(std::move(job), /*replacesRunning=*/true);
        return true;
    }
    m_host.navigateTo(fallbackAddress, headers);
    return true;
}

void PageCache::Fetch(const std::string& address, const std::string& headers) {
    auto job = std::make_shared<CacheFetchJob>();
    job->replyMessage = kCacheStoreMessage;
    job->requestAddress = address;
    job->cachePath = std::string(kServletPage);
    job->headers = headers;
    startJob(std::move(job), /*replacesRunning=*/true);
}

void PageCache::RequestUrl(const std::string& requestAddress, const std::string& headers) {
    auto job = std::make_shared<CacheFetchJob>();
    job->replyMessage = kCacheOpenMessage;
    job->requestAddress = requestAddress;
    job->headers = headers;
    startJob(std::move(job), /*replacesRunning=*/true);
}

void PageCache::Store(CacheFetchJob& job) {
    if (!job.abandoned && job.fetched) {
        auto files = cacheFilesOf(job.cachePath, m_config);
        Status stored =
            files ? storePage(*files, job.reply) : Status(Error{"The page has no place in the cache."});
        if (stored) {
            m_states[files->plain.string()] = FileState::Stored;
            if (!job.refreshOnly)
                m_host.navigateTo(CacheAddressOf(job.cachePath), job.headers);
        } else if (!job.refreshOnly) {
            // The page could not be kept (disk full, say): show it from the portal rather than
            // send the browser to a copy that is not there, which would only fetch it again.
            m_host.navigateTo(job.requestAddress, job.headers);
        }
    }
    finish(job);
}

void PageCache::Open(CacheFetchJob& job) {
    if (!job.abandoned) {
        if (job.reply.size() < 2 || !startsWithNoCase(job.reply, "ok")) {
            m_client.messageBox().show(m_panel,
                                       m_client.strings().string(language_string::kUrlRequestRefused),
                                       m_client.strings().string(language_string::kNoticeCaption));
        } else if (size_t url = job.requestAddress.find("url="); url != std::string::npos) {
            const std::string target = job.requestAddress.substr(url + 4);
            m_states[target] = FileState::Fetched;
            m_host.navigateTo(target, job.headers);
        }
    }
    finish(job);
}

Result<std::string> PageCache::PageFor(const std::string& cacheAddress) const {
    auto path = cachePathOf(cacheAddress, m_config);
    if (!path)
        return Error{"The address is not one of the page cache."};
    auto files = cacheFilesOf(withoutQuery(*path), m_config);
    if (!files)
        return Error{"The address leaves the page cache."};
    return readCachedPage(*files);
}

std::string PageCache::CacheAddressOf(const std::string& cachePath) const {
    return std::string(kCacheScheme) + "///" + std::string(kCacheMarker) + "/" + m_config.baseFolderName +
           "/" + cachePath;
}

void PageCache::startJob(std::shared_ptr<CacheFetchJob> job, bool replacesRunning) {
    job->target = m_panel;
    job->sequence = ++m_sequence;
    if (replacesRunning) {
        if (m_running)
            m_running->abandoned = true;
        m_running = job;
    }
    m_workers.start(std::move(job), [&client = m_client](std::shared_ptr<CacheFetchJob> running) {
        runJob(client, std::move(running));
    });
}

void PageCache::finish(const CacheFetchJob& job) {
    if (m_running.get() == &job)
        m_running.reset();
}

} // namespace tolva
