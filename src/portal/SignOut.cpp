/*
 * Signs out by posting an empty form to logoutPath on the portal's host over a session of its own,
 * and succeeds only when the portal answers 200.
 */
#include "portal/SignOut.h"

#include "portal/OpenInternet.h"
#include "portal/PortalClient.h"

#include <array>

namespace tolva {

Status SignOutOfPortal(PortalClient& client, const std::string& logoutPath, const std::atomic<bool>* cancel) {
    std::unique_ptr<platform::InternetSession> root = OpenInternet(client);
    if (!root)
        return Error{"Connection is not available"};
    const PortalHost portal = client.host();
    auto connection = root->connect(portal.host, portal.port);
    if (!connection)
        return Error{connection.error()};
    auto request = (*connection)->openRequest("POST", logoutPath, cancel);
    if (!request)
        return Error{request.error()};
    if (!(*request)->send("Content-type: application/x-www-form-urlencoded\r\nContent-length: 0\r\n\r\n", ""))
        return Error{"HTTP error:" + std::to_string((*request)->lastFailure().code)};
    // The status is taken before the body is drained; draining stops at its end or at the first
    // failed read, whatever the status.
    const int status = (*request)->status();
    // The page itself says nothing the program needs; reading it ends the exchange cleanly.
    std::array<char, 4096> chunk;
    while ((*request)->read(chunk.data(), chunk.size()) > 0) {
    }
    if (status != 200)
        return Error{"The portal answered " + std::to_string(status) + " to the sign-out."};
    return {};
}

} // namespace tolva
