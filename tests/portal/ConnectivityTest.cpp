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
        // This runs while the fake is still connected, so the one-time first-use check is used up
        // before the case's flags are set. After that, goOnlineCalls counts only what
        // EnsureConnected does.
        FirstUseConnectCheck(world.client); // connected: nothing to do, and never again
        internet.connected = c.connected;
        internet.probeSucceeds = c.probeSucceeds;
        internet.goOnlineSucceeds = c.goOnlineSucceeds;
        internet.goOnlineConnects = c.goOnlineConnects;
        world.client.workOffline().SetWorkOffline(c.offlineBefore);

        // Starting with "stale" shows that EnsureConnected clears the error text in the cases that
        // expect it to be empty.
        std::string errorText = "stale";
        EXPECT_EQ(EnsureConnected(world.client, errorText, c.skipPrompt), c.result) << c.name;
        EXPECT_EQ(errorText, c.errorText) << c.name;
        // According to the table, a refused go-online turns work-offline on, while a successful
        // connection leaves the stored flag as it was. In "going online connects" the flag stays
        // true.
        EXPECT_EQ(world.client.workOffline().IsWorkOffline(), c.offlineAfter) << c.name;
        EXPECT_EQ(internet.goOnlineCalls(), c.goOnlineCalls) << c.name;
    }
}

TEST(FirstUseConnectCheck, GoesOnlineOnceAndKeepsTheUsersChoice) {
    FakeInternet internet;
    internet.connected = false;
    test::PortalWorld world(internet);
    // Going online succeeds here but the network stays down, so work-offline stays off. The second
    // call must not go online again.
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
    // Calling CheckConnection without the second argument probes, so probing is allowed by
    // default.
    EXPECT_TRUE(CheckConnection(world.client));
    EXPECT_EQ(internet.probes(), 1);
}

TEST(WorkOffline, SurvivesARestart) {
    platform::MemoryRegistry registry;
    {
        // WorkOffline keeps its flag in the registry, so the object is destroyed at the end of the
        // block and a new one reads the same value from the same registry.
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
        {{true, "", "", false}, true, {InternetAccess::Preconfig}},
        {{true, "", "proxy.example:3128", false}, true, {InternetAccess::NamedProxy}},
        {{false, "", "", false}, true, {InternetAccess::Direct}},
        {{false, "http://wpad.example/proxy.pac", "", false},
         true,
         {InternetAccess::NamedProxy, InternetAccess::Direct}},
        {{false, "http://wpad.example/proxy.pac", "", false},
         false,
         {InternetAccess::NamedProxy, InternetAccess::PreconfigNoAutoProxy}},
    };
    for (const auto& c : cases) {
        FakeInternet internet;
        internet.namedProxyOpens = c.trialOpens;
        EXPECT_NE(OpenInternet(internet, "agent", c.proxy), nullptr);
        std::vector<InternetAccess> opened;
        // Every session opened, including the trial, must carry the user agent that was passed in.
        for (const auto& session : internet.sessions()) {
            opened.push_back(session.access);
            EXPECT_EQ(session.userAgent, "agent");
        }
        EXPECT_EQ(opened, c.opened) << c.proxy.autoConfigAddress;
    }
}

// The auto-config address is read only while ProxyEnable is unset; once it is 1, the address comes
// back empty.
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
    // The program's token goes before the closing parenthesis, after "; ". With no stored agent, a
    // built-in Linux agent is used. A stored agent that is too long, or that has no parenthesis,
    // gives an empty string.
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

TEST(ProxySettings, TypedProxiesAreHostAndPortOrRefused) {
    struct Case {
        const char* typed;
        std::optional<std::string> expected;
    };
    // A typed proxy is trimmed, loses a trailing slash, gets port 8080 when it has none, and has
    // its scheme lowercased. The port must be 1 to 65535. Credentials, paths, an ftp scheme, a
    // leading dash, spaces, control characters and a bad bracketed IPv6 host are refused.
    const Case cases[] = {
        {"proxy.example.org:8080", "proxy.example.org:8080"},
        {"  proxy:3128/ ", "proxy:3128"},
        {"proxy", "proxy:8080"},
        {"HTTP://proxy:80", "http://proxy:80"},
        {"socks5://10.0.0.1:1080", "socks5://10.0.0.1:1080"},
        {"[::1]:3128", "[::1]:3128"},
        {"[::1]", "[::1]:8080"},
        {"", std::nullopt},
        {"proxy:0", std::nullopt},
        {"proxy:65536", std::nullopt},
        {"proxy:80x", std::nullopt},
        {"user:pw@proxy:80", std::nullopt},
        {"proxy:80/path", std::nullopt},
        {"ftp://proxy:21", std::nullopt},
        {"-proxy:80", std::nullopt},
        {"pro xy:80", std::nullopt},
        {"proxy\n:80", std::nullopt},
        {"[::1", std::nullopt},
        {"[zz]:80", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(normaliseProxyServer(c.typed), c.expected) << c.typed;
}

TEST(ProxySettings, WrittenChoicesReadBack) {
    platform::MemoryRegistry registry;
    // An empty registry reads as no choice made.
    EXPECT_FALSE(ReadProxySettings(registry).chosen);
    ASSERT_TRUE(WriteProxySettings(registry, {true, "", "proxy:3128", true}).ok());
    ProxySettings named = ReadProxySettings(registry);
    EXPECT_TRUE(named.chosen && named.proxyEnabled);
    EXPECT_EQ(named.server, "proxy:3128");
    ASSERT_TRUE(WriteProxySettings(registry, {true, "", "", true}).ok());
    EXPECT_EQ(ReadProxySettings(registry).server, "") << "the system's proxy: no server kept";
    ASSERT_TRUE(WriteProxySettings(registry, {false, "", "", true}).ok());
    EXPECT_FALSE(ReadProxySettings(registry).proxyEnabled);
    // A stored server that is no proxy address is not used.
    ASSERT_TRUE(
        registry.setValue(RootKey::CurrentUser, kInternetSettingsKey, "ProxyEnable", RegistryValue::number(1))
            .ok());
    ASSERT_TRUE(registry
                    .setValue(RootKey::CurrentUser, kInternetSettingsKey, "ProxyServer",
                              RegistryValue::string("evil host:1 --data x"))
                    .ok());
    // A stored ProxyServer that fails normalisation reads back as an empty server, so it never
    // reaches a session.
    EXPECT_EQ(ReadProxySettings(registry).server, "");
}

} // namespace
} // namespace tolva
