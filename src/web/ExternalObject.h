#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolva {

class CWebBrowser;

// The dispatch number of the member a page asks window.external for, by the
// name tests below in their order; external_dispatch::kUnknown for any other.
int externalDispatchId(std::string_view name);

// One call a page made: the member's name as the page wrote it and its arguments.
struct ExternalCall {
    int dispatchId = 0;
    std::string name;
    std::vector<std::string> arguments;
};

// The call a page posted to window.external's channel: the member's name and
// its arguments as texts, separated by the unit separator (0x1F). Nothing for
// a text of another shape, an unknown member or more than it takes.
std::optional<ExternalCall> parseExternalCall(std::string_view message);

// What pages in the main frame's panels reach as window.external: the product
// tag, the current address and title, adding a favourite and importing or
// exporting favourites.
//
// Only pages of the portal's own site (its origin) and of the page cache's
// scheme get the object: any other page in a panel sees no window.external,
// so a page from elsewhere can neither add favourites nor move the user's
// favourites to the server.
//
// Pages read the address and title synchronously, as they were written to, so
// each page keeps its own copy of both, set at the start of every document and
// again whenever they change; the program never waits on a page. UI thread only.
class ExternalObject {
public:
    struct Actions {
        // AddFavorite(title, URL): the favourite's title and address are stored first.
        std::function<void()> addFavorite;
        // Importexportfavorites(import, address).
        std::function<void(bool import, const std::string& address)> importExport;
    };

    // `siteAddress`: the portal's site address (its origin is trusted);
    // `cacheScheme`: the page cache's scheme, without ":".
    ExternalObject(std::string siteAddress, std::string cacheScheme, Actions actions = {});
    ExternalObject(const ExternalObject&) = delete;
    ExternalObject& operator=(const ExternalObject&) = delete;
    ~ExternalObject();

    // Gives the control's pages the object; it then keeps their copies up to date.
    void install(CWebBrowser& browser);
    void forget(CWebBrowser& browser);

    // Whether a page at this address gets window.external.
    bool exposedTo(std::string_view pageUrl) const;

    // The address the address bar shows and the content page's title.
    void setCurrentUrl(std::string url);
    void setCurrentTitle(std::string title);
    const std::string& currentUrl() const { return m_url; }
    const std::string& currentTitle() const { return m_title; }

    // What the last AddFavorite stored (the share command reads them).
    const std::string& favouriteTitle() const { return m_favouriteTitle; }
    const std::string& favouriteUrl() const { return m_favouriteUrl; }

    // A page in `browser` posted `message` to window.external's channel.
    void onExternalCall(CWebBrowser& browser, const std::string& message);

    // The script that makes the object in a page (run at each document's start).
    std::string bridgeScript() const;

private:
    void updatePages();
    std::string stateScript() const;

    std::string m_siteOrigin;
    std::string m_cacheScheme;
    Actions m_actions;
    std::vector<CWebBrowser*> m_browsers;
    std::string m_url;
    std::string m_title;
    std::string m_favouriteTitle;
    std::string m_favouriteUrl;
};

} // namespace tolva
