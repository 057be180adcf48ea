#pragma once

#include "platform/BrowserData.h"
#include "platform/Registry.h"
#include "platform/SkinnedDialog.h"
#include "portal/ProxySettings.h"

namespace tolva {

class PortalClient;
class Settings;

// What the preferences dialog changes, and what it changes at once.
struct PreferencesServices {
    Settings& settings;             // the current profile's home page (field 47)
    platform::Registry& registry;   // the popup blocker and the proxy choice
    PortalClient& portal;           // the portal's requests take a new proxy at once
    platform::BrowserData& browser; // and so do the pages; their cache and cookies
};

// The engine's proxy for the user's choice: what the portal's requests use, the pages use too.
platform::BrowserProxy browserProxyOf(const ProxySettings& proxy);

// The browser's preferences ("internet options"): the user's own home page, the proxy (the
// system's, none, or one named), the popup blocker, and buttons that clear the page cache and
// delete the cookies at once. OK stores the rest, and it takes effect for the next request, page
// and popup; nothing of it is kept when a value cannot be stored or the proxy is no address (the
// dialog stays open and says why).
//
// run(): 1 stored; 2 cancelled (what was cleared stays cleared).
class PreferencesDialog : public platform::SkinnedDialog {
public:
    PreferencesDialog(const platform::DialogEnvironment& environment, PreferencesServices services);

protected:
    void onInit() override;
    void onCommand(int commandId) override;
    void onOk() override;
    void onPosted(platform::Message& message) override;

private:
    void clear(unsigned kinds, int doneText);
    void updateEnabled();
    std::string text(int id, const char* fallback) const;

    PreferencesServices m_services;
};

} // namespace tolva
