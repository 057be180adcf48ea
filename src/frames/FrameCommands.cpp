/*
 * Builds the texts the frame's commands send or save: percent-encoded search and mailto addresses,
 * link element targets, parsed skin menu links, conversions between zoom items and levels,
 * language switch lookups, download file names, and Internet Shortcut files with their names.
 * Every function works only on its arguments and the fixed language table, so none keeps state and
 * they can be called in any order. percentEncode is the step under both the search and mailto
 * builders.
 */
#include "frames/FrameCommands.h"

#include "frames/UrlUtils.h"
#include "ids/MenuCommands.h"

#include <algorithm>
#include <charconv>

namespace tolva {

namespace {

// The unreserved set of URI syntax; percentEncode escapes every other byte.
bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '~';
}

constexpr const char* kPortalSearchPath = "/servlet/search0?t=yes&p=1&c=eng&q=";

} // namespace

std::string percentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Reserves the worst case, in which every byte is escaped into three characters.
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        if (isUnreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // Writes the high nibble, then the low one, in uppercase hex: a space (0x20) becomes
            // "%20" and "&" (0x26) becomes "%26".
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::optional<std::string> searchAddress(std::string_view text, std::string_view distributionSearch,
                                         std::string_view portalBase) {
    // The leading "?" is dropped only when a distribution address is given. The empty check comes
    // after it, so with that address a lone "?" yields no address.
    if (!distributionSearch.empty() && text.starts_with('?'))
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    if (!distributionSearch.empty())
        return std::string(distributionSearch) + percentEncode(text);
    // For example, "a&b" gives portalBase, then the search path, then "a%26b".
    return std::string(portalBase) + kPortalSearchPath + percentEncode(text);
}

std::string sendPageAddress(std::string_view title, std::string_view url) {
    return "mailto:?subject=" + percentEncode(title) + "&body=" + percentEncode(url);
}

std::string linkElementAddress(std::string_view url, const LinkPages& pages) {
    // The order matters. The empty case comes first, then the two names compared without case,
    // then addresses kept as given. Only what is left is treated as relative.
    if (url.empty())
        return pages.home;
    if (equalsIgnoringCase(url, "community"))
        return pages.community;
    if (equalsIgnoringCase(url, "calendar"))
        return pages.calendar;
    if (isLocalAddress(url) || url.find("://") != std::string_view::npos)
        return std::string(url);
    // For example, "news.html" becomes pages.site followed by "news.html".
    return pages.site + std::string(url);
}

SkinMenuLink parseSkinMenuLink(std::string_view text) {
    SkinMenuLink link;
    // Uses rfind, so only the last comma can split off a target and earlier commas stay in the
    // address.
    const size_t comma = text.rfind(',');
    if (comma == std::string_view::npos) {
        link.url = trimSpaces(text);
        return link;
    }
    std::string target = trimSpaces(text.substr(comma + 1));
    int number = 0;
    auto [end, error] = std::from_chars(target.data(), target.data() + target.size(), number);
    // The whole trimmed tail must be an integer. "a.html, 3" gives url "a.html" and target 3,
    // while "a.html,x" or "a.html," keeps the full text as the url with target 0.
    if (error != std::errc() || end != target.data() + target.size() || target.empty()) {
        // Not a target number: the comma belongs to the address.
        link.url = trimSpaces(text);
        return link;
    }
    link.url = trimSpaces(text.substr(0, comma));
    link.target = number;
    return link;
}

int zoomLevelOfItem(uint32_t item) {
    return static_cast<int>(kLastZoomItem - item);
}

uint32_t zoomItemOfLevel(int level) {
    // Clamps first, so any level maps to one of the five items: a level of 7 is treated as 4, and
    // a level of -2 as 0.
    return kLastZoomItem - static_cast<uint32_t>(std::clamp(level, 0, kZoomLevels - 1));
}

const std::array<LanguageSwitch, 3> kLanguageSwitches = {{
    {kEnglishLanguage, kEnglishItem, "en.dll", "tqlangs://f=en.dll", "default_en.dll",
     "tqskinz://f=default_en.dll"},
    {kSpanishLanguage, kSpanishItem, "es.dll", "tqlangs://f=es.dll", "default_es.dll",
     "tqskinz://f=default_es.dll"},
    {kFrenchLanguage, kFrenchItem, "fr.dll", "tqlangs://f=fr.dll", "default_fr.dll",
     "tqskinz://f=default_fr.dll"},
}};

const LanguageSwitch* languageSwitchForMessage(platform::MessageId message) {
    // A linear search over the three entries. It gives nullptr when the message is no language
    // switch.
    for (const LanguageSwitch& s : kLanguageSwitches)
        if (s.message == message)
            return &s;
    return nullptr;
}

const LanguageSwitch* languageSwitchForItem(uint32_t item) {
    for (const LanguageSwitch& s : kLanguageSwitches)
        if (s.menuItem == item)
            return &s;
    return nullptr;
}

std::string downloadFileName(std::string_view name) {
    // Gives an empty result for an empty name, a name holding a slash or backslash, and for "."
    // and "..".
    if (name.empty() || name.find('/') != std::string_view::npos ||
        name.find('\\') != std::string_view::npos || name == "." || name == "..")
        return {};
    std::string file(name);
    // Only a name with no dot at all gets ".dll": "skin" becomes "skin.dll", while "skin.zip"
    // stays as it is.
    if (file.find('.') == std::string::npos)
        file += ".dll";
    return file;
}

std::string internetShortcut(std::string_view url) {
    // Uses CRLF line ends; the url is written unchanged.
    return "[InternetShortcut]\r\nURL=" + std::string(url) + "\r\n";
}

std::string shortcutFileName(std::string_view title) {
    std::string name;
    for (unsigned char c : title) {
        // Control characters and the characters a Windows file name cannot hold each become "_".
        if (c < 0x20 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
            c == '>' || c == '|')
            name += '_';
        else
            name += static_cast<char>(c);
    }
    name = trimSpaces(name);
    // A name that is empty after trimming, or that starts with a dot, gets the prefix: "" gives
    // "Link.url" and ".net" gives "Link.net.url".
    if (name.empty() || name.front() == '.')
        name = "Link" + name;
    return name + ".url";
}

} // namespace tolva
