// Deciding whether the machine is online, the work-offline switch, and how the root session is
// opened.
#include "PortalTestSupport.h"
#include "fakes/FakeInternet.h"
#include "portal/CheckConnection.h"
#include "portal/EnsureConnected.h"
#include "portal/FirstUseConnectCheck.h"
#include "portal/OpenInternet.h"
#include "portal/ProxySettings.h"
#include "portal/UserAgent.h"

#include <gtest/gtest.h>

namespace tolva {
namespace {

using platform::InternetAccess;
using platform::RegistryValue;
using platform::RootKey;
using test::FakeInternet;

TEST(EnsureConnected, FollowsConnectionStateThroughGoingOnline) {
    struct Case {
        const char* name;
        bool connected, probeSucceeds, goOnlineSucceeds, goOnlineConnects, offlineBefore, skipPrompt;
        bool result;
        std::string_view errorText;
        bool offlineAfter;
        int goOnlineCalls;
    } cases[] = {
        {"route exists", true, false, true, false, false, false, true, "", false, 0},
        {"probe reaches portal", false, true, true, false, false, false, true, "", false, 0},
        {"offline user is not asked", false, false, true, false, true, true, false, "", true, 0},
        {"going online connects", false, false, true, true, true, false, true, "", true, 1},
        {"still no connection", false, false, true, false, false, false, false,
         "There is no connection(99999).", false, 1},
        {"going online refused", false, false, false, false, false, false, false,
         "There is no connection(99999).", true, 1},
        {"offline stays offline", false, false, true, false, true, false, false,
         "There is no connection(99999).", true, 1},
    };
    for (const auto& c : cases) {
        FakeInternet internet;
        test::PortalWorld world(internet);
        FirstUseConnectCheck(world.client); // connected: nothing to do, and never again
        internet.connected = c.connected;
        internet.probeSucceeds = c.probeSucceeds;
        internet.goOnlineSucceeds = c.goOnlineSucceeds;
        internet.goOnlineConnects = c.goOnlineConnects;
        world.client.workOffline().SetWorkOffline(c.offlineBefore);

        std::string errorText = "stale";
        EXPECT_EQ(EnsureConnected(world.client, errorText, c.skipPrompt), c.result) << c.name;
        EXPECT_EQ(errorText, c.errorText) << c.name;
        EXPECT_EQ(world.client.workOffline().IsWorkOffline(), c.offlineAfter) << c.name;
        EXPECT_EQ(internet.goOnlineCalls(), c.goOnlineCalls) << c.name;
    }
}

TEST(FirstUseConnectCheck, GoesOnlineOnceAndKeepsTheUsersChoice) {
    FakeInternet internet;
    internet.connected = false;
    test::PortalWorld world(internet);
    FirstUseConnectCheck(world.client);
    EXPECT_EQ(internet.goOnlineCalls(), 1);
    EXPECT_FALSE(world.client.workOffline().IsWorkOffline()) << "going online worked, the network did not";
    FirstUseConnectCheck(world.client);
    EXPECT_EQ(internet.goOnlineCalls(), 1);

    FakeInternet refusing;
    refusing.connected = false;
    refusing.goOnlineSucceeds = false;
    test::PortalWorld refused(refusing);
    FirstUseConnectCheck(refused.client);
    EXPECT_TRUE(refused.client.workOffline().IsWorkOffline()) << "the user declined to go online";
}

TEST(CheckConnection, ProbesOnlyWhenAllowed) {
    FakeInternet internet;
    internet.connected = false;
    internet.probeSucceeds = true;
    test::PortalWorld world(internet);
    EXPECT_FALSE(CheckConnection(world.client, /*allowProbe=*/false));
    EXPECT_EQ(internet.probes(), 0);
    EXPECT_TRUE(CheckConnection(world.client));
    EXPECT_EQ(internet.probes(), 1);
}

TEST(WorkOffline, SurvivesARestart) {
    platform::MemoryRegistry registry;
    {
        WorkOffline workOffline(registry);
        EXPECT_FALSE(workOffline.IsWorkOffline());
        workOffline.SetWorkOffline(true);
    }
    WorkOffline again(registry);
    EXPECT_TRUE(again.IsWorkOffline());
    again.SetWorkOffline(false);
    EXPECT_FALSE(WorkOffline(registry).IsWorkOffline());
}

TEST(OpenInternet, AccessTypeFollowsProxyChoice) {
    struct Case {
        ProxySettings proxy;
        bool trialOpens;
        std::vector<InternetAccess> opened;
    } cases[] = {
        {{true, ""}, true, {InternetAccess::Preconfig}},
        {{false, ""}, true, {InternetAccess::Direct}},
        {{false, "http://wpad.example/proxy.pac"},
         true,
         {InternetAccess::NamedProxy, InternetAccess::Direct}},
        {{false, "http://wpad.example/proxy.pac"},
         false,
         {InternetAccess::NamedProxy, InternetAccess::PreconfigNoAutoProxy}},
    };
    for (const auto& c : cases) {
        FakeInternet internet;
        internet.namedProxyOpens = c.trialOpens;
        EXPECT_NE(OpenInternet(internet, "agent", c.proxy), nullptr);
        std::vector<InternetAccess> opened;
        for (const auto& session : internet.sessions()) {
            opened.push_back(session.access);
            EXPECT_EQ(session.userAgent, "agent");
        }
        EXPECT_EQ(opened, c.opened) << c.proxy.autoConfigAddress;
    }
}

TEST(ProxySettings, AutoConfigurationIsReadOnlyWithoutProxy) {
    platform::MemoryRegistry registry;
    (void)registry.setValue(RootKey::CurrentUser, kInternetSettingsKey, "AutoConfigURL",
                            RegistryValue::string("http://wpad/x.pac"));
    EXPECT_EQ(ReadProxySettings(registry).autoConfigAddress, "http://wpad/x.pac");
    (void)registry.setValue(RootKey::CurrentUser, kInternetSettingsKey, "ProxyEnable",
                            RegistryValue::number(1));
    ProxySettings settings = ReadProxySettings(registry);
    EXPECT_TRUE(settings.proxyEnabled);
    EXPECT_EQ(settings.autoConfigAddress, "");
}

TEST(UserAgent, PutsProgramTokenInsideSystemAgent) {
    platform::MemoryRegistry registry;
    EXPECT_EQ(UserAgent(registry), "Mozilla/5.0 (X11; Linux x86_64; RAvevivi)");
    (void)registry.setValue(RootKey::CurrentUser, kInternetSettingsKey, "User Agent",
                            RegistryValue::string("Mozilla/4.0 (compatible; MSIE 6.0; X11)"));
    EXPECT_EQ(UserAgent(registry), "Mozilla/4.0 (compatible; MSIE 6.0; X11; RAvevivi)");
    (void)registry.setValue(RootKey::CurrentUser, kInternetSettingsKey, "User Agent",
                            RegistryValue::string(std::string(250, 'x')));
    EXPECT_EQ(UserAgent(registry), "") << "longer than the system's buffer";
    (void)registry.setValue(RootKey::CurrentUser, kInternetSettingsKey, "User Agent",
                            RegistryValue::string("x"));
    EXPECT_EQ(UserAgent(registry), "") << "no parenthesis to put the token in";
}

} // namespace
} // namespace tolva
