/*
 * Converts the program's HttpCookie records to and from libsoup cookies and hands them to the
 * cookie manager of the factory's web context. Adding and removing share one path: each cookie is
 * converted and sent as its own asynchronous engine call, and a heap-held Changes tally calls
 * `done` once, after the last call has ended, then frees itself. Reading asks the engine for the
 * cookies sent to an address and converts each one back. Results always come through callbacks on
 * the main loop, never from inside the call that started them.
 */
#include "platform/linux/WebKitBrowserCookies.h"

#include "platform/linux/WebKitBrowserFactory.h"

#include <webkit2/webkit2.h>

#include <ctime>
#include <memory>

namespace tolva::platform {

namespace {

// Every view shares this manager, so a change here reaches all of them.
WebKitCookieManager* cookieManager(WebKitBrowserFactory& browsers) {
    return webkit_website_data_manager_get_cookie_manager(
        webkit_web_context_get_website_data_manager(browsers.context()));
}

struct SoupCookieDeleter {
    void operator()(SoupCookie* cookie) const { soup_cookie_free(cookie); }
};
using SoupCookiePtr = std::unique_ptr<SoupCookie, SoupCookieDeleter>;

// Nothing when the cookie has expired already.
SoupCookiePtr toSoup(const HttpCookie& cookie) {
    int maxAge = -1; // ends with the session
    // An expiry of 0 marks a session cookie, which keeps the max age of -1.
    if (cookie.expires != 0) {
        // Seconds still left, e.g. an expiry 90 seconds from now gives a max age of 90.
        std::int64_t left = cookie.expires - static_cast<std::int64_t>(std::time(nullptr));
        if (left <= 0)
            return nullptr;
        // The max age is an int, so expiries beyond its range are clamped to INT32_MAX seconds.
        maxAge = left > INT32_MAX ? INT32_MAX : static_cast<int>(left);
    }
    // A domain with a leading "." is one for the subdomains too.
    std::string domain = (cookie.includeSubdomains ? "." : "") + cookie.domain;
    SoupCookiePtr soup(soup_cookie_new(cookie.name.c_str(), cookie.value.c_str(), domain.c_str(),
                                       cookie.path.c_str(), maxAge));
    soup_cookie_set_http_only(soup.get(), cookie.httpOnly);
    soup_cookie_set_secure(soup.get(), cookie.secure);
    return soup;
}

HttpCookie fromSoup(SoupCookie* soup) {
    HttpCookie cookie;
    std::string domain = soup_cookie_get_domain(soup);
    // The reverse of toSoup: a domain ".host" becomes includeSubdomains true with domain "host".
    cookie.includeSubdomains = domain.starts_with('.');
    cookie.domain = cookie.includeSubdomains ? domain.substr(1) : domain;
    cookie.path = soup_cookie_get_path(soup);
    cookie.secure = soup_cookie_get_secure(soup);
    cookie.httpOnly = soup_cookie_get_http_only(soup);
    // A cookie with no expiry is a session cookie, and `expires` keeps its default value.
    if (GDateTime* expires = soup_cookie_get_expires(soup))
        cookie.expires = g_date_time_to_unix(expires);
    cookie.name = soup_cookie_get_name(soup);
    cookie.value = soup_cookie_get_value(soup);
    return cookie;
}

// Several asynchronous changes that report once, when the last has ended.
struct Changes {
    // The number of engine calls that have not ended yet.
    std::size_t left = 0;
    // False once any cookie was expired before sending or refused by the engine.
    bool ok = true;
    std::function<void(bool)> done;
    // The finish function that pairs with the start function, add or delete.
    gboolean (*finish)(WebKitCookieManager*, GAsyncResult*, GError**) = nullptr;

