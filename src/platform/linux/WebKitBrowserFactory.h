#pragma once

#include "platform/BrowserControl.h"
#include "platform/linux/CairoHandles.h"

#include <string>
#include <vector>

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebsiteDataManager WebKitWebsiteDataManager;
typedef struct _WebKitSettings WebKitSettings;
typedef struct _WebKitWebView WebKitWebView;

namespace tolva::platform {

class WebKitBrowserControl;

struct WebKitBrowserOptions {
    // Cookies, local storage and the like; empty: "tolva" under the user's XDG data folder.
    std::string dataDirectory;
    // The HTTP cache; empty: "tolva" under the user's XDG cache folder.
    std::string cacheDirectory;
    // Pages run in a bubblewrap sandbox that sees none of the user's files.
    bool sandbox = true;
};

// The one web context of the process. Every control it makes is related to a
// live one, so all of them share one web process; cookies persist in SQLite.
// It must outlive the controls it made.
class WebKitBrowserFactory : public BrowserFactory {
public:
    explicit WebKitBrowserFactory(WebKitBrowserOptions options = {});
    ~WebKitBrowserFactory() override;
    WebKitBrowserFactory(const WebKitBrowserFactory&) = delete;
    WebKitBrowserFactory& operator=(const WebKitBrowserFactory&) = delete;

    // Starts trying whether bubblewrap can build a sandbox here. The try takes
    // some milliseconds; begun before the toolkit starts, it runs alongside
    // it, and the first factory only collects the answer.
    static void probeSandbox();

    std::unique_ptr<ChildWindow> createHostWindow() override;
    std::unique_ptr<BrowserControl> createControl(ChildWindow& host, BrowserControl* related) override;
    // Starts the web process now, ahead of the first control: starting it
    // (the sandbox, the engine's libraries) is the longest wait before the
    // first page, and the program has its packages to read meanwhile. The
    // first control joins this process; nothing is shown until then.
    void startWebProcess();
    void setPageSource(PageSource* source) override { m_pageSource = source; }
    PageSource* pageSource() const { return m_pageSource; }

    WebKitWebContext* context() const { return m_context.get(); }
    // The live control whose view shows the page of this id, or null.
    WebKitBrowserControl* controlOfPage(unsigned long long pageId) const;
    const std::string& cookieFile() const { return m_cookieFile; }
    WebKitWebsiteDataManager* dataManager() const { return m_dataManager.get(); }

private:
    friend class WebKitBrowserControl;
    void forget(WebKitBrowserControl* control);

    GObjectPtr<WebKitWebsiteDataManager> m_dataManager;
    GObjectPtr<WebKitWebContext> m_context;
    GObjectPtr<WebKitSettings> m_settings;
    std::string m_cookieFile;
    std::vector<WebKitBrowserControl*> m_controls;
    // The view that started the web process early. The first control is related
    // to it, so it stays as long as the factory: with it gone, the related
    // views stopped taking a page's buttons and reloading after their process ended.
    GObjectPtr<WebKitWebView> m_starter;
    PageSource* m_pageSource = nullptr;
};

} // namespace tolva::platform
