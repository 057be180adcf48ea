#pragma once

#include "platform/Result.h"

#include <atomic>
#include <string>

namespace tolva {

class PortalClient;

// Ends the portal session the client carries: a POST of nothing to the portal's sign-out page
// (site path + "logout.htm"), after which the portal forgets the session and tells the client
// to drop its cookie. Runs on the calling thread (a worker). Fails when the portal cannot be
// reached or answers anything but 200.
Status SignOutOfPortal(PortalClient& client, const std::string& logoutPath,
                       const std::atomic<bool>* cancel = nullptr);

} // namespace tolva
