// bench_pagecache: a portal panel's page shown from the network and from the
// local page cache, in a real WebKitGTK view: each way the same page 20
// times, from the navigation to its document's completion. Prints both
// medians and their ratio. Run by bench/page-cache.sh, which starts the
// reference portal.
//
//   bench_pagecache SITE_ADDRESS BASE_FOLDER CACHE_FOLDER [RUNS]
//   (SITE_ADDRESS "http://127.0.0.1:PORT/z1000/", BASE_FOLDER "z1000")
#include "frames/PanelPageCache.h"
#include "ids/Messages.h"
#include "platform/LanguageStrings.h"
#include "platform/PageSource.h"
#include "platform/linux/GtkTopWindow.h"
#include "platform/linux/LinuxPlatform.h"
#include "portal/PortalClient.h"
#include "settings/PortalEndpoints.h"
#include "web/BrowserPanel.h"
#include "web/MainFramePanels.h"
#include "web/PanelOwner.h"

#include "BenchLoop.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace tolva;
using bench::median;
using Clock = std::chrono::steady_clock;

namespace {

class NoStrings : public platform::LanguageStrings {
public:
    std::string string(int) const override { return {}; }
};

// Owns one panel and times its page loads.
class Bench : public PanelOwner, public platform::BrowserEvents, public platform::MessageReceiver {
public:
    explicit Bench(platform::LinuxPlatform& os) : m_os(os) {
        m_id = os.uiLoop().attach(*this);
        m_window.setFrameRect({100, 100, 400, 700});
        m_panel = std::make_unique<BrowserPanel>(kSidePanelId, 0, 0, 0, 0, *this);
        if (!m_panel->Create(os.browsers(), m_window, os.messageBox(), true))
            std::exit(1);
        m_panel->setBounds({0, 0, 300, 600});
        m_window.show();
    }
    ~Bench() override { m_os.uiLoop().detach(m_id); }

    BrowserPanel& panel() { return *m_panel; }

    // Milliseconds from start() to the completion of a top-level document
    // whose address starts with `expected`.
    double time(const std::string& expected, const std::function<void()>& start) {
        m_expected = expected;
        m_done = false;
        const Clock::time_point begin = Clock::now();
        start();
        const Clock::time_point limit = begin + std::chrono::seconds(20);
        while (!m_done && Clock::now() < limit)
            g_main_context_iteration(nullptr, TRUE);
        if (!m_done) {
            std::fprintf(stderr, "bench_pagecache: %s did not load\n", expected.c_str());
            std::exit(1);
        }
        return std::chrono::duration<double, std::milli>(m_end - begin).count();
    }

    void DocumentComplete(const std::string& url, bool topLevel) override {
        if (topLevel && url.starts_with(m_expected) && !m_done) {
            m_end = Clock::now();
            m_done = true;
        }
    }

    platform::BrowserEvents& panelEvents(int) override { return *this; }
    platform::Window& window() override { return m_window; }
    platform::WindowId windowId() const override { return m_id; }
    platform::UiLoop& uiLoop() override { return m_os.uiLoop(); }
    bool isClosing() const override { return false; }
    Point contentAreaOffset() const override { return {0, 0}; }
    int contextMenuArea(Point) const override { return 0; }
    void onMessage(platform::Message&) override {}

private:
    platform::LinuxPlatform& m_os;
    platform::GtkTopWindow m_window;
    std::unique_ptr<BrowserPanel> m_panel;
    platform::WindowId m_id = platform::kNoWindow;
    std::string m_expected;
    bool m_done = false;
    Clock::time_point m_end;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_pagecache SITE_ADDRESS BASE_FOLDER CACHE_FOLDER [RUNS]\n");
        return 2;
    }
    const std::string site = argv[1];
    const int runs = argc > 4 ? std::atoi(argv[4]) : 20;
    auto started = platform::LinuxPlatform::start(argc, argv);
    if (!started.ok()) {
        std::fprintf(stderr, "bench_pagecache: %s\n", started.error().c_str());
        return 1;
    }
    platform::LinuxPlatform& os = **started;
    NoStrings strings;
    PortalEndpoints endpoints;
    endpoints.siteAddress = site;
    endpoints.baseFolderName = argv[2];
    const std::string page = site + "tqpanel/back_default.html";
    // "http://host:port/..." -> host and port, for the client's connection checks.
    const std::string hostPort = site.substr(7, site.find('/', 7) - 7);
    const PortalHost host{hostPort.substr(0, hostPort.find(':')),
                          std::atoi(hostPort.c_str() + hostPort.find(':') + 1), "http://" + hostPort};
    PortalClient client(PortalPlatform{os.internet(), os.registry(), os.uiLoop(), os.messageBox(), strings,
                                       os.credentialsDialog(), os.progressNotices()},
                        host, ProxySettings{});

    Bench bench(os);
    PageCacheConfig config = panelCacheConfig(endpoints, argv[3]);
    PanelPageCache cache(client, os.uiLoop(), config, bench.panel());
    struct Source : platform::PageSource {
        PanelPageCache& cache;
        explicit Source(PanelPageCache& c) : cache(c) {}
        std::optional<std::string> pageFor(const std::string& address) override {
            Result<std::string> page = cache.cache().PageFor(address);
            return page ? std::optional<std::string>(std::move(*page)) : std::nullopt;
        }
    } source(cache);
    os.browsers().setPageSource(&source);

    // The network: a query of its own each time, so that no cache of the engine answers.
    // Every timed load starts from a blank page, so that none is a reload of the page shown.
    std::vector<double> network;
    for (int i = 0; i <= runs; ++i) {
        const std::string address = page + "?n=" + std::to_string(i);
        bench.time("about:blank", [&] { bench.panel().browser().Navigate("about:blank"); });
        double ms = bench.time(page, [&] { bench.panel().browser().Navigate(address); });
        if (i > 0) // the first load warms the connection and the web process
            network.push_back(ms);
    }
    // The cache: the page is fetched into it once, then every visit is answered from disk.
    const std::string cached = cache.cache().CacheAddressOf("tqpanel/back_default.html");
    bench.time(cached, [&] { cache.cache().Intercept(page + "?n=first", {}, "about:blank"); });
    std::vector<double> local;
    for (int i = 0; i < runs; ++i) {
        bench.time("about:blank", [&] { bench.panel().browser().Navigate("about:blank"); });
        local.push_back(bench.time(
            cached, [&] { cache.cache().Intercept(page + "?n=" + std::to_string(i), {}, "about:blank"); }));
    }

    const double n = median(network);
    const double c = median(local);
    std::printf("panel page from the network: median %.2f ms over %d loads\n", n, runs);
    std::printf("panel page from the cache:   median %.2f ms over %d loads\n", c, runs);
    std::printf("cache / network: %.2fx\n", c / n);
    return 0;
}
