/*
 * Shows and stores the browser preferences (the profile's home page, the proxy choice and the
 * popup blocker) and clears the browser's cache or cookies on request. onInit fills the controls
 * from Settings and the registry. onCommand keeps the address fields enabled to match their
 * choices. onOk validates, writes, and then applies the stored proxy to the portal client and the
 * browser. A clearing runs in the browser engine, whose callback posts the text to show back to
 * the dialog; onPosted puts that text in the status line.
 */
#include "app/PreferencesDialog.h"

#include "ids/ControlIds.h"
#include "ids/LanguageResources.h"
#include "platform/Log.h"
#include "portal/PortalClient.h"
#include "settings/BrowserPreferences.h"
#include "settings/Settings.h"
#include "settings/SettingsFields.h"

namespace tolva {
namespace {

using namespace preferences_control;

// Posted to the dialog when a clearing has finished: the text to show.
constexpr platform::MessageId kClearDone = 1;

// Packages made before the dialog's texts existed get them in English.
constexpr const char* kCacheClearedText = "The page cache has been cleared.";
constexpr const char* kCookiesClearedText = "All cookies have been deleted.";
constexpr const char* kClearFailedText = "The stored data could not be cleared: %1";
constexpr const char* kProxyUnusableText =
    "Please type the proxy as a host name and port, for example proxy.example.org:8080.";

// A missing value, a value of another type and any nonzero number all count as on; only a DWORD of
// 0 turns the blocker off.
bool popupBlockerOn(const platform::Registry& registry) {
    auto value = registry.queryValue(platform::RootKey::CurrentUser, browser_preferences::kKey,
                                     browser_preferences::kPopupBlocker);
    // Popups are blocked unless the user allowed them.
    return !value || value->type != platform::ValueType::Dword || value->dword != 0;
}

} // namespace

platform::BrowserProxy browserProxyOf(const ProxySettings& proxy) {
    using Mode = platform::BrowserProxy::Mode;
    // A disabled proxy means no proxy when the user has made a choice, and the system's proxy when
    // no choice was ever stored; an enabled proxy with no server also falls back to the system's.
    if (!proxy.proxyEnabled)
        return {proxy.chosen ? Mode::None : Mode::System, {}};
    return proxy.server.empty() ? platform::BrowserProxy{Mode::System, {}}
                                : platform::BrowserProxy{Mode::Named, proxy.server};
}

PreferencesDialog::PreferencesDialog(const platform::DialogEnvironment& environment,
                                     PreferencesServices services)
    : SkinnedDialog(environment, language_dialog::kPreferences, platform::PaletteSource::Language),
      m_services(services) {}

// Texts missing from the language package fall back to the English given.
std::string PreferencesDialog::text(int id, const char* fallback) const {
    std::string text = strings().string(id);
    return text.empty() ? std::string(fallback) : text;
}

void PreferencesDialog::onInit() {
    Settings& settings = m_services.settings;
    // The address field shows the profile's home page only when one is stored; otherwise it starts
    // empty and unticked.
    const bool own = settings.isSet(field::kProfileHomePage);
    dialog().setLimit(kHomeAddress, home_page_control::kAddressLength);
    dialog().setText(kHomeAddress, own ? settings.text(field::kProfileHomePage) : std::string());
    dialog().setChecked(kOwnHomePage, own);

    const ProxySettings proxy = ReadProxySettings(m_services.registry);
    // The radio buttons reflect what browserProxyOf derives, so stored settings that were never
    // chosen show as "system".
    const platform::BrowserProxy shown = browserProxyOf(proxy);
    dialog().setLimit(kProxyServer, kProxyServerLength);
    dialog().setText(kProxyServer, shown.server);
    dialog().setChecked(kSystemProxy, shown.mode == platform::BrowserProxy::Mode::System);
    dialog().setChecked(kNoProxy, shown.mode == platform::BrowserProxy::Mode::None);
    dialog().setChecked(kNamedProxy, shown.mode == platform::BrowserProxy::Mode::Named);

    dialog().setChecked(kBlockPopups, popupBlockerOn(m_services.registry));
    dialog().setText(kStatus, "");
    updateEnabled();
}

// The address fields can be typed in only while their choice is made.
void PreferencesDialog::updateEnabled() {
    dialog().setEnabled(kHomeAddress, dialog().checked(kOwnHomePage));
    dialog().setEnabled(kProxyServer, dialog().checked(kNamedProxy));
}

void PreferencesDialog::onCommand(int commandId) {
    switch (commandId) {
    case kOwnHomePage:
    case kSystemProxy:
    case kNoProxy:
    case kNamedProxy:
        updateEnabled();
        return;
    case kClearCache:
        return clear(platform::BrowserData::Cache, preferences_text::kCacheCleared);
    case kClearCookies:
        return clear(platform::BrowserData::Cookies, preferences_text::kCookiesCleared);
    default:
        return;
    }
}

void PreferencesDialog::clear(unsigned kinds, int doneText) {
    // Only the cache and cookie texts are told apart, and any other doneText gets the cookie
    // fallback.
    const std::string done =
        text(doneText, doneText == preferences_text::kCacheCleared ? kCacheClearedText : kCookiesClearedText);
    std::string failed = text(preferences_text::kClearFailed, kClearFailedText);
    platform::UiLoop& loop = environment().loop;
    const platform::WindowId self = windowId();
    dialog().setText(kStatus, "");
    // The engine answers later; a dialog closed by then no longer hears of it.
    m_services.browser.clear(kinds, [&loop, self, done, failed](std::string error) {
        // The callback works only on its own copies of the texts and reaches the dialog only
        // through a posted message.
        std::string shown = done;
        if (!error.empty()) {
            shown = failed;
            // Example: with the English text and the error "disk full", the status reads "The
            // stored data could not be cleared: disk full"; a translation without "%1" gets the
            // error appended after a space.
            if (size_t at = shown.find("%1"); at != std::string::npos)
                shown.replace(at, 2, error);
            else
                shown += " " + error;
            platform::logLine("stored browser data was not cleared: " + error);
        }
        loop.post(self, platform::Message{kClearDone, 0, 0, platform::makePayload(shown)});
    });
}

void PreferencesDialog::onPosted(platform::Message& message) {
    if (message.id != kClearDone)
        return;
    // A message without a string payload leaves the status line as it is.
    if (const std::string* shown = message.payloadAs<std::string>())
        dialog().setText(kStatus, *shown);
}

void PreferencesDialog::onOk() {
    // Everything is checked before anything is stored: a refused proxy changes nothing.
    ProxySettings proxy = ReadProxySettings(m_services.registry);
    proxy.chosen = true;
    // Traced per radio: "no proxy" stores a disabled proxy with chosen set, which browserProxyOf
    // turns into Mode::None; "system" stores an enabled proxy with an empty server, which becomes
    // Mode::System; "named" needs a server that normaliseProxyServer accepts.
    proxy.proxyEnabled = !dialog().checked(kNoProxy);
    proxy.server.clear();
    if (dialog().checked(kNamedProxy)) {
        std::optional<std::string> server = normaliseProxyServer(dialog().text(kProxyServer));
        if (!server) {
            message(text(preferences_text::kProxyUnusable, kProxyUnusableText), "Error",
                    platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Error);
            dialog().setFocus(kProxyServer);
            return;
        }
        proxy.server = *server;
    }
    std::string address = dialog().checked(kOwnHomePage) ? trimmedText(kHomeAddress) : std::string();
    // Leading spaces are removed before storing, and an unticked choice stores an empty address.
    while (!address.empty() && address.front() == ' ')
        address.erase(address.begin());

    Status stored = m_services.settings.writeField(field::kProfileHomePage, address);
    // The three writes run in order, each only after the one before succeeded, and the first error
    // is the one shown.
    if (stored)
        stored = m_services.registry.setValue(
            platform::RootKey::CurrentUser, browser_preferences::kKey, browser_preferences::kPopupBlocker,
            platform::RegistryValue::number(dialog().checked(kBlockPopups) ? 1 : 0));
    if (stored)
        stored = WriteProxySettings(m_services.registry, proxy);
    if (!stored) {
        // The dialog stays open: what the user typed is not lost to a failed write.
        message(stored.error(), "Error", platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Error);
        return;
    }
    // Read back as the next start will, so this run and the next agree.
    const ProxySettings now = ReadProxySettings(m_services.registry);
    m_services.portal.setProxy(now);
    m_services.browser.setProxy(browserProxyOf(now));
    end(kOk);
}

} // namespace tolva
