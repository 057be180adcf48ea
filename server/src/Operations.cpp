#include "Operations.h"

#include "Accounts.h"
#include "Buddies.h"
#include "Favourites.h"
#include "FormData.h"
#include "Reply.h"
#include "Usage.h"

#include <array>

namespace tolva::server {

namespace {

constexpr std::array kOperations = {
    Operation{"log", "l", &login},
    Operation{"log", "r", &login},
    Operation{"log", "b", &buddyTree},
    Operation{"reg", "r", &registerAccount},
    Operation{"reg", "l", &signInForUpdate},
    Operation{"reg", "u", &updateAccount},
    Operation{"urlu", "f", &listCategory},
    Operation{"urlu", "i", &insertLink},
    Operation{"urlu", "d", &renameLink},
    Operation{"urlu", "u", &unlockLink},
    Operation{"urlu", "l", &lockLink},
    Operation{"urlu", "r", &removeLink},
    Operation{"urlu", "x", &moveLink},
    Operation{"urlu", "e", &editLink},
    Operation{"catu", "i", &insertCategory},
    Operation{"catu", "d", &renameCategory},
    Operation{"catu", "u", &unlockCategory},
    Operation{"catu", "l", &lockCategory},
    Operation{"catu", "r", &removeCategory},
    Operation{"catu", "x", &moveCategory},
    Operation{"share", "r", &shareCategory},
    Operation{"bud", "r", &listBuddies},
    Operation{"bud", "i", &adoptBuddy},
    Operation{"bud", "d", &removeBuddy},
    Operation{"bud", "u", &describeBuddy},
    Operation{"bud", "a", &addBuddy},
    Operation{"au", "r", &registerInstallation},
    Operation{"au", "a", &reportUsage},
};
static_assert(kOperations.size() == 28, "every operation of the portal has one entry");

} // namespace

const Operation* findOperation(std::string_view name, std::string_view variant) {
    for (const Operation& operation : kOperations) {
        if (operation.name == name && operation.variant == variant)
            return &operation;
    }
    return nullptr;
}

OperationReply runOperation(PortalContext& portal, const OperationRequest& request) {
    const Operation* operation = findOperation(request.form.value("e"), request.form.value("f"));
    if (operation == nullptr)
        return {errorReply("Unknown operation"), {}};
    return operation->handler(portal, request);
}

} // namespace tolva::server
