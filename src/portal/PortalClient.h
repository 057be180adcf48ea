#pragma once

#include "platform/CredentialsDialog.h"
#include "platform/Internet.h"
#include "platform/LanguageStrings.h"
#include "platform/ManualResetEvent.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/RequestProgressNotice.h"
#include "platform/UiLoop.h"
#include "portal/ProxySettings.h"
#include "portal/StoredCredentials.h"
#include "portal/WorkOffline.h"
#include "settings/PortalEndpoints.h"

#include <mutex>
#include <string>

namespace tolva {

// Where the portal server is: requests that name no host of their own go there.
struct PortalHost {
    std::string host;        // host name or address, without port
    int port = 80;           // its port
    std::string baseAddress; // "http://" + host with port: what connection checks probe

    static PortalHost of(const PortalEndpoints& endpoints) {
        return {endpoints.hostName, endpoints.port, endpoints.baseAddress};
    }
};

// The platform services the portal client works with.
struct PortalPlatform {
    platform::Internet& internet;
    platform::Registry& registry;
    platform::UiLoop& uiLoop;
    platform::MessageBox& messageBox;
    const platform::LanguageStrings& strings;
    platform::CredentialsDialog& credentialsDialog;
    platform::RequestProgressNotices& progressNotices;
};

// The portal client's process-wide state, one owner for the whole run: the work-offline switch,
// the credentials the user gave, the portal's address, the proxy choice and user agent, the
// one-time connection check and the event every request signals when it ends.
class PortalClient {
public:
    PortalClient(PortalPlatform platform, PortalHost host, ProxySettings proxy);
    PortalClient(const PortalClient&) = delete;
    PortalClient& operator=(const PortalClient&) = delete;

    platform::Internet& internet() { return m_platform.internet; }
    platform::UiLoop& uiLoop() { return m_platform.uiLoop; }
    platform::MessageBox& messageBox() { return m_platform.messageBox; }
    const platform::LanguageStrings& strings() const { return m_platform.strings; }
    platform::CredentialsDialog& credentialsDialog() { return m_platform.credentialsDialog; }
    platform::RequestProgressNotices& progressNotices() { return m_platform.progressNotices; }

    WorkOffline& workOffline() { return m_workOffline; }
    StoredCredentials& credentials() { return m_credentials; }
    platform::ManualResetEvent& requestCompleted() { return m_requestCompleted; }
    std::once_flag& firstUseCheck() { return m_firstUseCheck; }
    // Any thread: the proxy choice the next request opens its session with.
    ProxySettings proxy() const;
    // The user changed it: requests started from now on use the new one.
    void setProxy(ProxySettings proxy);

    // Any thread.
    PortalHost host() const;
    // The portal's address is set again once the distribution configuration is known.
    void setHost(PortalHost host);
    // Read from the registry on first use, and again for as long as it is empty.
    std::string userAgent();

private:
    PortalPlatform m_platform;
    WorkOffline m_workOffline;
    StoredCredentials m_credentials;
    platform::ManualResetEvent m_requestCompleted;
    std::once_flag m_firstUseCheck;
    ProxySettings m_proxy;
    mutable std::mutex m_mutex;
    PortalHost m_host;
    std::string m_userAgent;
};

} // namespace tolva
