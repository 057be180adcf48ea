#pragma once

#include "platform/Internet.h"
#include "portal/ProxySettings.h"

#include <memory>
#include <string_view>

namespace tolva {

class PortalClient;

// The access type a root session is opened with, from the user's proxy choice:
//   proxy enabled            -> the system's configuration
//   automatic configuration  -> a trial session with that address as proxy decides: direct
//                               when it opens, else the system's configuration without
//                               automatic discovery
//   neither                  -> direct
std::unique_ptr<platform::InternetSession>
OpenInternet(platform::Internet& internet, std::string_view userAgent, const ProxySettings& proxy);
// The same with the process-wide user agent and proxy choice.
std::unique_ptr<platform::InternetSession> OpenInternet(PortalClient& client);

} // namespace tolva
