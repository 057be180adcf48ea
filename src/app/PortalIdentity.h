#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolva {

class Settings;

// The portal identity a login leaves in the browser's cookies: a token and
// the account's name, e.g. "tqvid=0123456789abcdAnna%20Smith".
struct PortalIdentity {
    std::string token;
    std::string name;
    bool operator==(const PortalIdentity&) const = default;
};

constexpr std::string_view kDefaultIdentityCookieHost = "127.0.0.1";
constexpr std::string_view kDefaultIdentityCookieName = "tqvid";

// Finds the cookie named cookieName in a cookie header ("a=1; tqvid=...") and
// splits its value: a token of 14 characters when one of those is a lower-case
// letter, else of 36; the rest, percent-decoded and cut to 35 characters, is
// the name.
std::optional<PortalIdentity> parseIdentityCookie(std::string_view cookies, std::string_view cookieName);

// Decodes the portal's escapes in identity names ("%20", "%2B", ... from a
// fixed table; "%26" becomes "&&") and "+" as a space. Other escapes stay as they are.
std::string decodeIdentityName(std::string_view name);

enum class AdoptionOutcome {
    NoIdentity,   // no cookie, or its token or name is empty
    AlreadyKnown, // a profile holds this token already
    NameTaken,    // a profile of that display name exists
    ProfilesFull, // every slot is in use: the user must free one
    Adopted,      // a new profile was written and made current
};

struct Adoption {
    AdoptionOutcome outcome = AdoptionOutcome::NoIdentity;
    int slot = -1; // the new profile's slot when adopted
};

// Makes a new portal identity a local profile in the first free slot and the
// current profile. The settings' slots must have been scanned.
Adoption adoptIdentity(Settings& settings, const std::optional<PortalIdentity>& identity);

} // namespace tolva
