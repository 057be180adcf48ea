/*
 * Runs at most once for the client's once_flag: when neither connected nor working offline, it
 * switches work offline on, asks the platform to go online and switches work offline back off only
 * when going online was reported but the check still fails.
 */
#include "portal/FirstUseConnectCheck.h"

#include "portal/CheckConnection.h"
#include "portal/PortalClient.h"

#include <mutex>

namespace tolva {

void FirstUseConnectCheck(PortalClient& client) {
    std::call_once(client.firstUseCheck(), [&client] {
        WorkOffline& workOffline = client.workOffline();
        if (CheckConnection(client) || workOffline.IsWorkOffline())
            return;
        workOffline.SetWorkOffline(true);
        bool wentOnline = client.internet().goOnline(client.host().baseAddress);
        bool connected = CheckConnection(client);
        if (wentOnline && !connected)
            workOffline.SetWorkOffline(false);
    });
}

} // namespace tolva
