#pragma once

#include "platform/BrowserCookies.h"

namespace tolva::platform {

class WebKitBrowserFactory;

// The cookie store of the factory's web context: the one every panel's view uses.
class WebKitBrowserCookies : public BrowserCookies {
public:
    explicit WebKitBrowserCookies(WebKitBrowserFactory& browsers) : m_browsers(browsers) {}

    void add(std::vector<HttpCookie> cookies, std::function<void(bool)> done) override;
    void remove(std::vector<HttpCookie> cookies, std::function<void(bool)> done) override;
    void read(std::string address, std::function<void(std::vector<HttpCookie>)> done) override;

private:
    WebKitBrowserFactory& m_browsers;
};

} // namespace tolva::platform
