#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tolva::server {

class Database;
class FormData;

// What every operation handler may use: the store, the address the server is
// reached at ("http://127.0.0.1:8080") and the rounds of new password hashes.
struct PortalContext {
    Database& database;
    std::string baseAddress;
    std::int64_t passwordIterations;
    // The users' Maildir folders for the web mail; empty for none.
    std::filesystem::path mailFolder;
};

// The portal's fixed places.
inline constexpr std::string_view kBasePath = "/z1000/";
inline constexpr std::string_view kServletPath = "/servlet/my";
inline constexpr std::string_view kDownloadPath = "/ravevivi_downloads/";
// The reporting server's base: keep-alive, notification poll, account
// information and the pages the program forms from it. The program never shows
// or remembers addresses below it, so it must not hold the portal's own pages.
inline constexpr std::string_view kReportingPath = "/tqr/";
inline constexpr std::string_view kIdentityCookie = "tqvid";

struct OperationRequest {
    const FormData& form;
    // The client's address (behind a trusted proxy, the one the proxy names).
    std::string remoteAddress;
    // The request's Cookie header: it carries the session of a signed-in user.
    std::string cookieHeader;
};

struct OperationReply {
    std::string body;
    // Set-Cookie values: a sign-in sets the identity and session cookies.
    std::vector<std::string> cookies;
};

using OperationHandler = OperationReply (*)(PortalContext&, const OperationRequest&);

} // namespace tolva::server
