#pragma once

#include "ids/Messages.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tolva {

// The addresses and texts the main frame's commands build. They are kept
// apart from the frame so that every rule is readable and testable alone.

// Percent-encodes every byte of `text` (UTF-8) except the unreserved
// characters A-Z a-z 0-9 - _ . ~, so that "&", "+", "#", "?" and "%" reach
// the server as the user typed them.
std::string percentEncode(std::string_view text);

// The search address for the text of the search field. With the
// distribution's search address (settings field 14) the text follows it
// without a leading "?"; otherwise it goes to the portal's own search page.
// The text is percent-encoded; an empty (or "?"-only) text has no address.
std::optional<std::string> searchAddress(std::string_view text, std::string_view distributionSearch,
                                         std::string_view portalBase);

// The "mailto:" address that sends the page `url` titled `title`: subject
// and body percent-encoded as a mailto address requires.
std::string sendPageAddress(std::string_view title, std::string_view url);

// Where a link element leads. "community" and "calendar" (any case) are the
// portal's pages of those names; a relative address is taken from the portal
// site; an empty one is the home page.
struct LinkPages {
    std::string home;
    std::string site;      // the portal's site address, ending in "/"
    std::string community; // the portal's community page
    std::string calendar;  // the portal's calendar page
};
std::string linkElementAddress(std::string_view url, const LinkPages& pages);

// A skin menu item's string: "URL" or "URL,target".
struct SkinMenuLink {
    std::string url;
    int target = 0; // 1: the side panel; 3: the billboard; anything else: the content panel
};
SkinMenuLink parseSkinMenuLink(std::string_view text);

// The text zoom levels 0 (smallest) .. 4 (largest) against menu items 584 .. 580.
constexpr int kZoomLevels = 5;
constexpr int kNormalZoomLevel = 2;
int zoomLevelOfItem(uint32_t item);
uint32_t zoomItemOfLevel(int level);

// The three language switches: the language file, its download link, the
// skin that goes with it and that skin's download link.
struct LanguageSwitch {
    platform::MessageId message;
    uint32_t menuItem;
    const char* languageFile;
    const char* languageLink;
    const char* skinFile;
    const char* skinLink;
};
extern const std::array<LanguageSwitch, 3> kLanguageSwitches;
const LanguageSwitch* languageSwitchForMessage(platform::MessageId message);
const LanguageSwitch* languageSwitchForItem(uint32_t item);

// The file name a page's download link asked for, as the download takes it:
// ".dll" is added when the name has no dot; a name with a folder in it is
// refused (empty).
std::string downloadFileName(std::string_view name);

// An Internet Shortcut file's text for `url`.
std::string internetShortcut(std::string_view url);
// A file name for a shortcut titled `title`: characters a file name cannot
// hold become "_", and an empty title becomes "Link".
std::string shortcutFileName(std::string_view title);

} // namespace tolva
