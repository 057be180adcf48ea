#include "platform/linux/WebKitBrowserFactory.h"

#include "platform/PageSource.h"
#include "platform/PrivateFile.h"
#include "platform/linux/GtkTopWindow.h"
#include "platform/linux/WebKitBrowserControl.h"

#include <webkit2/webkit2.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include <sys/wait.h>

namespace tolva::platform {

namespace {

std::string orDefault(const std::string& folder, const gchar* xdgBase) {
    if (!folder.empty())
        return folder;
    return GCharPtr(g_build_filename(xdgBase, "tolva", nullptr)).get();
}

// The host window: a GtkLayout has a window of its own that clips its
// children, and asks for no more room than it is given, so a control made
// larger than its panel (to push its scroll bars out of sight) stays inside it.
class WebKitHostWindow : public GtkWidgetChild {
public:
    WebKitHostWindow() : GtkWidgetChild(gtk_layout_new(nullptr, nullptr)) { gtk_widget_show(widget()); }
};

// The try of the kind of sandbox WebKit builds for its web processes: the
// child while it runs, then its answer.
GPid sandboxProbe = 0;
std::optional<bool> sandboxWorks;

bool sandboxAvailable() {
    if (!sandboxWorks && !sandboxProbe)
        WebKitBrowserFactory::probeSandbox();
    if (sandboxProbe) {
        int status = 0;
        pid_t ended;
        do
            ended = ::waitpid(sandboxProbe, &status, 0);
        while (ended < 0 && errno == EINTR);
        g_spawn_close_pid(sandboxProbe);
        sandboxProbe = 0;
        sandboxWorks = ended > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return sandboxWorks.value_or(false);
}

// The engine asks for a page of the cache scheme.
void cacheSchemeRequested(WebKitURISchemeRequest* request, gpointer data) {
    PageSource* source = static_cast<WebKitBrowserFactory*>(data)->pageSource();
    const gchar* uri = webkit_uri_scheme_request_get_uri(request);
    std::optional<std::string> page;
    if (source && uri)
        page = source->pageFor(uri);
    if (!page) {
        GError* error =
            g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "The page is not in the page cache.");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    const gssize length = static_cast<gssize>(page->size());
    // The stream owns its copy of the page: the request may outlive this call.
    GObjectPtr<GInputStream> stream(
        g_memory_input_stream_new_from_data(g_memdup2(page->data(), page->size()), length, g_free));
    webkit_uri_scheme_request_finish(request, stream.get(), length, "text/html");
}

} // namespace

void WebKitBrowserFactory::probeSandbox() {
    if (sandboxProbe || sandboxWorks)
        return;
    const gchar* argv[] = {
        "bwrap",         "--ro-bind",         "/",    "/",    "--dev", "/dev", "--proc", "/proc",
        "--unshare-all", "--die-with-parent", "true", nullptr};
    GPid child = 0;
    if (!g_spawn_async(nullptr, const_cast<gchar**>(argv), nullptr,
                       static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD |
                                                G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
                       nullptr, nullptr, &child, nullptr)) {
        sandboxWorks = false;
        return;
    }
    sandboxProbe = child;
}

WebKitBrowserFactory::WebKitBrowserFactory(WebKitBrowserOptions options) {
    std::string data = orDefault(options.dataDirectory, g_get_user_data_dir());
    std::string cache = orDefault(options.cacheDirectory, g_get_user_cache_dir());
    m_dataManager.reset(webkit_website_data_manager_new("base-data-directory", data.c_str(),
                                                        "base-cache-directory", cache.c_str(), nullptr));
    m_context.reset(webkit_web_context_new_with_website_data_manager(m_dataManager.get()));
    // Must happen before the first web process starts. The process then sees
    // none of the user's files and reaches the session bus only through a filter.
    // Where bubblewrap cannot build a sandbox (in a chroot or some containers),
    // the web process would die at once and take the program with it.
    bool sandbox = options.sandbox && sandboxAvailable();
    if (options.sandbox && !sandbox)
        g_warning("bubblewrap cannot make a sandbox here: web pages run without one");
    webkit_web_context_set_sandbox_enabled(m_context.get(), sandbox);

    // The cookies (the portal's sign-in among them) and the pages' storage are
    // the user's alone: the folder is private, and so is the cookie file, made
    // here before the engine makes it with the usual mode. SQLite rewrites the
    // file in place and gives its journals the file's mode, so it stays private.
    if (Status made = makePrivateFolder(data); !made.ok())
        g_warning("%s", made.error().c_str());
    m_cookieFile = GCharPtr(g_build_filename(data.c_str(), "cookies.sqlite", nullptr)).get();
    if (Status made = makePrivateFile(m_cookieFile); !made.ok())
        g_warning("%s", made.error().c_str());
    webkit_cookie_manager_set_persistent_storage(
        webkit_website_data_manager_get_cookie_manager(m_dataManager.get()), m_cookieFile.c_str(),
        WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);

    // Pages of the local page cache come through a scheme of the program's own,
    // so that a protected page is unscrambled in memory and never written plain.
    webkit_web_context_register_uri_scheme(m_context.get(), std::string(kPageSourceScheme).c_str(),
                                           cacheSchemeRequested, this, nullptr);

    // Shared by every view. The program's popup policy sees every window.open,
    // so WebKit must not drop the ones made without a click first. Zoom is the
    // text size command: it scales text only.
    m_settings.reset(webkit_settings_new_with_settings("javascript-can-open-windows-automatically", TRUE,
                                                       "zoom-text-only", TRUE, "enable-developer-extras",
                                                       FALSE, nullptr));
}

WebKitBrowserFactory::~WebKitBrowserFactory() = default;

std::unique_ptr<ChildWindow> WebKitBrowserFactory::createHostWindow() {
    return std::make_unique<WebKitHostWindow>();
}

std::unique_ptr<BrowserControl> WebKitBrowserFactory::createControl(ChildWindow& host,
                                                                    BrowserControl* related) {
    auto* hostWindow = dynamic_cast<WebKitHostWindow*>(&host);
    if (!hostWindow)
        return nullptr;
    // A new window must share its opener's process; the others join any live
    // view's process, so all panels cost one web process between them.
    WebKitWebView* relatedView = nullptr;
    if (auto* opener = dynamic_cast<WebKitBrowserControl*>(related))
        relatedView = opener->view();
    else if (!m_controls.empty())
        relatedView = m_controls.front()->view();
    else if (m_starter)
        relatedView = m_starter.get();

    // Each view has its own user content manager, so a page's messages name their view.
    GObjectPtr<WebKitUserContentManager> scripts(webkit_user_content_manager_new());
    GObject* view =
        relatedView
            ? G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", relatedView, "user-content-manager",
                                    scripts.get(), "settings", m_settings.get(), nullptr))
            : G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", m_context.get(),
                                    "user-content-manager", scripts.get(), "settings", m_settings.get(),
                                    nullptr));
    if (!view)
        return nullptr;
    auto control = std::make_unique<WebKitBrowserControl>(*this, WEBKIT_WEB_VIEW(view), scripts.release(),
                                                          hostWindow->widget());
    m_controls.push_back(control.get());
    // The first view holds the early-started process now; the starter's own
    // blank page would only cost memory there for the rest of the run.
    m_starter.reset();
    return control;
}

void WebKitBrowserFactory::startWebProcess() {
    if (m_starter || !m_controls.empty())
        return;
    m_starter.reset(WEBKIT_WEB_VIEW(g_object_ref_sink(g_object_new(
        WEBKIT_TYPE_WEB_VIEW, "web-context", m_context.get(), "settings", m_settings.get(), nullptr))));
    // The engine starts a view's process with its first load.
    webkit_web_view_load_uri(m_starter.get(), "about:blank");
}

WebKitBrowserControl* WebKitBrowserFactory::controlOfPage(unsigned long long pageId) const {
    for (WebKitBrowserControl* control : m_controls) {
        if (webkit_web_view_get_page_id(control->view()) == pageId)
            return control;
    }
    return nullptr;
}

void WebKitBrowserFactory::forget(WebKitBrowserControl* control) {
    m_controls.erase(std::remove(m_controls.begin(), m_controls.end(), control), m_controls.end());
}

} // namespace tolva::platform
