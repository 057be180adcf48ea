#pragma once

#include "platform/BrowserCookies.h"

#include <functional>

namespace tolva {

class PortalClient;

// The portal client signs in over its own HTTP client, whose cookies (the
// portal's session among them) go with all its later requests; the portal's
// pages in the browser's panels run in the browser engine, which keeps
// cookies of its own. Handing the client's cookies for the portal to the
// engine after a sign-in makes the pages signed in as the same user.
//
// UI thread. `done` runs on the UI thread: true once the engine holds the
// cookies; false when the engine refused them, or (at once) when the client
// holds none for the portal because nobody signed in.
void SharePortalSession(PortalClient& client, platform::BrowserCookies& browser,
                        std::function<void(bool)> done);

} // namespace tolva
