#pragma once

#include "platform/UiLoop.h"
#include "portal/PageCache.h"
#include "web/BrowserPanel.h"

#include <optional>
#include <string>

namespace tolva {

class PortalClient;
struct PortalEndpoints;

// The cache settings of the portal's panel pages: the portal's site, kept in
// "ehcac/<base folder>" under the program's folder.
PageCacheConfig panelCacheConfig(const PortalEndpoints& endpoints,
                                 const std::filesystem::path& programFolder);

// The local page cache of one of the frame's portal panels. It answers the
// cache's fetch jobs on a message handle of its own (so that two panels'
// caches never take each other's pages) and points the panel's browser where
// the cache says. UI thread only.
class PanelPageCache : public PageCacheHost, private platform::MessageReceiver {
public:
    PanelPageCache(PortalClient& client, platform::UiLoop& loop, PageCacheConfig config, BrowserPanel& panel);
    ~PanelPageCache() override;
    PanelPageCache(const PanelPageCache&) = delete;
    PanelPageCache& operator=(const PanelPageCache&) = delete;

    PageCache& cache() { return *m_cache; }
    platform::WindowId id() const { return m_self; }

    // PageCacheHost.
    void navigateTo(const std::string& address, const std::string& headers) override;
    // WebKit says nothing of what its own cache holds: the cache offers to go
    // online for every address it does not keep.
    bool engineHasCached(const std::string&) override { return false; }

private:
    // The fetch jobs' replies (kCacheStoreMessage, kCacheOpenMessage).
    void onMessage(platform::Message& message) override;

    platform::UiLoop& m_loop;
    BrowserPanel& m_panel;
    platform::WindowId m_self;
    // Destroyed before the handle is given back: its jobs are abandoned first.
    std::optional<PageCache> m_cache;
};

} // namespace tolva
