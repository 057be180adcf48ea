/*
 * Builds the portal's HTML pages from a PageRequest. portalPage, searchPage and notFoundPage each
 * first make a PageContext through contextFor, which turns the session cookie into a signed-in
 * user. portalPage then looks for a builder in a fixed order: login and logout by name, then the
 * panel pages, then web mail, then the kPages table. Most builders take a const context, return
 * only HTML and are wrapped with status 200. login and logout take the context mutable: they
 * change c.user so the header matches, and they return their own status and Set-Cookie values.
 */
#include "Pages.h"

#include "Accounts.h"
#include "Downloads.h"
#include "Favourites.h"
#include "PageTemplate.h"
#include "PanelPages.h"
#include "Portal.h"
#include "Reply.h"
#include "Sessions.h"
#include "Text.h"
#include "WebMail.h"

#include <array>
#include <chrono>
#include <ctime>
#include <vector>

namespace tolva::server {

namespace {

std::string home(const PageContext& c) {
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
    // The heading (and so the window title) names the signed-in account: the user sees at a
    // glance whose portal this is.
    return framed(c, c.user ? "Welcome back, " + c.user->uid : "Welcome to Tolva", content);
}

std::string recommend(const PageContext& c) {
    return framed(
        c, "Recommend Tolva",
        "<div class=\"card\"><p>Tell a friend about Tolva: a browser that looks the way you like.</p>"
        "<p><a class=\"button\" href=\"mailto:?subject=Tolva&amp;body=Have%20a%20look%20at%20Tolva\">"
        "Write to a friend</a></p></div>");
}

std::string translate(const PageContext& c) {
    // The program appends the page's address right after the "?".
    std::string target;
    // Every pass overwrites target, so only the last parameter in the multimap's key order counts.
    // A parameter with an empty value gives its bare name, and any other is rejoined as
    // name=value. With no parameters target stays empty, and safeLink shows anything that is not a
    // web address as text.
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
                                       Name{"fr", "Fran&ccedil;ais"}, Name{"de", "Deutsch"}};
    constexpr std::array kSkins = {Name{"default", "Tolva Light"}, Name{"night", "Tolva Night"},
                                   Name{"meadow", "Tolva Meadow"}};
    // Keeps everything before the last '.'; with no '.' rfind gives npos and the whole name is
    // kept, so "night.zip" gives "night", which matches "Tolva Night".
    std::string base(file.substr(0, file.rfind('.')));
    // Skin codes are tried before language codes, so a base that is both would be named as a skin.
    for (const Name& skin : kSkins)
        if (base == skin.code)
            return std::string(skin.text);
    for (const Name& language : kLanguages) {
        if (base == language.code)
            return std::string(language.text);
        // A name ending in "_" plus a code keeps the part before it: "tolva_fr" gives "tolva
        // (Fran&ccedil;ais)". size() > 3 requires at least one character before the suffix.
        // Dropping three characters fits the two-letter codes all four entries have.
        if (base.size() > 3 && base.ends_with("_" + std::string(language.code)))
            return htmlEscape(base.substr(0, base.size() - 3)) + " (" + std::string(language.text) + ")";
    }
    // Unknown names are escaped here because card inserts its title as it is.
    return htmlEscape(base);
}

std::string gallery(const PageContext& c, std::string_view title, std::string_view folder,
                    std::string_view scheme) {
    std::string content = "<p>Click a package to download and install it.</p><div class=\"grid\">";
    auto names = c.request.downloads.packages(folder);
    for (const std::string& name : names) {
        std::string target = std::string(scheme) + "f=" + name + "/";
        // The package's own preview picture, when the download area has one beside it.
        const std::string preview = std::string(kBasePath.substr(1)) + std::string(folder) + "/" +
                                    name.substr(0, name.rfind('.')) + ".bmp";
        std::string picture;
        if (c.request.downloads.find(preview))
            picture = "<a href=\"" + htmlEscape(target) + "\"><img class=\"preview\" src=\"" +
                      c.request.baseAddress + std::string(kDownloadPath) + htmlEscape(preview) +
                      "\" alt=\"\"></a>";
        content += card(displayName(name), picture + "<p class=\"muted\">" + htmlEscape(name) +
                                               "</p><a class=\"button\" href=\"" + htmlEscape(target) +
                                               "\">Install</a>");
    }
    // An empty folder still gets a page, with one placeholder card instead of packages.
    if (names.empty())
        content += card("Nothing yet", "<p>No packages are on offer at the moment.</p>");
    content += "</div>";
    return framed(c, title, content);
}

std::string skins(const PageContext& c) {
    return gallery(c, "Skin gallery", "skin", "tqskinz://");
}
std::string languages(const PageContext& c) {
    return gallery(c, "Language gallery", "lang", "tqlangs://");
}

std::string help(const PageContext& c) {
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

std::string voice(const PageContext& c) {
    return framed(c, "Voice",
                  "<div class=\"card\"><p>Call your buddies from the browser. The voice service "
                  "needs the internet phone program.</p></div>");
}

std::string languageHelp(const PageContext& c) {
    return framed(c, "Language help",
                  "<div class=\"card\"><p>The browser's texts come from a language package. Install another "
                  "one from the " +
                      c.link("ravevivi_langs.htm", "language gallery") +
                      "; the browser restarts in it.</p></div>");
}

std::string community(const PageContext& c) {
    // At most 30 uids are shown, and each is escaped; with none, the message replaces the empty
    // list.
    std::vector<std::string> members = newestMembers(c.request.db, 30);
    std::string list = "<ul>";
    for (const std::string& uid : members)
        list += "<li>" + htmlEscape(uid) + "</li>";
    list += "</ul>";
    if (members.empty())
        list = "<p>Nobody has joined yet: be the first.</p>";
    return framed(c, "Community", card("Newest members", list));
}

std::string calendar(const PageContext& c) {
    using namespace std::chrono;
    // The day comes from the system clock floored to whole days, so it is the UTC date, not the
    // server's local one.
    auto today = year_month_day{floor<days>(system_clock::now())};
    auto first = year_month_day{today.year(), today.month(), day{1}};
    auto last = year_month_day_last{today.year(), month_day_last{today.month()}};
    // iso_encoding runs from Monday 1 to Sunday 7, so lead is the number of blank cells before day
    // 1 in a Monday-first row: a month starting on a Wednesday gives 2.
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
    // cell counts blanks and days together, and a new row opens before each cell at a multiple of
    // 7 after the first. With lead 2, day 6 is cell 7 and starts row two.
    for (unsigned d = 1; d <= static_cast<unsigned>(last.day()); ++d, ++cell) {
        if (cell > 0 && cell % 7 == 0)
            table += "</tr><tr>";
        table += d == static_cast<unsigned>(today.day()) ? "<td class=\"today\">" : "<td>";
        table += std::to_string(d) + "</td>";
    }
    // Pads the last row to seven cells: lead 2 plus 31 days is 33 cells, so two blanks bring it to
    // 35.
    for (; cell % 7 != 0; ++cell)
        table += "<td></td>";
    table += "</tr></table>";
    // Months run 1 to 12, so the array index is one less.
    std::string title = std::string(kMonths[static_cast<unsigned>(today.month()) - 1]) + " " +
                        std::to_string(static_cast<int>(today.year()));
    return framed(c, "Calendar", card(title, table));
}

// The browser asks with "?" + the messenger's tag + "_" + its language file ("?AOL_en.dll").
std::string messengers(const PageContext& c) {
    struct Known {
        std::string_view tag;
        std::string_view name;
    };
    constexpr std::array<Known, 4> kKnown = {
        {{"MSN", "MSN Messenger"}, {"YAHOO", "Yahoo! Messenger"}, {"AOL", "AIM"}, {"ICQ", "ICQ"}}};
    // begin() of the multimap is the parameter with the smallest name, which need not be the first
    // one in the query; with no parameters asked is empty and matches no tag.
    std::string_view asked = c.request.params.empty() ? std::string_view() : c.request.params.begin()->first;
    // Cuts at the first '_': "AOL_en.dll" gives "AOL", named "AIM". Without '_', find gives npos
    // and the whole name is compared.
    asked = asked.substr(0, asked.find('_'));
    std::string_view name = "The messenger you chose";
    for (const Known& known : kKnown) {
        if (known.tag == asked)
            name = known.name;
    }
    return framed(c, "Messengers",
                  "<div class=\"card\"><p>" + htmlEscape(name) +
                      " is not installed. Install it with your system's package manager (any program that "
                      "opens its addresses will do) and try again.</p></div>");
}

std::string about(const PageContext& c) {
    return framed(c, "About Tolva",
                  "<div class=\"card\"><p>Tolva is a skinned web browser. This portal is its "
                  "reference server.</p></div>");
}

// An empty problem shows no error line; the form posts back to login.htm, where login takes the
// POST branch.
std::string loginForm(const PageContext& c, std::string_view problem) {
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
Page login(PageContext& c) {
    // Only a POST tries to sign in; any other request just gets the empty form.
    if (!c.request.isPost)
        return {loginForm(c, ""), 200, {}};
    Connection& db = c.request.db;
    std::string uid = c.request.param("uid");
    std::string password = c.request.param("wpassw");
    // A uid or password that fails isPortalText gets the same message as a wrong password and
    // never reaches checkSignIn.
    if (!isPortalText(uid) || !isPortalText(password))
        return {loginForm(c, "Unknown user id or wrong password."), 200, {}};
    SignInCheck check = checkSignIn(db, c.request.passwordIterations, uid, password, c.request.remoteAddress);
    // A refusal equal to kInvalidId gets the wrong-password message; any other refusal gets the
    // retry-later message, with status 200 either way.
    if (!check.user) {
        return {loginForm(c, check.refusal == kInvalidId
                                 ? "Unknown user id or wrong password."
                                 : "Too many failed sign-ins. Please try again in a minute."),
                200,
                {}};
    }
    const auto& user = check.user;
    // As with the program's own sign-in: the session the browser held ends.
    endSession(db, c.request.cookieHeader);
    std::string session = startSession(db, user->uid);
    // An empty string from startSession means no session was made; the form comes back with status
    // 500 and no cookies.
    if (session.empty())
        return {loginForm(c, "The portal could not sign you in. Please try again."), 500, {}};
    // Setting c.user before framed makes the header of this reply already name the new account.
    c.user = user;
    std::string target = "rududiv://login/?uid=" + user->uid + "&wpassw=" + password;
    // The script follows the link at once; the button stays for a browser that does not run it.
    std::string content = "<div class=\"card\"><p>You are signed in to the portal.</p><p><a class=\"button\" "
                          "id=\"go\" href=\"" +
                          htmlEscape(target) +
                          "\">Sign the browser in</a></p></div>"
                          "<script>location.href=document.getElementById('go').href;</script>";
    // Two Set-Cookie values: identityCookie for the account, and the string startSession returned.
    return {framed(c, "Signed in", content), 200, {identityCookie(*user), session}};
}

// The sign-out page: a button while signed in; its POST ends the session.
Page logout(PageContext& c) {
    // Only a POST ends the session; c.user is cleared so the header shows "Sign in", and the
    // cleared cookie goes out.
    if (c.request.isPost) {
        endSession(c.request.db, c.request.cookieHeader);
        c.user.reset();
        return {framed(c, "Signed out", "<div class=\"card\"><p>You are signed out of the portal.</p></div>"),
                200,
                {clearedSessionCookie()}};
    }
    // A plain visit never ends a session: visitors who are not signed in see a note, signed-in
    // ones a button that posts here.
    if (!c.user)
        return {framed(c, "Sign out", "<div class=\"card\"><p>You are not signed in.</p></div>"), 200, {}};
    return {framed(c, "Sign out",
                   "<div class=\"card\"><form method=\"post\" action=\"" + c.site +
                       "logout.htm\"><p><button>Sign out</button></p></form></div>"),
            200,
            {}};
}

std::string shared(const PageContext& c) {
    // The share is found by the "k" parameter; a missing key and an unknown share both give the
    // same page with status 200.
    auto category = sharedCategory(c.request.db, c.request.param("k"));
    if (!category)
        return framed(c, "Shared favourites", "<div class=\"card\"><p>This share does not exist.</p></div>");
    std::string list = "<ul>";
    for (const SharedLink& link : category->links)
        list += "<li>" + safeLink(link.url, link.name) + "</li>";
    list += "</ul>";
    if (category->links.empty())
        list = "<p>The category is empty.</p>";
    // The category name becomes the title, which framed escapes; the owner is escaped here because
    // card does not.
    return framed(c, category->name, card("Shared by " + htmlEscape(category->owner), list));
}

using PageBuilder = std::string (*)(const PageContext&);

struct PageEntry {
    std::string_view path;
    PageBuilder build;
};

// Paths are matched exactly, relative to the base path, and only after login, logout, the panels
// and web mail have been tried.
constexpr std::array kPages = {
    PageEntry{"tolvamain.htm", &home},
    PageEntry{"ehcacon/recommend.htm", &recommend},
    PageEntry{"ehcacon/translate.htm", &translate},
    PageEntry{"ravevivi_skinz.htm", &skins},
    PageEntry{"ravevivi_langs.htm", &languages},
    PageEntry{"help.htm", &help},
    PageEntry{"voice.htm", &voice},
    PageEntry{"langhelp.htm", &languageHelp},
    PageEntry{"community.htm", &community},
    PageEntry{"calendar.htm", &calendar},
    PageEntry{"messengers.htm", &messengers},
    PageEntry{"about.htm", &about},
    PageEntry{"share.htm", &shared},
};

PageContext contextFor(const PageRequest& request) {
    // site is the base address plus kBasePath; user stays empty when the cookie holds no session
    // or findUser returns nothing.
    PageContext c{request, std::nullopt, request.baseAddress + std::string(kBasePath)};
    if (auto uid = sessionUser(request.db, request.cookieHeader))
        c.user = findUser(request.db, *uid);
    return c;
}

} // namespace

std::string PageRequest::param(const std::string& name) const {
    // An absent parameter and an empty one both give an empty string; with a repeated name, find
    // returns one of the values without this code choosing which.
    auto found = params.find(name);
    return found == params.end() ? std::string() : found->second;
}

std::optional<Page> portalPage(std::string_view path, const PageRequest& request) {
    PageContext c = contextFor(request);
    // login and logout come first because they need the mutable context and set their own status
    // and cookies.
    if (path == "login.htm")
        return login(c);
    if (path == "logout.htm")
        return logout(c);
    if (std::optional<std::string> panel = panelPage(path, c))
        return Page{std::move(*panel), 200, {}};
    if (std::optional<std::string> mail = webMailPage(path, c))
        return Page{std::move(*mail), 200, {}};
    for (const PageEntry& entry : kPages) {
        if (entry.path == path)
            return Page{entry.build(c), 200, {}};
    }
    // Nothing matched; the caller can answer with notFoundPage.
    return std::nullopt;
}

Page searchPage(const PageRequest& request) {
    PageContext c = contextFor(request);
    std::string text = request.param("q");
    std::string content = "<div class=\"card\">" + searchForm(c) + "</div>";
    if (!text.empty()) {
        // The query is shortened by utf8Prefix to 200 before searching, and at most 50 links are
        // asked for; an empty q shows only the form.
        auto links = searchPublicLinks(request.db, utf8Prefix(text, 200), 50);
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
    PageContext c = contextFor(request);
    // A full framed page with a link home, sent with status 404.
    return {framed(c, "Page not found",
                   "<div class=\"card\"><p>There is no such page on this portal. Start again from the " +
                       c.link("tolvamain.htm", "home page") + ".</p></div>"),
            404,
            {}};
}

} // namespace tolva::server
