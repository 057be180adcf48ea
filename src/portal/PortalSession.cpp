/*
 * Copies the portal client's cookies for the portal's base address into the browser engine; with
 * none, done runs at once with false.
 */
#include "portal/PortalSession.h"

#include "portal/PortalClient.h"

namespace tolva {

void SharePortalSession(PortalClient& client, platform::BrowserCookies& browser,
                        std::function<void(bool)> done) {
    std::vector<platform::HttpCookie> cookies = client.internet().cookiesFor(client.host().baseAddress + "/");
    if (cookies.empty()) {
        done(false);
        return;
    }
    browser.add(std::move(cookies), std::move(done));
}

} // namespace tolva
