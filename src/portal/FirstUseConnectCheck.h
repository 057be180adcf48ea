#pragma once

namespace tolva {

class PortalClient;

// Once per run, before the first connection is needed: when the machine is neither connected
// nor switched to work offline, asks the system to go online. Later calls do nothing.
void FirstUseConnectCheck(PortalClient& client);

} // namespace tolva
