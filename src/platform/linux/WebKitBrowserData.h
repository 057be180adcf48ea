#pragma once

#include "platform/BrowserData.h"

namespace tolva::platform {

class WebKitBrowserFactory;

// The proxy and the stored data of the factory's web context: the one every panel's view uses.
class WebKitBrowserData : public BrowserData {
public:
    explicit WebKitBrowserData(WebKitBrowserFactory& browsers) : m_browsers(browsers) {}

    void setProxy(const BrowserProxy& proxy) override;
    void clear(unsigned kinds, std::function<void(std::string error)> done) override;

private:
    WebKitBrowserFactory& m_browsers;
};

} // namespace tolva::platform
