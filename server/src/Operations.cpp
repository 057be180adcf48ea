/*
 * Maps each request's e and f fields to an access rule and a handler. runOperation first finds the
 * entry, then rejects non-text forms, then checks the session where the rule asks for one, and
 * only then calls the handler.
 */
#include "Operations.h"

#include "Accounts.h"
#include "Buddies.h"
#include "Database.h"
#include "Favourites.h"
#include "FormData.h"
#include "Reply.h"
#include "Sessions.h"
#include "Usage.h"

#include <array>

namespace tolva::server {

namespace {

// One handler may serve two variants, as login does for "l" and "r". A repeated pair would be
// shadowed by the first one found.
constexpr std::array kOperations = {
    Operation{"log", "l", Access::Anyone, &login},
    Operation{"log", "r", Access::Anyone, &login},
    Operation{"log", "b", Access::Anyone, &buddyTree},
    Operation{"reg", "r", Access::Anyone, &registerAccount},
    Operation{"reg", "l", Access::Anyone, &signInForUpdate},
    Operation{"reg", "u", Access::Account, &updateAccount},
    Operation{"urlu", "f", Access::AccountForOwnView, &listCategory},
    Operation{"urlu", "i", Access::Account, &insertLink},
    Operation{"urlu", "d", Access::Account, &renameLink},
    Operation{"urlu", "u", Access::Account, &unlockLink},
    Operation{"urlu", "l", Access::Account, &lockLink},
    Operation{"urlu", "r", Access::Account, &removeLink},
    Operation{"urlu", "x", Access::Account, &moveLink},
    Operation{"urlu", "e", Access::Account, &editLink},
    Operation{"catu", "i", Access::Account, &insertCategory},
    Operation{"catu", "d", Access::Account, &renameCategory},
    Operation{"catu", "u", Access::Account, &unlockCategory},
    Operation{"catu", "l", Access::Account, &lockCategory},
    Operation{"catu", "r", Access::Account, &removeCategory},
    Operation{"catu", "x", Access::Account, &moveCategory},
    Operation{"share", "r", Access::Account, &shareCategory},
    Operation{"bud", "r", Access::Account, &listBuddies},
    Operation{"bud", "i", Access::Account, &adoptBuddy},
    Operation{"bud", "d", Access::Account, &removeBuddy},
    Operation{"bud", "u", Access::Account, &describeBuddy},
    Operation{"bud", "a", Access::Account, &addBuddy},
    Operation{"au", "r", Access::Anyone, &registerInstallation},
    Operation{"au", "a", Access::Anyone, &reportUsage},
};
// Adding or removing an entry means changing this count too.
static_assert(kOperations.size() == 28, "every operation of the portal has one entry");

} // namespace

// An absent e or f field reads as empty text, which matches no entry, so the result is nullptr.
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
    // Nothing that is not text is stored or sent back.
    if (!request.form.isText())
        return {errorReply("The request holds bytes that are not UTF-8 text"), {}};
    // AccountForOwnView needs a session only when wri is "Y". Listing a category with wri absent
    // or "N" runs without one.
    bool needsSession = operation->access == Access::Account ||
                        (operation->access == Access::AccountForOwnView && request.form.value("wri") == "Y");
    // The session must belong to the uid named in the form; otherwise kInvalidId is answered and
    // the handler never runs.
    if (needsSession &&
        !isSignedInAs(portal.database.connection(), request.cookieHeader, request.form.value("uid")))
        return {errorReply(kInvalidId), {}};
    return operation->handler(portal, request);
}

} // namespace tolva::server
