#pragma once

#include "Portal.h"

namespace tolva::server {

// Installations register once ("e=au&f=r&sos=" distribution code) and get an
// identity; they then report their online periods with it ("e=au&f=a").

OperationReply registerInstallation(PortalContext& portal, const OperationRequest& request); // e=au&f=r
OperationReply reportUsage(PortalContext& portal, const OperationRequest& request);          // e=au&f=a

} // namespace tolva::server
