#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolva::platform {

// One cookie a web server set, as an HTTP client or a browser engine keeps it.
struct HttpCookie {
    std::string domain; // the host it was set for, without a leading "."
    bool includeSubdomains = false;
    std::string path = "/";
    bool secure = false;      // sent over https only
    bool httpOnly = false;    // never shown to a page's scripts
    std::int64_t expires = 0; // seconds since 1970; 0: ends with the session
    std::string name;
    std::string value;

    // One line of a Netscape cookie file, the form libcurl reads and writes:
    //   domain TAB subdomains TAB path TAB secure TAB expires TAB name TAB value
    // where an HttpOnly cookie's domain is written "#HttpOnly_" + domain and
    // the flags are "TRUE" or "FALSE". Nothing for a comment or a broken line.
    static std::optional<HttpCookie> fromNetscapeLine(std::string_view line);
    std::string netscapeLine() const;

    // Whether a request to the address ("http://host:port/path?query") at
    // `now` (seconds since 1970) carries the cookie.
    bool matches(std::string_view address, std::int64_t now) const;
};

} // namespace tolva::platform
