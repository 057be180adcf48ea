/*
 * Connects a portal page cache to one browser panel. It builds the cache settings from the portal
 * endpoints, gives the cache a message handle of its own on the UI loop, and passes the cache's
 * fetch-job replies back to it. The panel's browser then opens the addresses the cache picks. The
 * cache is made after the handle exists and is destroyed before the handle is detached.
 */
#include "frames/PanelPageCache.h"

#include "ids/Messages.h"
#include "platform/Log.h"
#include "platform/PageSource.h"
#include "settings/PortalEndpoints.h"

#include <memory>

namespace tolva {

// The engine registers the scheme by the platform's name and the cache makes
// its addresses with its own: they must be the same.
static_assert(kCacheScheme.substr(0, kCacheScheme.size() - 1) == platform::kPageSourceScheme &&
              kCacheScheme.ends_with(':'));

PageCacheConfig panelCacheConfig(const PortalEndpoints& endpoints,
                                 const std::filesystem::path& programFolder) {
    PageCacheConfig config;
    config.siteAddress = endpoints.siteAddress;
    config.baseFolderName = endpoints.baseFolderName;
    // For a program folder P and base folder B, the cache lives in P / kCacheMarker / B.
    config.cacheFolder = programFolder / kCacheMarker / endpoints.baseFolderName;
    return config;
}

PanelPageCache::PanelPageCache(PortalClient& client, platform::UiLoop& loop, PageCacheConfig config,
                               BrowserPanel& panel)
    : m_loop(loop), m_panel(panel), m_self(loop.attach(*this)) {
    // The cache gets this object's handle and itself as host, so it can only be made once `m_self`
    // is set.
    m_cache.emplace(client, std::move(config), m_self, *this);
}

PanelPageCache::~PanelPageCache() {
    m_cache.reset();
    m_loop.detach(m_self);
}

void PanelPageCache::navigateTo(const std::string& address, const std::string& headers) {
    // A failed navigation is only logged, and the panel keeps whatever page it had.
    if (Status opened = m_panel.browser().Navigate2(address, 0, {}, {}, headers); !opened)
        platform::logLine("a cached page did not open: " + opened.error());
}

void PanelPageCache::onMessage(platform::Message& message) {
    // The job travels as a shared pointer, so it stays alive while it is handled; a message
    // without one, or with an empty one, is ignored.
    auto* job = message.payloadAs<std::shared_ptr<CacheFetchJob>>();
    if (!job || !*job)
        return;
    if (message.id == kCacheStoreMessage)
        m_cache->Store(**job);
    else if (message.id == kCacheOpenMessage)
        m_cache->Open(**job);
}

} // namespace tolva
