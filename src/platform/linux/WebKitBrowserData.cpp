/*
 * Sets the proxy and clears stored site data on the website data manager the factory provides.
 * setProxy maps each of the program's proxy modes onto an engine mode. clear turns the program's
 * kind flags into engine data types and hands a heap-held ClearRequest to dataCleared. dataCleared
 * reports an empty string on success or the engine's message on failure, then frees the request.
 */
#include "platform/linux/WebKitBrowserData.h"

#include "platform/linux/WebKitBrowserFactory.h"

#include <webkit2/webkit2.h>

#include <memory>

namespace tolva::platform {
namespace {

struct ClearRequest {
    std::function<void(std::string error)> done;
};

// Owns the request from here on, so it is freed even when there is no `done` to call.
void dataCleared(GObject* manager, GAsyncResult* result, gpointer data) {
    std::unique_ptr<ClearRequest> request(static_cast<ClearRequest*>(data));
    GError* error = nullptr;
    const bool cleared =
        webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(manager), result, &error);
    // An empty string means success. A failure with no error object still gets a non-empty
    // message, so callers can tell the two cases apart.
    std::string why = cleared ? std::string()
                      : error ? std::string(error->message)
                              : std::string("unknown error");
    g_clear_error(&error);
    // `done` may be empty when the caller does not need the outcome.
    if (request->done)
        request->done(std::move(why));
}

} // namespace

void WebKitBrowserData::setProxy(const BrowserProxy& proxy) {
    WebKitWebsiteDataManager* manager = m_browsers.dataManager();
    switch (proxy.mode) {
    case BrowserProxy::Mode::System:
        webkit_website_data_manager_set_network_proxy_settings(manager, WEBKIT_NETWORK_PROXY_MODE_DEFAULT,
                                                               nullptr);
        return;
    case BrowserProxy::Mode::None:
        webkit_website_data_manager_set_network_proxy_settings(manager, WEBKIT_NETWORK_PROXY_MODE_NO_PROXY,
                                                               nullptr);
        return;
    case BrowserProxy::Mode::Named: {
        // The engine wants an address with a scheme; a plain "host:port" is an HTTP proxy.
        const std::string uri =
            proxy.server.find("://") == std::string::npos ? "http://" + proxy.server : proxy.server;
        // No ignore list, so every host goes through this proxy.
        WebKitNetworkProxySettings* settings = webkit_network_proxy_settings_new(uri.c_str(), nullptr);
        webkit_website_data_manager_set_network_proxy_settings(manager, WEBKIT_NETWORK_PROXY_MODE_CUSTOM,
                                                               settings);
        webkit_network_proxy_settings_free(settings);
        return;
    }
    }
}

// Bits of `kinds` other than Cache and Cookies are ignored. With neither bit set, the engine is
// still asked to clear, with no data types.
void WebKitBrowserData::clear(unsigned kinds, std::function<void(std::string error)> done) {
    unsigned types = 0;
    if (kinds & Cache)
        types |= WEBKIT_WEBSITE_DATA_MEMORY_CACHE | WEBKIT_WEBSITE_DATA_DISK_CACHE;
    if (kinds & Cookies)
        types |= WEBKIT_WEBSITE_DATA_COOKIES;
    // A time span of 0 means everything, however old.
    webkit_website_data_manager_clear(m_browsers.dataManager(), static_cast<WebKitWebsiteDataTypes>(types), 0,
                                      nullptr, dataCleared, new ClearRequest{std::move(done)});
}

} // namespace tolva::platform
