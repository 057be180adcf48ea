#pragma once

#include <string>

namespace tolva {

class PortalClient;

// Makes sure the machine is connected, asking the system to go online when it is not.
// False when it stays unconnected: errorText then says so ("There is no connection(99999)."),
// except when skipPromptWhenOffline is set and the user chose to work offline (nothing is asked,
// errorText stays empty).
bool EnsureConnected(PortalClient& client, std::string& errorText, bool skipPromptWhenOffline);

} // namespace tolva
