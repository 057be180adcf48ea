#pragma once

#include "platform/CookieQuery.h"

#include <filesystem>

namespace tolva::platform {

// Reads the browser engine's persistent cookie store (the SQLite file WebKit
// keeps, table moz_cookies) directly. Start-up asks before any page exists, so
// the file holds every cookie there is.
class SqliteCookieQuery : public CookieQuery {
public:
    explicit SqliteCookieQuery(std::filesystem::path cookieFile) : m_file(std::move(cookieFile)) {}
    std::optional<std::string> cookies(const std::string& address) override;

private:
    std::filesystem::path m_file;
};

} // namespace tolva::platform
