#pragma once

#include <string>

namespace tolva {

class Settings;

// The portal's addresses, derived once at start from the built-in strings and
// the settings (the distribution's overrides).
struct PortalEndpoints {
    std::string schemePrefix; // "http://"
    std::string portalHost;   // host, optionally ":" port
    std::string basePath;     // "/z1000/"
    std::string hostName;     // portalHost without its port
    int port = 80;
    std::string baseAddress;    // scheme prefix + portal host
    std::string siteAddress;    // base address + base path
    std::string baseFolderName; // base path without its first and last character
    std::string servletPath;    // "/servlet/my"
    std::string secondHost;
    std::string downloadPath; // "/ravevivi_downloads/"
    std::string downloadHost;
    std::string downloadFolder; // download path + base folder name + "/"
    std::string homePage;
    std::string sidePanelPage;
    std::string billboardPage;
    std::string tickerPage;
    std::string recommendPage;
    std::string translatePage;
    std::string skinGalleryPage;
    std::string languageGalleryPage;
    std::string downloadBase;  // where the download area is reached
    std::string reportingHost; // host part of the reporting base (field 17)

    static PortalEndpoints derive(const Settings& settings);

    // Every item as a name and its text, in declaration order, for tools and tests.
    template <typename Visit> void forEach(Visit&& visit) const;
};

// Splits "host:port" when the colon stands at index 7 or later (so that a
// four-letter host followed by a port, or "http:", is never split); otherwise
// the whole text is the host and the port is 80.
void splitHostAndPort(const std::string& text, std::string& host, int& port);

template <typename Visit> void PortalEndpoints::forEach(Visit&& visit) const {
    visit("schemePrefix", schemePrefix);
    visit("portalHost", portalHost);
    visit("basePath", basePath);
    visit("hostName", hostName);
    visit("port", std::to_string(port));
    visit("baseAddress", baseAddress);
    visit("siteAddress", siteAddress);
    visit("baseFolderName", baseFolderName);
    visit("servletPath", servletPath);
    visit("secondHost", secondHost);
    visit("downloadPath", downloadPath);
    visit("downloadHost", downloadHost);
    visit("downloadFolder", downloadFolder);
    visit("homePage", homePage);
    visit("sidePanelPage", sidePanelPage);
    visit("billboardPage", billboardPage);
    visit("tickerPage", tickerPage);
    visit("recommendPage", recommendPage);
    visit("translatePage", translatePage);
    visit("skinGalleryPage", skinGalleryPage);
    visit("languageGalleryPage", languageGalleryPage);
    visit("downloadBase", downloadBase);
    visit("reportingHost", reportingHost);
}

} // namespace tolva
