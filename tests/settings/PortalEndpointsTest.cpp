/*
 * Checks how the client turns Settings into portal addresses. splitHostAndPort and
 * PortalEndpoints::derive are tested with built-in defaults and with overrides. The tests also
 * cover the UsageTimesFile record of a usage period and the user-agent token written into a
 * MemoryRegistry.
 */
#include "TempDir.h"

#include "settings/PortalEndpoints.h"
#include "settings/Settings.h"
#include "settings/UsageTimesFile.h"
#include "settings/UserAgentToken.h"

#include "platform/MemoryRegistry.h"

#include <gtest/gtest.h>

using namespace tolva;

// The text splits only when the colon sits at index 7 or later; before that the whole text stays
// the host and the port is 80. An empty, too large or non-numeric port also gives 80, but the host
// still loses the colon and what follows.
TEST(PortalEndpoints, HostTextSplitsOnlyAtAColonFromIndexSeven) {
    struct Case {
        const char* text;
        const char* host;
        int port;
    };
    const Case cases[] = {
        {"abcd:8080", "abcd:8080", 80}, // colon at index 4
        {"portal:81", "portal:81", 80}, // colon at index 6
        {"portals:81", "portals", 81},  // colon at index 7
        {"127.0.0.1:8741", "127.0.0.1", 8741},
        {"portal.example.com", "portal.example.com", 80},
        {"portal.example.com:", "portal.example.com", 80},
        {"portal.example.com:99999", "portal.example.com", 80},
        {"portal.example.com:x1", "portal.example.com", 80},
    };
    for (const auto& c : cases) {
        std::string host;
        int port = 0;
        splitHostAndPort(c.text, host, port);
        EXPECT_EQ(host, c.host) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
    }
}

TEST(PortalEndpoints, BuiltInDefaultsDeriveTheLocalPortal) {
    TempDir dir;
    Settings settings(dir / "tqc.pos");
    auto e = PortalEndpoints::derive(settings);
    EXPECT_EQ(e.baseAddress, "http://127.0.0.1:8741");
    EXPECT_EQ(e.hostName, "127.0.0.1");
    EXPECT_EQ(e.port, 8741);
    EXPECT_EQ(e.siteAddress, "http://127.0.0.1:8741/z1000/");
    EXPECT_EQ(e.baseFolderName, "z1000");
    EXPECT_EQ(e.servletPath, "/servlet/my");
    EXPECT_EQ(e.secondHost, "127.0.0.1:8741");
    EXPECT_EQ(e.downloadFolder, "/ravevivi_downloads/z1000/");
    EXPECT_EQ(e.homePage, "http://127.0.0.1:8741/z1000/tolvamain.htm");
    EXPECT_EQ(e.sidePanelPage, "http://127.0.0.1:8741/z1000/tqpanel/back_default.html");
    EXPECT_EQ(e.translatePage, "http://127.0.0.1:8741/z1000/ehcacon/translate.htm?");
    EXPECT_EQ(e.downloadBase, "http://127.0.0.1:8741");
    EXPECT_EQ(e.reportingHost, "");
}

TEST(PortalEndpoints, OverridesApplyOnlyUnderTheirConditions) {
    TempDir dir;
    Settings settings(dir / "tqc.pos");
    // The host override counts only when a base path override is set too.
    ASSERT_TRUE(settings.writeField(9, "portal.test:9000").ok());
    // Field 9 alone leaves portalHost at its default; after field 8 is set, the same field 9 takes
    // effect.
    EXPECT_EQ(PortalEndpoints::derive(settings).portalHost, "127.0.0.1:8741");
    ASSERT_TRUE(settings.writeField(8, "/zz/").ok());
    ASSERT_TRUE(settings.writeField(10, "/servlet/other").ok());
    ASSERT_TRUE(settings.writeField(12, "http://home.test/").ok());
    ASSERT_TRUE(settings.writeField(13, "http://dl.test:81").ok());
    ASSERT_TRUE(settings.writeField(17, "http://report.test:82/base/").ok());
    auto e = PortalEndpoints::derive(settings);
    EXPECT_EQ(e.baseAddress, "http://portal.test:9000");
    EXPECT_EQ(e.siteAddress, "http://portal.test:9000/zz/");
    // The download folder follows the base path override, from z1000 to zz.
    EXPECT_EQ(e.downloadFolder, "/ravevivi_downloads/zz/");
    EXPECT_EQ(e.servletPath, "/servlet/other");
    EXPECT_EQ(e.homePage, "http://home.test/");
    EXPECT_EQ(e.billboardPage, "http://portal.test:9000/zz/tolvabillboard/start.htm");
    EXPECT_EQ(e.downloadHost, "http://dl.test:81");
    EXPECT_EQ(e.downloadBase, "http://dl.test:81");
    // The reporting host keeps only host and port, dropping the scheme and the trailing path.
    EXPECT_EQ(e.reportingHost, "report.test:82");
}

TEST(UsageTimesFile, RoundTripsAndEmptyMeansNothingPending) {
    TempDir dir;
    UsageTimesFile file(dir / "tqc.ini");
    // read returns a result holding an optional, and a missing file reads as having no period.
    EXPECT_FALSE(file.read()->has_value());
    UsagePeriod period{"12-01-2026 09:00:00", "12-01-2026 10:30:15"};
    ASSERT_TRUE(file.write(period).ok());
    EXPECT_EQ(readText(dir / "tqc.ini"), "\x13" + period.start + "\x13" + period.end);
    EXPECT_EQ(file.read()->value(), period);
    ASSERT_TRUE(file.clear().ok());
    // clear leaves an empty file rather than deleting it, and that empty file reads as nothing
    // pending.
    EXPECT_EQ(readText(dir / "tqc.ini"), "");
    EXPECT_FALSE(file.read()->has_value());
}

TEST(UsageTimesFile, DamagedFilesAreErrors) {
    for (std::string bytes : {std::string("\x13short"),
                              std::string("\x02"
                                          "ab"),
                              std::string("\xFF") + "x",
                              std::string("\x02"
                                          "ab\x05") +
                                  "abc"}) {
        // Each byte string is damaged in its own way, and decode must refuse every one instead of
        // returning a partial period.
        EXPECT_FALSE(UsageTimesFile::decode(bytes).ok()) << bytes;
    }
}

TEST(UserAgentToken, RegisteredOnceLeftAloneWhenPresentAndRemoved) {
    platform::MemoryRegistry registry;
    // With no value present, registering writes "RAvevivi" under kUserAgentTokenKey.
    ASSERT_TRUE(registerUserAgentToken(registry).ok());
    EXPECT_EQ(registry.queryString(platform::RootKey::LocalMachine, kUserAgentTokenKey, "RAvevivi"),
              "RAvevivi");
    ASSERT_TRUE(registry
                    .setValue(platform::RootKey::LocalMachine, kUserAgentTokenKey, "RAvevivi",
                              platform::RegistryValue::string("custom"))
                    .ok());
    // A value already there, here "custom", is left as it is.
    ASSERT_TRUE(registerUserAgentToken(registry).ok());
    EXPECT_EQ(registry.queryString(platform::RootKey::LocalMachine, kUserAgentTokenKey, "RAvevivi"),
              "custom");
    ASSERT_TRUE(removeUserAgentToken(registry).ok());
    EXPECT_FALSE(registry.queryValue(platform::RootKey::LocalMachine, kUserAgentTokenKey, "RAvevivi"));
    // Removing again when nothing is there still succeeds.
    EXPECT_TRUE(removeUserAgentToken(registry).ok());
}
