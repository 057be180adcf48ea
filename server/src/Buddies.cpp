/*
 * Implements the buddy operations. Each entry point reads uid, "bud", "cat" and "des" from the
 * form, checks the user, and runs SQL on the buddies table, answering with okReply or errorReply
 * text. nameBuddy is the shared add-or-replace path: addBuddy uses it with scope 0 and the given
 * description, and adoptBuddy with the requested scope and the buddy's community text. nameBuddy
 * also raises the buddy's notices count, and listBuddies sets the caller's count back to zero.
 */
#include "Buddies.h"

#include "Accounts.h"
#include "Database.h"
#include "FormData.h"
#include "Listing.h"
#include "Reply.h"
#include "Text.h"

#include <cstdint>
#include <optional>

namespace tolva::server {

namespace {

// Checked in bytes, before oneLine is applied.
constexpr std::size_t kMaxDescription = 200;

OperationReply reply(std::string body) {
    return {std::move(body), {}};
}

// "cat=" names the scope: 0 (or absent) for the plain buddy list.
std::optional<std::int64_t> scopeField(const FormData& form) {
    // An absent or empty "cat" means scope 0; non-numeric or negative text gives nullopt, which
    // callers answer with kInvalidId. For example "cat=3" gives 3 and "cat=-1" gives nullopt.
    if (form.value("cat").empty())
        return 0;
    auto scope = parseInteger(form.value("cat"));
    if (!scope || *scope < 0)
        return std::nullopt;
    return scope;
}

// Adds or replaces one of the user's buddies and tells the buddy.
OperationReply nameBuddy(Connection& db, std::string_view uid, std::string_view buddy, std::int64_t scope,
                         std::string_view description) {
    // Both ids are resolved to stored records first, so the self check compares the stored ids;
    // when look-ups ignore case, "Bob" naming "bob" is still refused.
    auto self = findUser(db, uid);
    if (!self)
        return reply(errorReply(kInvalidId));
    auto other = buddy.empty() ? std::nullopt : findUser(db, buddy);
    if (!other)
        return reply(errorReply("There is no user " + oneLine(buddy)));
    if (self->uid == other->uid)
        return reply(errorReply("You cannot be your own buddy"));
    if (description.size() > kMaxDescription)
        return reply(errorReply("The description is too long"));
    // The buddy entry and the news of it go in together.
    Transaction transaction(db);
    if (!transaction.active())
        return reply(errorReply(kServerError));
    // The upsert key is owner, buddy and scope, so naming the same buddy again in the same scope
    // replaces only the description.
    Statement insert = db.prepare("INSERT INTO buddies (owner, buddy, cat, des) VALUES (?1, ?2, ?3, ?4)"
                                  " ON CONFLICT (owner, buddy, cat) DO UPDATE SET des = excluded.des");
    // An empty description falls back to the buddy's stored id.
    insert.bind(1, self->uid)
        .bind(2, other->uid)
        .bind(3, scope)
        .bind(4, oneLine(description.empty() ? other->uid : description));
    if (!insert.run())
        return reply(errorReply(kServerError));
    Statement notice = db.prepare("UPDATE users SET notices = notices + 1 WHERE uid = ?1");
    // If either write fails, the function returns with the transaction still active, and
    // Transaction's destructor rolls it back, so no entry is left without its notice.
    if (!notice.bind(1, other->uid).run() || !transaction.commit())
        return reply(errorReply(kServerError));
    return reply(okReply(""));
}

} // namespace

// "$" rows always come from scope 0, whatever "cat" asks for; only the "*" rows follow the
// requested scope.
OperationReply listBuddies(PortalContext& portal, const OperationRequest& request) {
    Connection& db = portal.database.connection();
    const std::string& uid = request.form.value("uid");
    auto scope = scopeField(request.form);
    // An unknown user and a bad "cat" get the same kInvalidId reply.
    if (!userExists(db, uid) || !scope)
        return reply(errorReply(kInvalidId));
    Listing listing;
    // Each owner who named uid is shown with their community text, or with their id when that text
    // is empty.
    Statement namedBy =
        db.prepare("SELECT b.owner, u.community FROM buddies b JOIN users u ON u.uid = b.owner"
                   " WHERE b.buddy = ?1 AND b.cat = 0 ORDER BY b.owner");
    namedBy.bind(1, uid);
    while (namedBy.next()) {
        std::string community = namedBy.text(1);
        listing.marked('$', namedBy.text(0), community.empty() ? namedBy.text(0) : community);
    }
    // Rows come sorted by buddy id, each with the description it was stored with.
    Statement own = db.prepare("SELECT buddy, des FROM buddies WHERE owner = ?1 AND cat = ?2 ORDER BY buddy");
    own.bind(1, uid).bind(2, *scope);
    while (own.next())
        listing.marked('*', own.text(0), own.text(1));
    // Opening the buddy lists shows the user what the notification count announced.
    Statement seen = db.prepare("UPDATE users SET notices = 0 WHERE uid = ?1");
    // The reset's result is not checked, so the listing is sent even if the count stays unchanged.
    seen.bind(1, uid).run();
    return reply(okReply(listing.text()));
}

// The buddy is looked up here only to choose the description; nameBuddy repeats the look-up and
// does all the checks.
OperationReply adoptBuddy(PortalContext& portal, const OperationRequest& request) {
    auto scope = scopeField(request.form);
    if (!scope)
        return reply(errorReply(kInvalidId));
    Connection& db = portal.database.connection();
    const std::string& buddy = request.form.value("bud");
    // The new entry is described as the list of people who named the user showed it, which is
    // what the program puts in the user's own list until it reads the lists again.
    auto other = buddy.empty() ? std::nullopt : findUser(db, buddy);
    // The community text is used when the buddy has one; otherwise the id as typed is used, which
    // is then also an unknown buddy's description.
    std::string description = other && !other->community.empty() ? other->community : buddy;
    return nameBuddy(db, request.form.value("uid"), buddy, *scope, description);
}

OperationReply addBuddy(PortalContext& portal, const OperationRequest& request) {
    return nameBuddy(portal.database.connection(), request.form.value("uid"), request.form.value("bud"), 0,
                     request.form.value("des"));
}

// All three forms report success whenever the DELETE runs, even when no row matched.
OperationReply removeBuddy(PortalContext& portal, const OperationRequest& request) {
    Connection& db = portal.database.connection();
    const FormData& form = request.form;
    const std::string& uid = form.value("uid");
    if (!userExists(db, uid))
        return reply(errorReply(kInvalidId));
    const std::string& buddy = form.value("bud");
    bool ok = false;
    // The test is whether "cat" is present, not whether it is empty: "cat=" takes the scoped
    // branches with scope 0.
    if (!form.has("cat")) {
        // Without a scope the request removes the user from a list that names
        // them: the entry "buddy named uid".
        Statement erase = db.prepare("DELETE FROM buddies WHERE owner = ?1 AND buddy = ?2");
        // The bindings are swapped: owner is the "bud" value and buddy is uid, so this deletes the
        // entry in which "bud" named the user, in every scope.
        ok = erase.bind(1, buddy).bind(2, uid).run();
    } else if (auto scope = scopeField(form); !scope) {
        return reply(errorReply(kInvalidId));
    } else if (buddy.empty()) {
        // An empty "bud" together with a scope clears the user's whole list for that scope.
        Statement erase = db.prepare("DELETE FROM buddies WHERE owner = ?1 AND cat = ?2");
        ok = erase.bind(1, uid).bind(2, *scope).run();
    } else {
        Statement erase = db.prepare("DELETE FROM buddies WHERE owner = ?1 AND buddy = ?2 AND cat = ?3");
        ok = erase.bind(1, uid).bind(2, buddy).bind(3, *scope).run();
    }
    // A failed DELETE is reported as kServerError.
    return reply(ok ? okReply("") : errorReply(kServerError));
}

// Only scope-0 entries can be described; an empty "des" resets the description to the buddy's id.
OperationReply describeBuddy(PortalContext& portal, const OperationRequest& request) {
    Connection& db = portal.database.connection();
    const FormData& form = request.form;
    const std::string& uid = form.value("uid");
    if (!userExists(db, uid))
        return reply(errorReply(kInvalidId));
    const std::string& description = form.value("des");
    if (description.size() > kMaxDescription)
        return reply(errorReply("The description is too long"));
    Statement update = db.prepare("UPDATE buddies SET des = ?3 WHERE owner = ?1 AND buddy = ?2 AND cat = 0");
    update.bind(1, uid)
        .bind(2, form.value("bud"))
        .bind(3, oneLine(description.empty() ? form.value("bud") : description));
    if (!update.run())
        return reply(errorReply(kServerError));
    // If no row changed, uid has no scope-0 entry for that buddy, and this is reported as an error
    // rather than as success.
    if (db.changes() == 0)
        return reply(errorReply("There is no buddy " + oneLine(form.value("bud"))));
    return reply(okReply(""));
}

} // namespace tolva::server
