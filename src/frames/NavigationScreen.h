#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tolva {

// What the main frame does with a navigation one of its panels is about to
// start, decided from the address alone. The frame adds what depends on its
// own state (a pending history step, the multi-target routing, the page cache).

// The panels that screen navigations, each with its own rules.
enum class ScreenedPanel { Content, Side, Billboard, Hidden };

enum class ScreenAction {
    Allow,            // the control loads it (the content page also updates the address field)
    AllowMarkup,      // the frame's own "about:" markup: loaded, nothing else follows
    Cancel,           // never loads
    SkinDownload,     // argument: the skin file to download
    LanguageDownload, // argument: the language file to download
    Shortcut,         // argument: the local shortcut file whose address is opened instead
    LinkLogin,        // argument: the address, which carries the user id and password
    Servlet,          // the billboard's page cache fetches it
    Cache,            // the panel's page cache decides
};

struct Screening {
    ScreenAction action = ScreenAction::Allow;
    std::string argument;
    bool operator==(const Screening&) const = default;
};

// `programFolder` tells local addresses apart: they start with its first two
// characters (a drive on the systems the shortcut files come from) or "file:".
Screening screenNavigation(ScreenedPanel panel, std::string_view url, std::string_view programFolder);

// A servlet address: "servlet" between two path separators, in its path (not
// in its query).
bool isServletLink(std::string_view url);

// The user id and password a login link carries: the id is the text between
// its first "=" and the next "&", the password everything after the next "=".
struct LinkCredentials {
    std::string userId;
    std::string password;
    bool operator==(const LinkCredentials&) const = default;
};
LinkCredentials linkLoginCredentials(std::string_view url);
// The portal query that logs the user in with them.
std::string linkLoginQuery(const LinkCredentials& credentials);

// The address a local shortcut file names: everything after the first "=" of
// its second line ("URL=..."). Empty when the file cannot be read.
std::string shortcutTarget(const std::filesystem::path& file);
// The file a local shortcut address stands for ("file://" taken off).
std::filesystem::path shortcutPath(std::string_view url);

} // namespace tolva
