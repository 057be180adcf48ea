#pragma once

#include <optional>
#include <string>

namespace tolva::platform {

// The browser engine's stored cookies, as a page of this address would send them.
class CookieQuery {
public:
    virtual ~CookieQuery() = default;
    // "name=value; name2=value2" for the address's host; nothing when the
    // store cannot be read or holds no cookie for it.
    virtual std::optional<std::string> cookies(const std::string& address) = 0;
};

} // namespace tolva::platform
