#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolva::server {

class Connection;
class Downloads;

// What a portal page is built from: the server's address, the query
// parameters, the form fields of a POST, and the signed-in user, if any.
struct PageRequest {
    std::string baseAddress;
    std::multimap<std::string, std::string> params;
    std::string cookieHeader;
    Connection& db;
    const Downloads& downloads;
    bool isPost = false;
    // The client's address, and the rounds of new password hashes (the sign-in page).
    std::string remoteAddress;
    std::int64_t passwordIterations = 0;
    // Where the users' Maildir folders are (the web mail); empty when the portal keeps no mail.
    std::filesystem::path mailFolder;

    std::string param(const std::string& name) const;
};

struct Page {
    std::string html;
    int status = 200;
    // Set-Cookie values, when the page signs the user in or out.
    std::vector<std::string> cookies;
};

// The page at `path` below the base path ("tolvamain.htm",
// "tqpanel/back_default.html", ...), or nothing when there is none.
std::optional<Page> portalPage(std::string_view path, const PageRequest& request);

// The search results page ("/servlet/search0?...&q=").
Page searchPage(const PageRequest& request);

// The page shown for addresses the portal does not know.
Page notFoundPage(const PageRequest& request);

} // namespace tolva::server
