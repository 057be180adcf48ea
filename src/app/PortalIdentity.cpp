/*
 * Reads the portal identity from a browser cookie header and turns a new identity into a local
 * profile. cookieValue finds the named cookie, parseIdentityCookie splits its value into token and
 * name, and decodeIdentityName undoes the portal's escapes in the name. adoptIdentity scans every
 * profile slot through Settings and refuses a known token or a taken name. Otherwise it writes the
 * identity into the first free slot and selects that slot.
 */
#include "app/PortalIdentity.h"

#include "platform/Utf16.h"
#include "settings/Settings.h"

namespace tolva {
namespace {

constexpr size_t kShortToken = 14;
constexpr size_t kLongToken = 36;
constexpr size_t kLongestName = 35;
constexpr std::string_view kUnnamed = "Undefined";

struct Escape {
    std::string_view code;
    std::string_view text;
};

constexpr Escape kEscapes[] = {
    {"%2B", "+"}, {"%3D", "="}, {"%28", "("},  {"%29", ")"}, {"%25", "%"}, {"%26", "&&"},
    {"%5E", "^"}, {"%24", "$"}, {"%23", "#"},  {"%21", "!"}, {"%7E", "~"}, {"%60", "`"},
    {"%3A", ":"}, {"%3B", ";"}, {"%22", "\""}, {"%27", "'"}, {"%2C", ","}, {"%3C", "<"},
    {"%3E", ">"}, {"%3F", "?"}, {"%2F", "/"},  {"%7B", "{"}, {"%7D", "}"}, {"%5B", "["},
    {"%5D", "]"}, {"%7C", "|"}, {"%5C", "\\"}, {"%20", " "}, {"+", " "},
};

// The value of the named cookie; a name only counts at the start of a cookie,
// so "xtqvid=" is not "tqvid=".
std::optional<std::string_view> cookieValue(std::string_view cookies, std::string_view name) {
    size_t pos = 0;
    // Example: in "a=1; tqvid=x" the cookie "a=1" ends at its ';', the ';' and space after it are
    // passed over, and "tqvid=x" yields "x".
    while (pos < cookies.size()) {
        while (pos < cookies.size() && (cookies[pos] == ' ' || cookies[pos] == ';'))
            ++pos;
        size_t end = cookies.find(';', pos);
        if (end == std::string_view::npos)
            end = cookies.size();
        std::string_view cookie = cookies.substr(pos, end - pos);
        // The size test lets "tqvid=" match with an empty value, but a bare "tqvid" does not
        // match.
        if (cookie.size() > name.size() && cookie.starts_with(name) && cookie[name.size()] == '=')
            return cookie.substr(name.size() + 1);
        pos = end;
    }
    return std::nullopt;
}

} // namespace

std::string decodeIdentityName(std::string_view name) {
    // One pass from left to right: a decoded character is never decoded again,
    // so "%2B" stays a "+" and "%2520" stays "%20".
    std::string text;
    for (size_t i = 0; i < name.size();) {
        if (name[i] == '+') {
            text += ' ';
            ++i;
            continue;
        }
        const Escape* match = nullptr;
        // Only a '%' followed by one of the table's codes is decoded; any other character,
        // including an unknown escape, is copied one byte at a time.
        if (name[i] == '%')
            for (const auto& escape : kEscapes)
                if (name.substr(i, 3) == escape.code)
                    match = &escape;
        text += match ? match->text : name.substr(i, 1);
        i += match ? 3 : 1;
    }
    return text;
}

std::optional<PortalIdentity> parseIdentityCookie(std::string_view cookies, std::string_view cookieName) {
    auto value = cookieValue(cookies, cookieName);
    if (!value)
        return std::nullopt;
    std::string_view head = value->substr(0, kShortToken);
    // Example: "0123456789abcdAnna%20Smith" has lower-case letters in its first 14 characters, so
    // the token is "0123456789abcd" and the name is "Anna Smith"; a head of digits and capitals
    // means a 36-character token, and a value shorter than its token leaves an empty name.
    bool shortToken = head.find_first_of("abcdefghijklmnopqrstuvwxyz") != std::string_view::npos;
    size_t tokenLength = std::min(value->size(), shortToken ? kShortToken : kLongToken);
    PortalIdentity identity;
    identity.token = value->substr(0, tokenLength);
    identity.name = platform::utf8Prefix(decodeIdentityName(value->substr(tokenLength)), kLongestName);
    return identity;
}

Adoption adoptIdentity(Settings& settings, const std::optional<PortalIdentity>& identity) {
    if (!identity)
        return {};
    int firstFree = -1;
    for (int slot = 0; slot < kProfileSlotCount; ++slot) {
        auto record = settings.readProfileRecord(slot);
        if (!record) {
            if (firstFree < 0)
                firstFree = slot;
            continue;
        }
        // A known token wins over every later test, so the same identity is never adopted twice.
        if (record->identityToken == identity->token)
            return {AdoptionOutcome::AlreadyKnown, slot};
    }
    std::string name = identity->name;
    // An identity without a name is stored as "Undefined" and is not checked against existing
    // names.
    if (name.empty()) {
        name = kUnnamed;
    } else {
        for (int slot = 0; slot < kProfileSlotCount; ++slot)
            if (settings.slotOccupied(slot) && settings.displayName(slot) == name)
                return {AdoptionOutcome::NameTaken, slot};
    }
    if (identity->token.empty())
        return {};
    if (firstFree < 0)
        return {AdoptionOutcome::ProfilesFull, -1};
    ProfileRecord record;
    record.fromIdentity = true;
    record.userName = name;
    record.identityToken = identity->token;
    if (!settings.writeProfileRecord(record, firstFree).ok() || !settings.selectProfile(firstFree).ok())
        return {};
    return {AdoptionOutcome::Adopted, firstFree};
}

} // namespace tolva