    static void ended(GObject* manager, GAsyncResult* result, gpointer self) {
        auto* changes = static_cast<Changes*>(self);
        GError* error = nullptr;
        if (!changes->finish(WEBKIT_COOKIE_MANAGER(manager), result, &error)) {
            g_warning("The browser engine did not take a cookie: %s",
                      error ? error->message : "no reason given");
            g_clear_error(&error);
            changes->ok = false;
        }
        // The last call to end owns and deletes the tally; e.g. with three cookies, only the third
        // callback calls `done`.
        if (--changes->left == 0) {
            std::unique_ptr<Changes> owned(changes);
            owned->done(owned->ok);
        }
    }
};

using CookieChange = void (*)(WebKitCookieManager*, SoupCookie*, GCancellable*, GAsyncReadyCallback,
                              gpointer);

// An expired cookie is not sent and makes the result false, but the other cookies are still sent.
void change(WebKitCookieManager* manager, const std::vector<HttpCookie>& cookies,
            std::function<void(bool)> done, CookieChange start,
            gboolean (*finish)(WebKitCookieManager*, GAsyncResult*, GError**)) {
    std::vector<SoupCookiePtr> soups;
    bool ok = true;
    for (const HttpCookie& cookie : cookies) {
        if (auto soup = toSoup(cookie))
            soups.push_back(std::move(soup));
        else
            ok = false;
    }
    // With an empty list, or only expired cookies, no engine call would ever end, so `done` is
    // called from an idle source instead.
    if (soups.empty()) {
        // Still on the UI thread's next turn, as every other outcome.
        auto* later = new std::function<void()>([done = std::move(done), ok] { done(ok); });
        g_idle_add_full(
            G_PRIORITY_DEFAULT,
            [](gpointer call) -> gboolean {
                (*static_cast<std::function<void()>*>(call))();
                return G_SOURCE_REMOVE;
            },
            later, [](gpointer call) { delete static_cast<std::function<void()>*>(call); });
        return;
    }
    // Carries `ok` forward, so skipped expired cookies still make the final result false.
    auto* changes = new Changes{soups.size(), ok, std::move(done), finish};
    // The engine copies each cookie before the call returns.
    for (const SoupCookiePtr& soup : soups)
        start(manager, soup.get(), nullptr, &Changes::ended, changes);
}

} // namespace

void WebKitBrowserCookies::add(std::vector<HttpCookie> cookies, std::function<void(bool)> done) {
    change(cookieManager(m_browsers), cookies, std::move(done), &webkit_cookie_manager_add_cookie,
           &webkit_cookie_manager_add_cookie_finish);
}

// Removal also goes through toSoup, so an expired cookie cannot be removed and counts as a
// failure.
void WebKitBrowserCookies::remove(std::vector<HttpCookie> cookies, std::function<void(bool)> done) {
    change(cookieManager(m_browsers), cookies, std::move(done), &webkit_cookie_manager_delete_cookie,
           &webkit_cookie_manager_delete_cookie_finish);
}

void WebKitBrowserCookies::read(std::string address, std::function<void(std::vector<HttpCookie>)> done) {
    // Held on the heap as the callback's user data and freed by the callback once it has run.
    auto* pending = new std::function<void(std::vector<HttpCookie>)>(std::move(done));
    webkit_cookie_manager_get_cookies(
        cookieManager(m_browsers), address.c_str(), nullptr,
        [](GObject* manager, GAsyncResult* result, gpointer self) {
            std::unique_ptr<std::function<void(std::vector<HttpCookie>)>> done(
                static_cast<std::function<void(std::vector<HttpCookie>)>*>(self));
            GError* error = nullptr;
            GList* list =
                webkit_cookie_manager_get_cookies_finish(WEBKIT_COOKIE_MANAGER(manager), result, &error);
            // On failure the list is empty, so `done` still runs, with no cookies.
            if (error) {
                g_warning("The browser engine's cookies could not be read: %s", error->message);
                g_clear_error(&error);
            }
            std::vector<HttpCookie> cookies;
            for (GList* item = list; item; item = item->next)
                cookies.push_back(fromSoup(static_cast<SoupCookie*>(item->data)));
            // The list owns its soup cookies; they were copied into HttpCookies just before.
            g_list_free_full(list, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
            (*done)(std::move(cookies));
        },
        pending);
}

} // namespace tolva::platform
