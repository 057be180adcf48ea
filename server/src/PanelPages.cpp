#include "PanelPages.h"

#include "PageTemplate.h"

#include <array>
#include <initializer_list>
#include <utility>

namespace tolva::server {

namespace {

// A link that fills several of the browser's panels at once: after the "?" of
// a page that stands in for them where such links are not routed, for each
// panel "@", its target name, "@", a frame name (none here), "@" and its page.
std::string multiTargetLink(const PageContext& c, std::string_view fallbackPage,
                            std::initializer_list<std::pair<std::string_view, std::string_view>> targets,
                            std::string_view text) {
    std::string address = c.site + std::string(fallbackPage) + "?";
    for (auto [target, page] : targets)
        address += "@" + std::string(target) + "@@" + std::string(page);
    return "<a href=\"" + address + "\">" + std::string(text) + "</a>";
}

// The side panel: a column as narrow as 200 pixels, so one link a line.
std::string sidePanel(const PageContext& c) {
    std::string body = "<style>"
                       ".side{padding:10px 10px 16px;background:linear-gradient(#f4f7fb,#e6edf6);"
                       "min-height:100vh}"
                       ".side h1{font-size:15px;margin:0 0 8px;color:#1b4f8a}"
                       ".side h2{font-size:11px;margin:14px 0 4px;color:#6b7a8c;text-transform:uppercase;"
                       "letter-spacing:.05em}"
                       ".side ul{list-style:none;margin:0;padding:0}"
                       ".side li{margin:0 0 2px}"
                       ".side li a{display:block;padding:4px 6px;border-radius:4px}"
                       ".side li a:hover{background:#d9e5f3;text-decoration:none}"
                       "</style><div class=\"side\"><h1>Tolva</h1><h2>Portal</h2><ul>";
    for (auto [page, text] : {std::pair{"tolvamain.htm", "Home"}, std::pair{"community.htm", "Community"},
                              std::pair{"calendar.htm", "Calendar"}, std::pair{"webmail.htm", "Mail"},
                              std::pair{"help.htm", "Help"}})
        body += "<li>" + c.link(page, text) + "</li>";
    body += "</ul><h2>Make it yours</h2><ul><li>" + c.link("ravevivi_skinz.htm", "Skins") + "</li><li>" +
            c.link("ravevivi_langs.htm", "Languages") + "</li><li>" +
            multiTargetLink(c, "community.htm",
                            {{"advimain", "community.htm"}, {"topright", "tolvabillboard/start.htm"}},
                            "Community and news") +
            "</li></ul><h2>Account</h2><ul><li>" + c.link("login.htm", "Sign in") + "</li><li>" +
            c.link("logout.htm", "Sign out") + "</li></ul></div>";
    return document("Tolva", PageStyle::Panel, body);
}

// The billboard: a column beside the page, one offer at a time.
std::string billboard(const PageContext& c) {
    std::string body =
        "<style>"
        ".bb{min-height:100vh;padding:14px 12px;color:#fff;"
        "background:linear-gradient(160deg,#1b4f8a,#3a8dde 60%,#31a2c0)}"
        ".bb h1{font-size:16px;margin:0 0 6px}.bb p{margin:0 0 12px;opacity:.92}"
        ".bb a{color:#fff;font-weight:bold}"
        ".bb .offer{background:rgba(255,255,255,.14);border-radius:6px;padding:10px;margin:0 0 10px}"
        "</style><div class=\"bb\"><div class=\"offer\"><h1>Your browser, your look</h1>"
        "<p>Pick a skin from the gallery and the whole window changes.</p><a href=\"" +
        c.site +
        "ravevivi_skinz.htm\">get a new skin</a></div>"
        "<div class=\"offer\"><h1>Say it in your language</h1><p>Menus and dialogs in Spanish or "
        "French.</p>" +
        multiTargetLink(c, "ravevivi_langs.htm",
                        {{"advimain", "ravevivi_langs.htm"}, {"tickerwindow", "ticker/start.htm"}},
                        "choose a language") +
        "</div><div class=\"offer\"><h1>Favourites everywhere</h1><p>Sign in and your favourites follow "
        "you.</p>" +
        c.link("login.htm", "sign in") + "</div></div>";
    return document("Tolva billboard", PageStyle::Panel, body);
}

// The ticker: one line of news running across the window.
std::string ticker(const PageContext& c) {
    std::string body =
        "<style>@keyframes run{from{transform:translateX(100vw)}to{transform:translateX(-100%)}}"
        "body{overflow:hidden}"
        // The browser makes the panel's view taller than the strip it shows (the scroll bar
        // stays out of sight), so the line keeps to the strip's own height from the top.
        "body{background:#fdf6e3}"
        ".tk{height:24px;display:flex;align-items:center;border-top:1px solid #eadfb8}"
        ".tk b{padding:0 8px;color:#8a6d1b;background:#fdf6e3;position:relative;z-index:1}"
        ".run{white-space:nowrap;animation:run 30s linear infinite}</style>"
        "<div class=\"tk\"><b>News</b><div class=\"run\">Welcome to Tolva &middot; Keep your favourites "
        "online &middot; " +
        c.link("ravevivi_langs.htm", "Browse in Spanish or French") + " &middot; " +
        c.link("community.htm", "Find your buddies") + " &middot; " +
        multiTargetLink(c, "calendar.htm",
                        {{"advimain", "calendar.htm"}, {"topleft", "tqpanel/back_default.html"}},
                        "What is on this month") +
        "</div></div>";
    return document("Tolva ticker", PageStyle::Panel, body);
}

using PanelBuilder = std::string (*)(const PageContext&);

struct PanelEntry {
    std::string_view path;
    PanelBuilder build;
};

constexpr std::array kPanels = {
    PanelEntry{"tqpanel/back_default.html", &sidePanel},
    PanelEntry{"tolvabillboard/start.htm", &billboard},
    PanelEntry{"ticker/start.htm", &ticker},
};

} // namespace

std::optional<std::string> panelPage(std::string_view path, const PageContext& c) {
    for (const PanelEntry& entry : kPanels)
        if (entry.path == path)
            return entry.build(c);
    return std::nullopt;
}

} // namespace tolva::server
