#pragma once

#include "Portal.h"

namespace tolva::server {

// Buddies: a user names other users (optionally for one category, "cat=");
// the list reply shows who named the user ("$" entries) and whom the user
// named ("*" entries), each with a description.

OperationReply listBuddies(PortalContext& portal, const OperationRequest& request);   // e=bud&f=r
OperationReply adoptBuddy(PortalContext& portal, const OperationRequest& request);    // e=bud&f=i
OperationReply removeBuddy(PortalContext& portal, const OperationRequest& request);   // e=bud&f=d
OperationReply describeBuddy(PortalContext& portal, const OperationRequest& request); // e=bud&f=u
OperationReply addBuddy(PortalContext& portal, const OperationRequest& request);      // e=bud&f=a

} // namespace tolva::server
