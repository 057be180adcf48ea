#pragma once

#include "Portal.h"

#include <string_view>

namespace tolva::server {

// One servlet operation: "e=" name and "f=" variant, and who answers it.
struct Operation {
    std::string_view name;
    std::string_view variant;
    OperationHandler handler;
};

const Operation* findOperation(std::string_view name, std::string_view variant);

// Answers one servlet request's form data.
OperationReply runOperation(PortalContext& portal, const OperationRequest& request);

} // namespace tolva::server
