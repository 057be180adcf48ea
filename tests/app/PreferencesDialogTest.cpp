// The preferences dialog on a fake dialog: what it stores, what it hands on at once, and what
// it refuses.
#include "app/PreferencesDialog.h"
#include "fakes/FakeCredentialsDialog.h"
#include "fakes/FakeInternet.h"
#include "fakes/FakeMessageBox.h"
#include "fakes/FakeRequestProgressNotices.h"
#include "fakes/FakeTemplateDialog.h"
#include "fakes/FakeUiLoop.h"
#include "ids/ControlIds.h"
#include "platform/MemoryRegistry.h"
#include "portal/PortalClient.h"
#include "settings/BrowserPreferences.h"
#include "settings/Settings.h"
#include "settings/SettingsFields.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace tolva;
namespace pref = preferences_control;
using Mode = platform::BrowserProxy::Mode;

namespace {

// Every id gives an empty string, so the texts checked below, such as "host name and port" and the
// status lines, come from the dialog's own code, not from language strings.
struct NoStrings : platform::LanguageStrings {
    std::string string(int) const override { return {}; }
};

// Records what the engine was told; a clearing answers at once, with `clearError`.
struct FakeBrowserData : platform::BrowserData {
    // Each proxy handed to the engine, in order; the last entry is the one the pages use.
    std::vector<platform::BrowserProxy> proxies;
    // The kinds value of each clear request, in order.
    std::vector<unsigned> cleared;
    std::string clearError;
    void setProxy(const platform::BrowserProxy& proxy) override { proxies.push_back(proxy); }
    // Calls done at once, with no posting, with clearError as the outcome; the tests leave it
    // empty for a success and set it to give a failure text.
    void clear(unsigned kinds, std::function<void(std::string)> done) override {
        cleared.push_back(kinds);
        done(clearError);
    }
};

// Each test gets a fresh settings file, an in-memory registry, a portal client and fake browser
// data, so stored values can be read back right after the dialog closes.
class Preferences : public ::testing::Test {
protected:
    void SetUp() override {
        // The default settings file must exist and be loaded, and the slots scanned, before the
        // dialog reads its initial values; an ASSERT in SetUp stops the test.
        ASSERT_TRUE(settings.createDefaultFile().ok());
        ASSERT_TRUE(settings.loadAll().ok());
        settings.scanSlots();
        // Replies posted to the dialog (a clearing done) arrive before the next click.
        dialogs.dialog.afterClick = [this] {
            // Runs whatever was posted to the loop during the click before the next one is played.
            loop.runPending();
        };
    }
    // Shows the dialog, lets `user` change its controls, then plays the clicks.
    int show(std::function<void(test::FakeTemplateDialog&)> user, std::vector<int> clicks) {
        // The previous result is reset so that a second show in the same test does not end at once
        // with the first run's result. `user` runs inside onShow, after the dialog has loaded the
        // stored values, so it can both check them and change them.
        auto& dialog = dialogs.dialog;
        dialog.result.reset();
        dialog.onShow = [&dialog, user] {
            user(dialog);
        };
        dialog.clicks = std::move(clicks);
        platform::DialogEnvironment environment{
            dialogs, loop, messageBox, strings, [](int) { return Result<DialogTemplate>(DialogTemplate{}); },
            {}};
        // The dialog gets settings, registry, portal client and browser data together, which is
        // how the tests see one OK reach all four.
        return PreferencesDialog(environment, {settings, registry, client, browser}).run();
    }
    std::optional<uint32_t> number(std::string_view path, std::string_view name) const {
        // Reads a DWORD under the current user; it yields nullopt when the value is missing or has
        // another type, so EXPECT_FALSE(number(...)) means nothing was stored.
        auto value = registry.queryValue(platform::RootKey::CurrentUser, path, name);
        return value && value->type == platform::ValueType::Dword ? std::optional(value->dword)
                                                                  : std::nullopt;
    }

