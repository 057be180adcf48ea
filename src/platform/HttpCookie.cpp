/*
 * Reads and writes cookies as lines of a Netscape cookie file and decides whether a cookie goes
 * with a request. fromNetscapeLine splits seven tab-separated fields and rejects a line whose
 * flags, expiry, domain, path or text fail its checks. netscapeLine writes the same layout back,
 * with a leading dot on the domain when includeSubdomains is set. matches takes the address apart
 * with targetOf and then checks scheme, expiry, domain and path in turn.
 */
#include "platform/HttpCookie.h"

#include <algorithm>
#include <cctype>

#include <array>
#include <charconv>

namespace tolva::platform {

namespace {

constexpr std::string_view kHttpOnlyPrefix = "#HttpOnly_";

// Folds only ASCII letters, whatever the locale.
bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

struct Target {
    bool https = false;
    std::string_view host;
    std::string_view path;
};

// "http://host:port/path?query", "https://[::1]/": scheme, host and path.
std::optional<Target> targetOf(std::string_view address) {
    Target target;
    std::size_t scheme = address.find("://");
    if (scheme == std::string_view::npos)
        return std::nullopt;
    std::string_view name = address.substr(0, scheme);
    if (equalNoCase(name, "https"))
        target.https = true;
    else if (!equalNoCase(name, "http"))
        return std::nullopt;
    std::string_view rest = address.substr(scheme + 3);
    std::size_t slash = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, slash);
    target.path = slash == std::string_view::npos || rest[slash] != '/' ? "/" : rest.substr(slash);
    target.path = target.path.substr(0, target.path.find_first_of("?#"));
    // A bracketed IPv6 literal keeps its colons: "[::1]:80" gives host "::1", while other hosts
    // end at the first colon, before the port.
    if (authority.starts_with('[')) {
        std::size_t close = authority.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        target.host = authority.substr(1, close - 1);
    } else {
        target.host = authority.substr(0, authority.find(':'));
    }
    if (target.host.empty())
        return std::nullopt;
    return target;
}

bool domainMatches(const HttpCookie& cookie, std::string_view host) {
    // Hosts compare without regard to letter case; a cookie without includeSubdomains matches its
    // own host only.
    if (equalNoCase(host, cookie.domain))
        return true;
    // "www.example.org" belongs to a cookie set for "example.org" and its subdomains.
    return cookie.includeSubdomains && host.size() > cookie.domain.size() &&
           host[host.size() - cookie.domain.size() - 1] == '.' &&
           equalNoCase(host.substr(host.size() - cookie.domain.size()), cookie.domain);
}

bool pathMatches(std::string_view cookiePath, std::string_view path) {
    if (!path.starts_with(cookiePath))
        return false;
    // "/a" is a prefix of "/a/b" but not of "/ab".
    return path.size() == cookiePath.size() || cookiePath.ends_with('/') || path[cookiePath.size()] == '/';
}

} // namespace

std::optional<HttpCookie> HttpCookie::fromNetscapeLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    HttpCookie cookie;
    // Checked before the comment test, since this prefix itself starts with '#'.
    if (line.starts_with(kHttpOnlyPrefix)) {
        cookie.httpOnly = true;
        line.remove_prefix(kHttpOnlyPrefix.size());
    } else if (line.empty() || line.starts_with('#')) {
        return std::nullopt;
    }
    // Six tabs split off the first six fields and the value takes the rest, so a value holding a
    // tab is not cut here but fails the control-byte test below.
    std::array<std::string_view, 7> fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        std::size_t tab = line.find('\t');
        // The value is the rest of the line; it may be empty but not missing.
        if (i + 1 == fields.size()) {
            fields[i] = line;
            break;
        }
        if (tab == std::string_view::npos)
            return std::nullopt;
        fields[i] = line.substr(0, tab);
        line.remove_prefix(tab + 1);
    }
    auto flag = [](std::string_view text) -> std::optional<bool> {
        if (text == "TRUE")
            return true;
        if (text == "FALSE")
            return false;
        return std::nullopt;
    };
    auto subdomains = flag(fields[1]);
    auto secure = flag(fields[3]);
    std::int64_t expires = 0;
    // from_chars must use up the whole field, so "12x" or an empty field is refused below, as is a
    // negative time.
    auto [end, error] = std::from_chars(fields[4].data(), fields[4].data() + fields[4].size(), expires);
    std::string_view domain = fields[0];
    // A single leading dot is dropped; netscapeLine writes one back whenever includeSubdomains is
    // set, whatever the line had.
    if (domain.starts_with('.'))
        domain.remove_prefix(1);
    // Control bytes belong in no part of a cookie, and a domain is a host name or address; one
    // that still starts with a dot (or with "#", a comment) would read back as another cookie or
    // none: such a line is damage, not a cookie.
    auto isHost = [](std::string_view text) {
        return std::all_of(text.begin(), text.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_' ||
                   c == ':' || c == '[' || c == ']';
        });
    };
    auto hasControl = [](std::string_view text) {
        return std::any_of(text.begin(), text.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
    };
    // Any one failing check discards the whole line: both flags must be exactly TRUE or FALSE, the
    // path must start with '/', and the name must not be empty.
    if (!subdomains || !secure || error != std::errc() || end != fields[4].data() + fields[4].size() ||
        expires < 0 || domain.empty() || domain.starts_with('.') || !isHost(domain) || fields[5].empty() ||
        !fields[2].starts_with('/') || hasControl(fields[2]) || hasControl(fields[5]) ||
        hasControl(fields[6]))
        return std::nullopt;
    cookie.domain = domain;
    cookie.includeSubdomains = *subdomains;
    cookie.path = fields[2];
    cookie.secure = *secure;
    cookie.expires = expires;
    cookie.name = fields[5];
    cookie.value = fields[6];
    return cookie;
}

std::string HttpCookie::netscapeLine() const {
    std::string line = httpOnly ? std::string(kHttpOnlyPrefix) : std::string();
    line += (includeSubdomains ? "." : "") + domain + "\t";
    line += includeSubdomains ? "TRUE\t" : "FALSE\t";
    line += path + "\t";
    line += secure ? "TRUE\t" : "FALSE\t";
    line += std::to_string(expires) + "\t" + name + "\t" + value;
    return line;
}

bool HttpCookie::matches(std::string_view address, std::int64_t now) const {
    auto target = targetOf(address);
    // A secure cookie never goes with an http address, nor does any cookie with an address
    // targetOf cannot read.
    if (!target || (secure && !target->https))
        return false;
    // expires 0 is a session cookie, kept at any time; otherwise the cookie ends at the second it
    // names: with expires 100 it matches at now 99 but not at 100.
    if (expires != 0 && expires <= now)
        return false;
    return domainMatches(*this, target->host) && pathMatches(path, target->path);
}

} // namespace tolva::platform
