#include "Pages.h"

#include "Accounts.h"
#include "Database.h"
#include "Downloads.h"
#include "Favourites.h"
#include "Portal.h"
#include "Text.h"

#include <array>
#include <chrono>
#include <ctime>

namespace tolva::server {

namespace {

// One style sheet, inlined: pages also live in the program's page cache as
// local files, where a linked sheet would not resolve.
constexpr std::string_view kStyle =
    "*{box-sizing:border-box}"
    "body{margin:0;font:14px/1.45 'DejaVu Sans',Verdana,sans-serif;color:#1f2933;background:#f3f5f8}"
    "a{color:#1d63b8;text-decoration:none}a:hover{text-decoration:underline}"
    "header{background:linear-gradient(#2466b0,#1b4f8a);color:#fff;padding:10px 20px;display:flex;"
    "align-items:center;flex-wrap:wrap;gap:6px 18px}"
    "header .logo{font-size:21px;font-weight:bold;letter-spacing:1px;color:#fff}"
    "header nav a{color:#dce9f8;margin-right:12px}header .who{margin-left:auto;font-size:13px}"
    "header .who a{color:#fff}"
    "main{max-width:980px;margin:18px auto;padding:0 16px}"
    "h1{font-size:22px;margin:4px 0 14px;color:#173f6d}"
    ".grid{display:grid;grid-template-columns:repeat(auto-fill,minmax(230px,1fr));gap:14px}"
    ".card{background:#fff;border:1px solid #d9e2ec;border-radius:6px;padding:12px 15px}"
    ".card h2{font-size:15px;margin:0 0 8px;color:#1b4f8a}.card ul{margin:0;padding-left:18px}"
    ".muted{color:#7b8794;font-size:12px}.error{color:#b42318}"
    "input,button,select,textarea{font:inherit;padding:5px 8px;border:1px solid #bcccdc;border-radius:4px}"
    "button,.button{background:#1b4f8a;color:#fff;border:0;cursor:pointer;padding:6px 12px;border-radius:4px;"
    "display:inline-block}.button:hover{text-decoration:none;background:#2466b0}"
    "table.cal{border-collapse:collapse;width:100%}table.cal td,table.cal th{border:1px solid #d9e2ec;"
    "padding:8px;text-align:right;background:#fff}table.cal .today{background:#fff3c4;font-weight:bold}"
    "footer{color:#7b8794;font-size:12px;text-align:center;padding:20px}";

constexpr std::string_view kPanelStyle =
    "*{box-sizing:border-box}body{margin:0;font:12px/1.4 'DejaVu Sans',Verdana,sans-serif;color:#1f2933}"
    "a{color:#1d63b8;text-decoration:none}a:hover{text-decoration:underline}";

struct Context {
    const PageRequest& request;
    std::optional<UserRecord> user;
    std::string site; // "http://host:port/z1000/"

