#pragma once

#include "platform/LanguageStrings.h"
#include "platform/MessageBox.h"
#include "platform/UiLoop.h"

#include <memory>
#include <string>
#include <string_view>

namespace tolva {

class PortalClient;
class PortalRequest;
class ReplySink;

// A page that a portal page asked to keep (window.external.AddFavorite) while
// nobody is signed in: it is handed to the portal under the account's user id.
// The user hears "<title> was added..." only once the portal has taken it; a
// refusal shows the portal's error instead. UI thread only.
class PageShare : private platform::MessageReceiver {
public:
    struct Services {
        PortalClient& portal;
        platform::UiLoop& loop;
        platform::MessageBox& messageBox;
        const platform::LanguageStrings& language;
    };
    PageShare(Services services, std::string servletPath, platform::WindowId owner);
    ~PageShare() override;
    PageShare(const PageShare&) = delete;
    PageShare& operator=(const PageShare&) = delete;

    // False when a share is still on its way (this one is not sent).
    bool share(std::string_view userId, const std::string& title, const std::string& url);

private:
    void onMessage(platform::Message& message) override;

    Services m_services;
    std::string m_servletPath;
    platform::WindowId m_owner;
    platform::WindowId m_self;
    std::unique_ptr<ReplySink> m_sink;
    std::unique_ptr<PortalRequest> m_request;
    std::string m_title;
};

} // namespace tolva
