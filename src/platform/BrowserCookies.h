#pragma once

#include "platform/HttpCookie.h"

#include <functional>
#include <string>
#include <vector>

namespace tolva::platform {

// The browser engine's cookie store, as the program writes to it: after a
// sign-in the portal client's cookies (its session among them) are handed to
// the engine, so that the portal's pages in the panels are signed in too.
class BrowserCookies {
public:
    virtual ~BrowserCookies() = default;

    // UI thread. Adds the cookies, each replacing the engine's cookie of the same name, domain
    // and path. `done` runs on the UI thread once the engine holds them all (true) or refused
    // one (false).
    virtual void add(std::vector<HttpCookie> cookies, std::function<void(bool)> done) = 0;
    // UI thread. Removes the cookies (as named by name, domain and path); `done` as for add().
    virtual void remove(std::vector<HttpCookie> cookies, std::function<void(bool)> done) = 0;
    // UI thread. The cookies a page of the address would send; `done` runs on the UI thread.
    virtual void read(std::string address, std::function<void(std::vector<HttpCookie>)> done) = 0;
};

} // namespace tolva::platform
