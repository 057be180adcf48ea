#pragma once

#include "platform/Result.h"

#include <atomic>

namespace tolva {

struct HttpExchange;
class PortalClient;

// Sends the exchange's request and waits for its status. Succeeds when it was sent and the
// server answered 200: the caller then reads the body from exchange.request and closes the
// exchange. Otherwise the exchange is closed, says why it failed (errorCode, errorText), and so
// does the error. Credentials are asked of the user while the server or proxy refuses them.
// *cancel (when given) ends the waiting early.
//
// Which request is sent: the object "servlet/my?FORM" (a servlet path that names a host) is a
// POST of FORM to "servlet/my"; anything else, "/servlet/my?FORM" among it, is a GET of the
// whole object.
Status Send(HttpExchange& exchange, PortalClient& client, const std::atomic<bool>* cancel = nullptr);

} // namespace tolva
