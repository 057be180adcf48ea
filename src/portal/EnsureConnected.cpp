/*
 * Tries to bring the portal connection up. After the first-use check, a working connection ends it
 * at once. Otherwise, unless offline mode is on and the caller asked to skip the prompt, it asks
 * the platform to go online and checks again.
 */
#include "portal/EnsureConnected.h"

#include "portal/CheckConnection.h"
#include "portal/FirstUseConnectCheck.h"
#include "portal/PortalClient.h"

namespace tolva {

// The code reported when the connection could not be brought up.
constexpr int kNoConnectionCode = 99999;

bool EnsureConnected(PortalClient& client, std::string& errorText, bool skipPromptWhenOffline) {
    FirstUseConnectCheck(client);
    errorText.clear();
    if (CheckConnection(client))
        return true;

    WorkOffline& workOffline = client.workOffline();
    bool wasOffline = workOffline.IsWorkOffline();
    if (skipPromptWhenOffline && wasOffline)
        return false;

    workOffline.SetWorkOffline(true);
    bool wentOnline = client.internet().goOnline(client.host().baseAddress);
    if (CheckConnection(client)) {
        workOffline.SetWorkOffline(wasOffline);
        return true;
    }
    // Offline mode stays on when going online failed or it was on before.
    workOffline.SetWorkOffline(!wentOnline || wasOffline);
    errorText = "There is no connection(" + std::to_string(kNoConnectionCode) + ").";
    return false;
}

} // namespace tolva