    tolva::testing::TempFolder folder;
    test::FakeTemplateDialogs dialogs;
    test::FakeUiLoop loop;
    test::FakeMessageBox messageBox;
    NoStrings strings;
    test::FakeInternet internet;
    platform::MemoryRegistry registry;
    test::FakeCredentialsDialog credentials;
    test::FakeRequestProgressNotices notices;
    // Portal client on a local host with default proxy settings; proxy() shows whether the
    // dialog's choice reached it without a new client being built.
    PortalClient client{PortalPlatform{internet, registry, loop, messageBox, strings, credentials, notices},
                        PortalHost{"127.0.0.1", 80, "http://127.0.0.1"}, ProxySettings{}};
    FakeBrowserData browser;
    // The settings file lives in the scratch folder and is created by SetUp.
    Settings settings{folder / "tqc.pos"};
};

TEST_F(Preferences, OkStoresEveryChoiceAndHandsTheProxyOnAtOnce) {
    EXPECT_EQ(show(
                  [](test::FakeTemplateDialog& d) {
                      d.setChecked(pref::kOwnHomePage, true);
                      d.setText(pref::kHomeAddress, "  http://example.org/start  ");
                      d.setChecked(pref::kSystemProxy, false);
                      d.setChecked(pref::kNamedProxy, true);
                      d.setText(pref::kProxyServer, " http://proxy.example:3128/ ");
                      d.setChecked(pref::kBlockPopups, false);
                  },
                  {pref::kNamedProxy, 1}),
              1);
    EXPECT_EQ(settings.text(field::kProfileHomePage), "http://example.org/start");
    EXPECT_EQ(number(browser_preferences::kKey, browser_preferences::kPopupBlocker), 0u);
    EXPECT_EQ(number(kInternetSettingsKey, "ProxyEnable"), 1u);
    EXPECT_EQ(registry.queryString(platform::RootKey::CurrentUser, kInternetSettingsKey, "ProxyServer"),
              "http://proxy.example:3128");
    // The portal's next request and the pages use it without a restart.
    EXPECT_EQ(client.proxy().server, "http://proxy.example:3128");
    ASSERT_FALSE(browser.proxies.empty());
    EXPECT_EQ(browser.proxies.back().mode, Mode::Named);
    EXPECT_EQ(browser.proxies.back().server, "http://proxy.example:3128");

    // Shown again, the dialog reads back what was stored; "no proxy" removes the named one.
    EXPECT_EQ(show(
                  [](test::FakeTemplateDialog& d) {
                      // The second show checks that the controls come back from the stored values.
                      // It then picks no proxy, which disables the server field, sets ProxyEnable
                      // to 0, deletes ProxyServer, and removes the home page setting.
                      EXPECT_TRUE(d.checked(pref::kNamedProxy));
                      EXPECT_FALSE(d.checked(pref::kBlockPopups));
                      EXPECT_TRUE(d.enabled(pref::kProxyServer));
                      d.setChecked(pref::kNamedProxy, false);
                      d.setChecked(pref::kNoProxy, true);
                      d.setChecked(pref::kOwnHomePage, false);
                  },
                  {pref::kNoProxy, 1}),
              1);
    EXPECT_FALSE(dialogs.dialog.enabled(pref::kProxyServer));
    EXPECT_FALSE(settings.isSet(field::kProfileHomePage));
    EXPECT_EQ(number(kInternetSettingsKey, "ProxyEnable"), 0u);
    EXPECT_FALSE(registry.queryValue(platform::RootKey::CurrentUser, kInternetSettingsKey, "ProxyServer"));
    EXPECT_FALSE(client.proxy().proxyEnabled);
    EXPECT_EQ(browser.proxies.back().mode, Mode::None);
}

TEST_F(Preferences, AProxyThatIsNoAddressStoresNothingAndKeepsTheDialogOpen) {
    // Refused proxies: empty, with a user name and password, with port 99999 above 65535, with the
    // ftp scheme, and with a space in the host.
    for (const char* typed : {"", "user:secret@proxy:8080", "proxy:99999", "ftp://proxy:21", "pro xy:80"}) {
        // The fixture lives across the loop, so boxes from the previous typed value are cleared
        // first.
        messageBox.shown.clear();
        // OK (1) is refused: one box, focus back on the server field, nothing stored (not even the
        // valid home page), and the run ends with 2 only because the script has no more clicks.
        EXPECT_EQ(show(
                      [typed](test::FakeTemplateDialog& d) {
                          d.setChecked(pref::kOwnHomePage, true);
                          d.setText(pref::kHomeAddress, "http://lost.example/");
                          d.setChecked(pref::kNamedProxy, true);
                          d.setText(pref::kProxyServer, typed);
                      },
                      {1}),
                  2)
            << typed << ": the dialog must stay open (the clicks ran out)";
        ASSERT_EQ(messageBox.shown.size(), 1u) << typed;
        EXPECT_NE(messageBox.shown[0].text.find("host name and port"), std::string::npos);
        EXPECT_EQ(dialogs.dialog.focus, pref::kProxyServer);
        EXPECT_FALSE(settings.isSet(field::kProfileHomePage)) << typed;
        EXPECT_FALSE(number(kInternetSettingsKey, "ProxyEnable")) << typed;
        EXPECT_TRUE(browser.proxies.empty()) << typed;
    }
}

TEST_F(Preferences, ClearingSaysWhatHappenedAndCancelKeepsTheRest) {
    // A clear button acts at once without OK. Its reply reaches the status line through the loop
    // run after each click, and the dialog stays open, so the run ends with 2 when the clicks run
    // out.
    EXPECT_EQ(show([](test::FakeTemplateDialog& d) { d.setChecked(pref::kBlockPopups, false); },
                   {pref::kClearCache}),
              2);
    EXPECT_EQ(browser.cleared, std::vector<unsigned>{platform::BrowserData::Cache});
    EXPECT_EQ(dialogs.dialog.text(pref::kStatus), "The page cache has been cleared.");

    browser.clearError = "disk full";
    // A failed clearing puts the engine's text after the dialog's message. Cancel (2) then closes
    // without storing the popup choice made in the first show, or any proxy.
    show([](test::FakeTemplateDialog&) {}, {pref::kClearCookies, 2});
    EXPECT_EQ(browser.cleared.back(), platform::BrowserData::Cookies);
    EXPECT_EQ(dialogs.dialog.text(pref::kStatus), "The stored data could not be cleared: disk full");
    // Nothing but the clearing happened: no preference was stored.
    EXPECT_FALSE(number(browser_preferences::kKey, browser_preferences::kPopupBlocker));
    EXPECT_TRUE(browser.proxies.empty());
}

} // namespace
