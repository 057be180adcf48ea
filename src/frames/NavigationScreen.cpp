/*
 * Classifies an address that a panel of the main frame is about to load, using the address alone.
 * It also supplies the helpers that the resulting actions need: the credentials and portal query
 * for a login link, and the file and target address for a local shortcut. In screenNavigation the
 * order of the checks matters, because an address can match several rules and the first match
 * decides. The helpers are independent pure functions; only shortcutTarget touches the disk.
 */
#include "frames/NavigationScreen.h"

#include "frames/UrlUtils.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace tolva {

namespace {

// The download links and "file:" are matched without regard to case. "about:" is matched exactly,
// and the login prefix is found anywhere in the address.
constexpr std::string_view kSkinLink = "tqskinz://f=";
constexpr std::string_view kLanguageLink = "tqlangs://f=";
constexpr std::string_view kLoginLink = "rududiv://login/?";
constexpr std::string_view kFileScheme = "file:";
constexpr std::string_view kMarkup = "about:";

// The name in a download link: what follows the prefix, less the closing
// character pages put after it (a slash, as links need one).
std::string downloadName(std::string_view url, std::string_view prefix) {
    std::string_view name = url.substr(prefix.size());
    if (!name.empty())
        name.remove_suffix(1);
    return std::string(name);
}

bool isLocalShortcut(std::string_view url, std::string_view programFolder) {
    // With programFolder "C:\\Tolva", any address starting with "c:" or "C:" counts as local. The
    // address must also be a shortcut file as isShortcutFile judges it.
    const bool local = startsWithIgnoringCase(url, kFileScheme) ||
                       (programFolder.size() >= 2 && startsWithIgnoringCase(url, programFolder.substr(0, 2)));
    return local && isShortcutFile(url);
}

} // namespace

bool isServletLink(std::string_view url) {
    const size_t query = url.find('?');
    auto separator = [](char c) {
        return c == '/' || c == '\\';
    };
    constexpr std::string_view kServlet = "servlet";
    // Without a '?', query is npos and the whole address is searched. Each search resumes one
    // character after the previous hit, so a later, properly separated "servlet" is still found.
    for (size_t at = url.find(kServlet); at != std::string_view::npos && at < query;
         at = url.find(kServlet, at + 1)) {
        const size_t after = at + kServlet.size();
        if (at > 0 && separator(url[at - 1]) && after < url.size() && separator(url[after]))
            return true;
    }
    return false;
}

Screening screenNavigation(ScreenedPanel panel, std::string_view url, std::string_view programFolder) {
    // All three flags are computed before the switch, so each panel can test them in its own
    // order.
    const bool markup = url.starts_with(kMarkup);
    const bool login = url.find(kLoginLink) != std::string_view::npos;
    const bool shortcut = isLocalShortcut(url, programFolder);
    switch (panel) {
    case ScreenedPanel::Hidden:
        // A hidden panel never loads anything.
        return {ScreenAction::Cancel, {}};
    case ScreenedPanel::Content:
        // In the content view, download links take precedence over every other rule, then
        // shortcuts, markup and login links.
        if (startsWithIgnoringCase(url, kSkinLink))
            return {ScreenAction::SkinDownload, downloadName(url, kSkinLink)};
        if (startsWithIgnoringCase(url, kLanguageLink))
            return {ScreenAction::LanguageDownload, downloadName(url, kLanguageLink)};
        if (shortcut)
            return {ScreenAction::Shortcut, std::string(url)};
        if (markup)
            return {ScreenAction::AllowMarkup, {}};
        if (login)
            return {ScreenAction::LinkLogin, std::string(url)};
        return {ScreenAction::Allow, {}};
    case ScreenedPanel::Side:
        if (markup)
            return {ScreenAction::AllowMarkup, {}};
        if (login)
            return {ScreenAction::LinkLogin, std::string(url)};
        if (shortcut)
            return {ScreenAction::Shortcut, std::string(url)};
        return {ScreenAction::Cache, {}};
    case ScreenedPanel::Billboard:
        // The billboard never treats login links specially; they reach the servlet test or the
        // cache.
        if (markup)
            return {ScreenAction::AllowMarkup, {}};
        if (shortcut)
            return {ScreenAction::Shortcut, std::string(url)};
        if (isServletLink(url))
            return {ScreenAction::Servlet, {}};
        return {ScreenAction::Cache, {}};
    }
    // Reached only for a value outside the enumerators, which is then cancelled.
    return {ScreenAction::Cancel, {}};
}

// For "x/?uid=bob&pw=secret", userId is "bob" and password is "secret". With no '&', the id runs
// to the end and the password stays empty. With no '=', both stay empty.
LinkCredentials linkLoginCredentials(std::string_view url) {
    LinkCredentials credentials;
    const size_t first = url.find('=');
    if (first == std::string_view::npos)
        return credentials;
    const size_t amp = url.find('&', first + 1);
    credentials.userId =
        std::string(url.substr(first + 1, amp == std::string_view::npos ? amp : amp - first - 1));
    if (amp == std::string_view::npos)
        return credentials;
    const size_t second = url.find('=', amp + 1);
    // Everything after the second '=' becomes the password, including any later '&' parts.
    if (second != std::string_view::npos)
        credentials.password = std::string(url.substr(second + 1));
    return credentials;
}

std::string linkLoginQuery(const LinkCredentials& credentials) {
    // The values are appended as they are.
    return "e=log&f=l&uid=" + credentials.userId + "&wpassw=" + credentials.password;
}

std::string shortcutTarget(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    // Fewer than two lines gives an empty target.
    if (!in || !std::getline(in, line) || !std::getline(in, line))
        return {};
    // Drops the carriage return of a CRLF file, so "URL=page\r" gives "page".
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    const size_t equals = line.find('=');
    return equals == std::string::npos ? std::string{} : line.substr(equals + 1);
}

std::filesystem::path shortcutPath(std::string_view url) {
    if (startsWithIgnoringCase(url, "file://"))
        url.remove_prefix(7);
    else if (startsWithIgnoringCase(url, kFileScheme))
        url.remove_prefix(kFileScheme.size());
    return std::filesystem::path(std::string(url));
}

} // namespace tolva
