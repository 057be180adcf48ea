/*
 * Turns the built-in strings and the settings' overrides into the portal's addresses in one pass.
 * derive splits the chosen host into name and port, builds the base and site addresses, and
 * derives every page and download address from them, so later assignments depend on the order of
 * earlier ones.
 */
#include "settings/PortalEndpoints.h"

#include "settings/BuiltinStrings.h"
#include "settings/Settings.h"

#include <charconv>

namespace tolva {

void splitHostAndPort(const std::string& text, std::string& host, int& port) {
    constexpr size_t kFirstPortColon = 7;
    size_t colon = text.find(':');
    host = text;
    port = 80;
    if (colon == std::string::npos || colon < kFirstPortColon)
        return;
    host = text.substr(0, colon);
    int number = 0;
    // The host is already cut at the colon, so "portalhost:x" keeps host "portalhost" but falls
    // back to port 80.
    auto [ptr, ec] = std::from_chars(text.data() + colon + 1, text.data() + text.size(), number);
    // A port that is no port number at all falls back to the web's own.
    if (ec == std::errc() && ptr != text.data() + colon + 1 && number > 0 && number <= 65535)
        port = number;
}

PortalEndpoints PortalEndpoints::derive(const Settings& settings) {
    PortalEndpoints e;
    e.schemePrefix = "http://";
    e.portalHost = builtinString(builtin::kPortalHost);
    e.basePath = builtinString(builtin::kPortalBasePath);
    const bool baseOverridden = settings.isSet(field::kBasePathOverride);
    // The host and base path overrides count only while the base path override is set; an empty
    // override text keeps the built-in value.
    if (baseOverridden && !settings.text(field::kHostOverride).empty())
        e.portalHost = settings.text(field::kHostOverride);
    if (baseOverridden && !settings.text(field::kBasePathOverride).empty())
        e.basePath = settings.text(field::kBasePathOverride);

    splitHostAndPort(e.portalHost, e.hostName, e.port);
    e.baseAddress = e.schemePrefix + e.portalHost;
    e.siteAddress = e.baseAddress + e.basePath;
    // "/z1000/" gives "z1000", so downloadFolder becomes "/ravevivi_downloads/z1000/".
    e.baseFolderName = e.basePath.size() >= 2 ? e.basePath.substr(1, e.basePath.size() - 2) : std::string();
    e.servletPath = settings.isSet(field::kServletPathOverride)
                        ? settings.text(field::kServletPathOverride)
                        : std::string(builtinString(builtin::kServletPath));
    e.secondHost =
        settings.isSet(field::kSecondHostOverride) ? settings.text(field::kSecondHostOverride) : e.portalHost;
    e.downloadPath = builtinString(builtin::kDownloadPath);
    e.downloadHost = settings.isSet(field::kDownloadServerOverride)
                         ? settings.text(field::kDownloadServerOverride)
                         : std::string(builtinString(builtin::kDownloadHost));
    e.downloadFolder = e.downloadPath + e.baseFolderName + "/";

    e.homePage = e.siteAddress + "tolvamain.htm";
    e.sidePanelPage = e.siteAddress + "tqpanel/back_default.html";
    e.billboardPage = e.siteAddress + "tolvabillboard/start.htm";
    e.tickerPage = e.siteAddress + "ticker/start.htm";
    e.recommendPage = e.siteAddress + "ehcacon/recommend.htm";
    e.translatePage = e.siteAddress + "ehcacon/translate.htm?";
    e.skinGalleryPage = e.siteAddress + "ravevivi_skinz.htm";
    e.languageGalleryPage = e.siteAddress + "ravevivi_langs.htm";
    if (settings.isSet(field::kHomePageOverride))
        e.homePage = settings.text(field::kHomePageOverride);

    e.downloadBase = settings.isSet(field::kDownloadServerOverride)
                         ? settings.text(field::kDownloadServerOverride)
                         : e.baseAddress;
    const std::string reporting = settings.text(field::kReportingBase);
    size_t hostStart = reporting.find("://");
    if (hostStart != std::string::npos) {
        hostStart += 3;
        e.reportingHost = reporting.substr(hostStart, reporting.find('/', hostStart) - hostStart);
    }
    return e;
}

} // namespace tolva
