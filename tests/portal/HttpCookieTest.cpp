// Cookies as the HTTP client keeps them: the lines of its cookie file, and
// which requests carry which cookie.
#include "platform/HttpCookie.h"

#include <gtest/gtest.h>

namespace tolva {
namespace {

using platform::HttpCookie;

// Each line is parsed, and an accepted cookie is written back. The written form is the input
// without its trailing "\r\n", and the #HttpOnly_ prefix is kept.
TEST(HttpCookie, ReadsAndWritesCookieFileLines) {
    struct Case {
        const char* line;
        const char* written; // nullptr: not a cookie
    };
    // Fields are tab-separated in Netscape cookie-file order: domain, subdomain flag, path, secure
    // flag, expiry, name, value. The value may be empty, but its field must be present.
    const Case cases[] = {
        {"127.0.0.1\tFALSE\t/\tFALSE\t1900000000\ttqvid\tabc",
         "127.0.0.1\tFALSE\t/\tFALSE\t1900000000\ttqvid\tabc"},
        {"#HttpOnly_127.0.0.1\tFALSE\t/\tFALSE\t0\ttqsid\tx-_y\r\n",
         "#HttpOnly_127.0.0.1\tFALSE\t/\tFALSE\t0\ttqsid\tx-_y"},
        {".example.org\tTRUE\t/a\tTRUE\t5\tn\t", ".example.org\tTRUE\t/a\tTRUE\t5\tn\t"},
        {"# Netscape HTTP Cookie File", nullptr},
        {"", nullptr},
        {"#HttpOnly_", nullptr},
        {"host\tFALSE\t/\tFALSE\t0\tname", nullptr},         // no value field
        {"host\tYES\t/\tFALSE\t0\tname\tv", nullptr},        // not a flag
        {"host\tFALSE\t/\tFALSE\tsoon\tname\tv", nullptr},   // not a time
        {"host\tFALSE\t/\tFALSE\t-1\tname\tv", nullptr},     // before 1970
        {"host\tFALSE\tnopath\tFALSE\t0\tname\tv", nullptr}, // path without "/"
        {"\tFALSE\t/\tFALSE\t0\tname\tv", nullptr},          // no host
        {"host\tFALSE\t/\tFALSE\t0\t\tv", nullptr},          // no name
        {"..host\tFALSE\t/\tFALSE\t0\tname\tv", nullptr},    // would read back as ".host"
        {".#host\tFALSE\t/\tFALSE\t0\tname\tv", nullptr},    // would read back as a comment
        {"host\tFALSE\t/\tFALSE\t0\tna\x01me\tv", nullptr},  // a control byte
    };
    for (const Case& c : cases) {
        auto cookie = HttpCookie::fromNetscapeLine(c.line);
        // The line is streamed into the failure message so a broken case names itself.
        ASSERT_EQ(cookie.has_value(), c.written != nullptr) << c.line;
        if (cookie) {
            EXPECT_EQ(cookie->netscapeLine(), c.written);
        }
    }
    // An expiry of 0 reads as 0, and the #HttpOnly_ prefix turns into the httpOnly flag instead of
    // staying in the domain.
    auto session = HttpCookie::fromNetscapeLine("#HttpOnly_127.0.0.1\tFALSE\t/\tFALSE\t0\ttqsid\tv");
    ASSERT_TRUE(session);
    EXPECT_TRUE(session->httpOnly);
    EXPECT_EQ(session->domain, "127.0.0.1");
    EXPECT_EQ(session->expires, 0);
}

// hostOnly has no subdomain flag, path "/", is not secure and has expiry 0. It goes to http and
// https on any port of exactly its host, compared case-insensitively. It never goes to subdomains,
// other schemes or an address without a scheme. domain allows subdomains but not "badexample.org",
// and needs path /z1000 ending at a segment boundary, so "/z10000" fails. It needs https and stops
// at now == 2000, its expiry.
TEST(HttpCookie, GoesWithRequestsOfItsHostPathSchemeAndLifetime) {
    HttpCookie hostOnly{"portal.example", false, "/", false, true, 0, "tqsid", "v"};
    HttpCookie domain{"example.org", true, "/z1000", true, false, 2000, "d", "v"};
    struct Case {
        const HttpCookie* cookie;
        const char* address;
        std::int64_t now;
        bool carried;
    };
    const Case cases[] = {
        {&hostOnly, "http://portal.example:8080/servlet/my?e=log", 1000, true},
        {&hostOnly, "http://PORTAL.example/", 1000, true},
        {&hostOnly, "https://portal.example", 1000, true},
        {&hostOnly, "http://www.portal.example/", 1000, false},
        {&hostOnly, "http://other.example/", 1000, false},
        {&hostOnly, "ftp://portal.example/", 1000, false},
        {&hostOnly, "portal.example/", 1000, false},
        {&domain, "https://www.example.org/z1000/page", 1000, true},
        {&domain, "https://example.org/z1000", 1000, true},
        {&domain, "https://badexample.org/z1000", 1000, false},
        {&domain, "https://example.org/z10000", 1000, false},
        {&domain, "https://example.org/", 1000, false},
        {&domain, "http://example.org/z1000/", 1000, false},
        {&domain, "https://example.org/z1000/", 2000, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.cookie->matches(c.address, c.now), c.carried) << c.cookie->name << " " << c.address;
    HttpCookie loopback{"::1", false, "/", false, false, 0, "n", "v"};
    // The domain "::1" is stored without brackets, yet it matches the bracketed IPv6 host of the
    // address.
    EXPECT_TRUE(loopback.matches("http://[::1]:8080/x", 0));
}

} // namespace
} // namespace tolva
