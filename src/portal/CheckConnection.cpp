/*
 * Reports a connection when the platform already sees one to the portal's base address, or, when
 * allowed, when a probe succeeds.
 */
#include "portal/CheckConnection.h"

#include "portal/PortalClient.h"

namespace tolva {

bool CheckConnection(PortalClient& client, bool allowProbe) {
    std::string probe = client.host().baseAddress;
    if (client.internet().connectedState(probe))
        return true;
    return allowProbe && client.internet().checkConnection(probe);
}

} // namespace tolva
