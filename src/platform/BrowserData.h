#pragma once

#include <functional>
#include <string>

namespace tolva::platform {

// Which proxy the browser engine's pages go through.
struct BrowserProxy {
    enum class Mode { System, None, Named };
    Mode mode = Mode::System;
    std::string server; // Named: "host:port", a scheme in front allowed
};

// What the browser engine keeps for its pages, as the preferences change it: the proxy they
// go through and the data they leave behind.
class BrowserData {
public:
    enum Kind : unsigned {
        Cache = 1,   // the HTTP cache, on disk and in memory
        Cookies = 2, // every site's cookies
    };

    virtual ~BrowserData() = default;
    // UI thread. Pages loaded from now on use this proxy.
    virtual void setProxy(const BrowserProxy& proxy) = 0;
    // UI thread. Removes the data of the kinds named (Kind values or-ed together); `done` runs on
    // the UI thread afterwards with an empty text, or with the reason it failed.
    virtual void clear(unsigned kinds, std::function<void(std::string error)> done) = 0;
};

} // namespace tolva::platform
