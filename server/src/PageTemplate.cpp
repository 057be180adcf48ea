/*
 * Builds the HTML shell of the portal's pages. document wraps a body with the escaped title and
 * one of two inlined style sheets. framed builds on it with PageStyle::Full: it puts a header bar
 * (logo, nav links, sign-in state), the page heading and a footer around content the caller has
 * already assembled. card, link, searchForm and safeLink make the pieces that content is built
 * from, and the panel pages call document directly with PageStyle::Panel.
 */
#include "PageTemplate.h"

#include "Pages.h"
#include "Text.h"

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
    ".card img.preview{display:block;width:180px;height:120px;border:1px solid #d9e2ec;margin:0 0 8px}"
    ".card h2{font-size:15px;margin:0 0 8px;color:#1b4f8a}.card ul{margin:0;padding-left:18px}"
    ".muted{color:#7b8794;font-size:12px}.error{color:#b42318}"
    "input,button,select,textarea{font:inherit;padding:5px 8px;border:1px solid #bcccdc;border-radius:4px}"
    "button,.button{background:#1b4f8a;color:#fff;border:0;cursor:pointer;padding:6px 12px;border-radius:4px;"
    "display:inline-block}.button:hover{text-decoration:none;background:#2466b0}"
    "table.cal{border-collapse:collapse;width:100%}table.cal td,table.cal th{border:1px solid #d9e2ec;"
    "padding:8px;text-align:right;background:#fff}table.cal .today{background:#fff3c4;font-weight:bold}"
    "footer{color:#7b8794;font-size:12px;text-align:center;padding:20px}";

// Panels get only the base font and link rules; each panel page carries its own layout styles
// inside its body.
constexpr std::string_view kPanelStyle =
    "*{box-sizing:border-box}body{margin:0;font:12px/1.4 'DejaVu Sans',Verdana,sans-serif;color:#1f2933}"
    "a{color:#1d63b8;text-decoration:none}a:hover{text-decoration:underline}";

} // namespace

// Site and page are joined as given, so page may carry a query ("voice.htm?v=1"); text goes in
// unescaped, so callers pass markup-ready text.
std::string PageContext::link(std::string_view page, std::string_view text) const {
    return "<a href=\"" + site + std::string(page) + "\">" + std::string(text) + "</a>";
}

std::string document(std::string_view title, PageStyle style, std::string_view body) {
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                       "<meta name=\"viewport\" content=\"width=device-width\"><title>";
    html += htmlEscape(title);
    html += "</title><style>";
    // Full selects kStyle; any other value selects kPanelStyle.
    html += style == PageStyle::Full ? kStyle : kPanelStyle;
    html += "</style></head><body>";
    html += body;
    html += "</body></html>\n";
    return html;
}

std::string framed(const PageContext& c, std::string_view title, std::string_view content) {
    std::string body = "<header><a class=\"logo\" href=\"" + c.site + "tolvamain.htm\">Tolva</a><nav>";
    body += c.link("community.htm", "Community") + c.link("calendar.htm", "Calendar") +
            c.link("webmail.htm", "Mail") + c.link("ravevivi_skinz.htm", "Skins") +
            c.link("ravevivi_langs.htm", "Languages") + c.link("help.htm", "Help");
    body += "</nav><span class=\"who\">";
    // c.user comes from contextFor, and login and logout change it before building their page, so
    // the header matches the sign-in made or ended by this same request.
    if (c.user)
        body += "Signed in as <b>" + htmlEscape(c.user->uid) + "</b> " + c.link("logout.htm", "Sign out");
    else
        body += c.link("login.htm", "Sign in");
    body += "</span></header><main><h1>" + htmlEscape(title) + "</h1>";
    body += content;
    body += "</main><footer>Tolva portal &middot; served by tolva-portal</footer>";
    // The window title is escaped again inside document, after " - Tolva" is appended; the heading
    // was escaped separately above.
    return document(std::string(title) + " - Tolva", PageStyle::Full, body);
}

// Title and content are inserted as they are; callers escape user text first, as displayName and
// shared do.
std::string card(std::string_view title, std::string_view content) {
    return "<section class=\"card\"><h2>" + std::string(title) + "</h2>" + std::string(content) +
           "</section>";
}

std::string searchForm(const PageContext& c) {
    // Always a GET to the search servlet with fixed t, p and c fields; only q comes from the user,
    // and searchPage reads only q.
    return "<form action=\"" + c.request.baseAddress +
           "/servlet/search0\" method=\"get\"><input type=\"hidden\" name=\"t\" value=\"yes\">"
           "<input type=\"hidden\" name=\"p\" value=\"1\"><input type=\"hidden\" name=\"c\" value=\"eng\">"
           "<input name=\"q\" size=\"22\" placeholder=\"Search shared links\"> "
           "<button>Search</button></form>";
}

std::string safeLink(std::string_view url, std::string_view text) {
    if (startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://"))
        return "<a href=\"" + htmlEscape(url) + "\">" + htmlEscape(text) + "</a>";
    return htmlEscape(text);
}

} // namespace tolva::server
