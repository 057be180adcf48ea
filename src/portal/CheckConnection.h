#pragma once

namespace tolva {

class PortalClient;

// Whether the machine is connected: it has a route to the portal, or, when it has none and the
// probe is allowed, a connection to the portal's base address succeeds.
bool CheckConnection(PortalClient& client, bool allowProbe = true);

} // namespace tolva
