#pragma once

#include "Portal.h"

#include <string_view>

namespace tolva::server {

// Who may ask for an operation. The request names its account with "uid=";
// an account's own data answers only a request that carries a session of that
// account (the sign-in reply sets it). Anything else gets "Invalid Id", the
// reply the program takes for a failed sign-in.
enum class Access {
    Anyone,            // sign-ins, registration, a buddy's public tree, installations
    Account,           // the account's own data: changes, shares, buddies, its account
    AccountForOwnView, // listings: the account's own view ("wri=Y") is its data, the public view is not
};

// One servlet operation: "e=" name and "f=" variant, who may ask, and who answers it.
struct Operation {
    std::string_view name;
    std::string_view variant;
    Access access;
    OperationHandler handler;
};

const Operation* findOperation(std::string_view name, std::string_view variant);

// Answers one servlet request's form data.
OperationReply runOperation(PortalContext& portal, const OperationRequest& request);

} // namespace tolva::server