    std::string link(std::string_view page, std::string_view text) const {
        return "<a href=\"" + site + std::string(page) + "\">" + std::string(text) + "</a>";
    }
};

std::string document(std::string_view title, std::string_view style, std::string_view body) {
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                       "<meta name=\"viewport\" content=\"width=device-width\"><title>";
    html += htmlEscape(title);
    html += "</title><style>";
    html += style;
    html += "</style></head><body>";
    html += body;
    html += "</body></html>\n";
    return html;
}

// A full page: the portal's header bar, the content, the footer.
std::string framed(const Context& c, std::string_view title, std::string_view content) {
    std::string body = "<header><a class=\"logo\" href=\"" + c.site + "tolvamain.htm\">Tolva</a><nav>";
    body += c.link("community.htm", "Community") + c.link("calendar.htm", "Calendar") +
            c.link("webmail.htm", "Mail") + c.link("ravevivi_skinz.htm", "Skins") +
            c.link("ravevivi_langs.htm", "Languages") + c.link("help.htm", "Help");
    body += "</nav><span class=\"who\">";
    if (c.user)
        body += "Signed in as <b>" + htmlEscape(c.user->uid) + "</b>";
    else
        body += c.link("login.htm", "Sign in");
    body += "</span></header><main><h1>" + htmlEscape(title) + "</h1>";
    body += content;
    body += "</main><footer>Tolva portal &middot; served by tolva-portal</footer>";
    return document(std::string(title) + " - Tolva", kStyle, body);
}

std::string card(std::string_view title, std::string_view content) {
    return "<section class=\"card\"><h2>" + std::string(title) + "</h2>" + std::string(content) +
           "</section>";
}

std::string searchForm(const Context& c) {
    return "<form action=\"" + c.request.baseAddress +
           "/servlet/search0\" method=\"get\"><input type=\"hidden\" name=\"t\" value=\"yes\">"
           "<input type=\"hidden\" name=\"p\" value=\"1\"><input type=\"hidden\" name=\"c\" value=\"eng\">"
           "<input name=\"q\" size=\"22\" placeholder=\"Search shared links\"> "
           "<button>Search</button></form>";
}

// Only web addresses become links; anything else is shown as text.
std::string safeLink(std::string_view url, std::string_view text) {
    if (startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://"))
        return "<a href=\"" + htmlEscape(url) + "\">" + htmlEscape(text) + "</a>";
    return htmlEscape(text);
}

std::string home(const Context& c) {
    std::string mine;
    if (c.user) {
        mine = "<p>Welcome back, <b>" + htmlEscape(c.user->uid) +
               "</b>. Your favourites are in the browser's favourites pane.</p>";
    } else {
        mine = "<p>" + c.link("login.htm", "Sign in") +
               " to keep your favourites on the portal and share them with buddies.</p>";
    }
    std::string content = "<div class=\"grid\">";
    content += card("Your portal", mine);
    content += card("Search", searchForm(c));
    content += card("Today", "<ul><li>New skins in the " + c.link("ravevivi_skinz.htm", "skin gallery") +
                                 "</li><li>Browse in " + c.link("ravevivi_langs.htm", "your language") +
                                 "</li><li>Meet the " + c.link("community.htm", "community") + "</li></ul>");
    content += card("Services", "<ul><li>" + c.link("webmail.htm", "Web mail") + "</li><li>" +
                                    c.link("calendar.htm", "Calendar") + "</li><li>" +
                                    c.link("voice.htm?v=1", "Voice") + "</li><li>" +
                                    c.link("ehcacon/recommend.htm", "Recommend Tolva") + "</li></ul>");
    content += "</div>";
    return framed(c, "Welcome to Tolva", content);
}

std::string sidePanel(const Context& c) {
    std::string body = "<div style=\"padding:8px;background:#eef3f9;min-height:100vh\">"
                       "<b style=\"color:#1b4f8a\">Tolva</b><ul style=\"padding-left:16px\">";
    for (auto [page, text] : {std::pair{"tolvamain.htm", "Home"}, std::pair{"community.htm", "Community"},
                              std::pair{"calendar.htm", "Calendar"}, std::pair{"webmail.htm", "Mail"},
                              std::pair{"help.htm", "Help"}})
        body += "<li>" + c.link(page, text) + "</li>";
    body += "</ul>";
    body += c.user ? "<p>Hello, " + htmlEscape(c.user->uid) + "</p>"
                   : "<p>" + c.link("login.htm", "Sign in") + "</p>";
    body += "</div>";
    return document("Tolva", kPanelStyle, body);
}

std::string billboard(const Context& c) {
    std::string body = "<div style=\"height:100vh;display:flex;align-items:center;justify-content:center;"
                       "background:linear-gradient(120deg,#1b4f8a,#3a8dde);color:#fff;font-size:16px\">"
                       "<span>Your browser, your look: <a style=\"color:#fff;font-weight:bold\" href=\"" +
                       c.site + "ravevivi_skinz.htm\">get a new skin</a></span></div>";
    return document("Tolva billboard", kPanelStyle, body);
}

std::string ticker(const Context& c) {
    std::string body =
        "<style>@keyframes run{from{transform:translateX(100%)}to{transform:translateX(-100%)}}"
        ".t{white-space:nowrap;animation:run 25s linear infinite;padding:2px}</style>"
        "<div style=\"overflow:hidden;background:#fdf6e3\"><div class=\"t\">"
        "Welcome to Tolva &middot; Keep your favourites online &middot; " +
        c.link("ravevivi_langs.htm", "Browse in Spanish or French") + " &middot; " +
        c.link("community.htm", "Find your buddies") + "</div></div>";
    return document("Tolva ticker", kPanelStyle, body);
}

std::string recommend(const Context& c) {
    return framed(
        c, "Recommend Tolva",
        "<div class=\"card\"><p>Tell a friend about Tolva: a browser that looks the way you like.</p>"
        "<p><a class=\"button\" href=\"mailto:?subject=Tolva&amp;body=Have%20a%20look%20at%20Tolva\">"
        "Write to a friend</a></p></div>");
}

std::string translate(const Context& c) {
    // The program appends the page's address right after the "?".
    std::string target;
    for (const auto& [name, value] : c.request.params)
        target = value.empty() ? name : name + "=" + value;
    std::string content = "<div class=\"card\"><p>Translation of " + safeLink(target, target) +
                          "</p><p>This portal has no translation service. Choose a language package "
                          "in the " +
                          c.link("ravevivi_langs.htm", "language gallery") +
                          " for the browser's own texts.</p></div>";
    return framed(c, "Translate", content);
}

std::string displayName(std::string_view file) {
    struct Name {
        std::string_view code;
        std::string_view text;
    };
    constexpr std::array kLanguages = {Name{"en", "English"}, Name{"es", "Espa&ntilde;ol"},
                                       Name{"fr", "Fran&ccedil;ais"}};
    std::string base(file.substr(0, file.rfind('.')));
    for (const Name& language : kLanguages) {
        if (base == language.code)
            return std::string(language.text);
        if (base.size() > 3 && base.ends_with("_" + std::string(language.code)))
            return htmlEscape(base.substr(0, base.size() - 3)) + " (" + std::string(language.text) + ")";
    }
    return htmlEscape(base);
}

std::string gallery(const Context& c, std::string_view title, std::string_view folder,
                    std::string_view scheme) {
    std::string content = "<p>Click a package to download and install it.</p><div class=\"grid\">";
    auto names = c.request.downloads.packages(folder);
    for (const std::string& name : names) {
        std::string target = std::string(scheme) + "f=" + name + "/";
        content += card(displayName(name), "<p class=\"muted\">" + htmlEscape(name) +
                                               "</p><a class=\"button\" href=\"" + htmlEscape(target) +
                                               "\">Install</a>");
    }
    if (names.empty())
        content += card("Nothing yet", "<p>No packages are on offer at the moment.</p>");
    content += "</div>";
    return framed(c, title, content);
}

std::string skins(const Context& c) {
    return gallery(c, "Skin gallery", "skin", "tqskinz://");
}
std::string languages(const Context& c) {
    return gallery(c, "Language gallery", "lang", "tqlangs://");
}

std::string help(const Context& c) {
    return framed(c, "Help",
                  "<div class=\"grid\">" +
                      card("Getting started", "<p>Type an address or a search text in the address bar and "
                                              "press Enter.</p>") +
                      card("Favourites", "<p>Sign in to keep favourites on the portal; drag entries between "
                                         "categories and share a category with a link.</p>") +
                      card("Skins and languages",
                           "<p>Pick a new look in the " + c.link("ravevivi_skinz.htm", "skin gallery") +
                               " or another language in the " +
                               c.link("ravevivi_langs.htm", "language gallery") + ".</p>") +
                      "</div>");
}

std::string voice(const Context& c) {
    return framed(c, "Voice",
                  "<div class=\"card\"><p>Call your buddies from the browser. The voice service "
                  "needs the internet phone program.</p></div>");
}

std::string languageHelp(const Context& c) {
    return framed(c, "Language help",
                  "<div class=\"card\"><p>The browser's texts come from a language package. Install another "
                  "one from the " +
                      c.link("ravevivi_langs.htm", "language gallery") +
                      "; the browser restarts in it.</p></div>");
}

std::string community(const Context& c) {
    Statement rows = c.request.db.prepare("SELECT uid, community FROM users ORDER BY created DESC LIMIT 30");
    std::string list = "<ul>";
    int count = 0;
    while (rows.next()) {
        list += "<li>" + htmlEscape(rows.text(0)) + "</li>";
        ++count;
    }
    list += "</ul>";
    if (count == 0)
        list = "<p>Nobody has joined yet: be the first.</p>";
    return framed(c, "Community", card("Newest members", list));
}

std::string calendar(const Context& c) {
    using namespace std::chrono;
    auto today = year_month_day{floor<days>(system_clock::now())};
    auto first = year_month_day{today.year(), today.month(), day{1}};
    auto last = year_month_day_last{today.year(), month_day_last{today.month()}};
    unsigned lead = (weekday{sys_days{first}}.iso_encoding() - 1);
    static constexpr std::array kMonths = {"January",   "February", "March",    "April",
                                           "May",       "June",     "July",     "August",
                                           "September", "October",  "November", "December"};
    std::string table =
        "<table class=\"cal\"><tr><th>Mon</th><th>Tue</th><th>Wed</th><th>Thu</th><th>Fri</th>"
        "<th>Sat</th><th>Sun</th></tr><tr>";
    unsigned cell = 0;
    for (; cell < lead; ++cell)
        table += "<td></td>";
    for (unsigned d = 1; d <= static_cast<unsigned>(last.day()); ++d, ++cell) {
        if (cell > 0 && cell % 7 == 0)
            table += "</tr><tr>";
        table += d == static_cast<unsigned>(today.day()) ? "<td class=\"today\">" : "<td>";
        table += std::to_string(d) + "</td>";
    }
    for (; cell % 7 != 0; ++cell)
        table += "<td></td>";
    table += "</tr></table>";
    std::string title = std::string(kMonths[static_cast<unsigned>(today.month()) - 1]) + " " +
                        std::to_string(static_cast<int>(today.year()));
    return framed(c, "Calendar", card(title, table));
}

std::string webmail(const Context& c) {
    std::string content =
        "<div class=\"grid\">" + card("Inbox", "<p>No new messages.</p>") +
        card("Write", "<form onsubmit=\"return false\"><p><input placeholder=\"To\" size=\"24\">"
                      "</p><p><textarea rows=\"4\" cols=\"24\" placeholder=\"Message\"></textarea>"
                      "</p><button>Send</button></form>") +
        "</div><script>function OnPhoenixCompose(){document.querySelector('input').focus();}"
        "</script>";
    return framed(c, "Tolva Mail", content);
}

std::string messengers(const Context& c) {
    return framed(c, "Messengers",
                  "<div class=\"card\"><p>The messenger you chose is not installed. Install it with your "
                  "system's package manager and try again.</p></div>");
}

std::string about(const Context& c) {
    return framed(c, "About Tolva",
                  "<div class=\"card\"><p>Tolva is a skinned web browser. This portal is its "
                  "reference server.</p></div>");
}

std::string loginForm(const Context& c, std::string_view problem) {
    std::string content = "<div class=\"card\" style=\"max-width:360px\">";
    if (!problem.empty())
        content += "<p class=\"error\">" + htmlEscape(problem) + "</p>";
    content += "<form method=\"post\" action=\"" + c.site +
               "login.htm\"><p><input name=\"uid\" placeholder=\"User id\" maxlength=\"32\"></p>"
               "<p><input name=\"wpassw\" type=\"password\" placeholder=\"Password\" maxlength=\"32\"></p>"
               "<p><button>Sign in</button></p></form>"
               "<p class=\"muted\">No account yet? Register from the browser's account dialog.</p></div>";
    return framed(c, "Sign in", content);
}

// The sign-in page: a form for the portal itself, and after a good sign-in
// the link that signs the browser in too.
Page login(Context& c) {
    if (!c.request.isPost)
        return {loginForm(c, ""), 200, {}};
    std::string uid = c.request.param("uid");
    std::string password = c.request.param("wpassw");
    auto user = isPortalText(uid) && isPortalText(password) ? authenticate(c.request.db, uid, password)
                                                            : std::nullopt;
    if (!user)
        return {loginForm(c, "Unknown user id or wrong password."), 200, {}};
    c.user = user;
    std::string target = "rududiv://login/?uid=" + user->uid + "&wpassw=" + password;
    std::string content = "<div class=\"card\"><p>You are signed in to the portal.</p><p><a class=\"button\" "
                          "id=\"go\" href=\"" +
                          htmlEscape(target) +
                          "\">Sign the browser in</a></p></div>"
                          "<script>location.href=document.getElementById('go').href;</script>";
    return {framed(c, "Signed in", content), 200, identityCookie(*user)};
}

std::string shared(const Context& c) {
    auto category = sharedCategory(c.request.db, c.request.param("k"));
    if (!category)
        return framed(c, "Shared favourites", "<div class=\"card\"><p>This share does not exist.</p></div>");
    std::string list = "<ul>";
    for (const SharedLink& link : category->links)
        list += "<li>" + safeLink(link.url, link.name) + "</li>";
    list += "</ul>";
    if (category->links.empty())
        list = "<p>The category is empty.</p>";
    return framed(c, category->name, card("Shared by " + htmlEscape(category->owner), list));
}

using PageBuilder = std::string (*)(const Context&);

struct PageEntry {
    std::string_view path;
    PageBuilder build;
};

constexpr std::array kPages = {
    PageEntry{"tolvamain.htm", &home},
    PageEntry{"tqpanel/back_default.html", &sidePanel},
    PageEntry{"tolvabillboard/start.htm", &billboard},
    PageEntry{"ticker/start.htm", &ticker},
    PageEntry{"ehcacon/recommend.htm", &recommend},
    PageEntry{"ehcacon/translate.htm", &translate},
    PageEntry{"ravevivi_skinz.htm", &skins},
    PageEntry{"ravevivi_langs.htm", &languages},
    PageEntry{"help.htm", &help},
    PageEntry{"voice.htm", &voice},
    PageEntry{"langhelp.htm", &languageHelp},
    PageEntry{"community.htm", &community},
    PageEntry{"calendar.htm", &calendar},
    PageEntry{"webmail.htm", &webmail},
    PageEntry{"messengers.htm", &messengers},
    PageEntry{"about.htm", &about},
    PageEntry{"share.htm", &shared},
};

Context contextFor(const PageRequest& request) {
    Context c{request, std::nullopt, request.baseAddress + std::string(kBasePath)};
    if (!request.cookieHeader.empty())
        c.user = userFromCookieHeader(request.db, request.cookieHeader);
    return c;
}

} // namespace

std::string PageRequest::param(const std::string& name) const {
    auto found = params.find(name);
    return found == params.end() ? std::string() : found->second;
}

std::optional<Page> portalPage(std::string_view path, const PageRequest& request) {
    Context c = contextFor(request);
    if (path == "login.htm")
        return login(c);
    for (const PageEntry& entry : kPages) {
        if (entry.path == path)
            return Page{entry.build(c), 200, {}};
    }
    return std::nullopt;
}

Page searchPage(const PageRequest& request) {
    Context c = contextFor(request);
    std::string text = request.param("q");
    std::string content = "<div class=\"card\">" + searchForm(c) + "</div>";
    if (!text.empty()) {
        auto links = searchPublicLinks(request.db, text.substr(0, 200), 50);
        std::string list = "<ul>";
        for (const SharedLink& link : links)
            list += "<li>" + safeLink(link.url, link.name) + " <span class=\"muted\">from " +
                    htmlEscape(link.owner) + "</span></li>";
        list += "</ul>";
        if (links.empty())
            list = "<p>Nothing found for &ldquo;" + htmlEscape(text) + "&rdquo;.</p>";
        content += "<div style=\"margin-top:14px\">" + card("Shared links", list) + "</div>";
    }
    return {framed(c, "Search", content), 200, {}};
}

Page notFoundPage(const PageRequest& request) {
    Context c = contextFor(request);
    return {framed(c, "Page not found",
                   "<div class=\"card\"><p>There is no such page on this portal. Start again from the " +
                       c.link("tolvamain.htm", "home page") + ".</p></div>"),
            404,
            {}};
}

} // namespace tolva::server
