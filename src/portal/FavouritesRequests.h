#pragma once

#include <string>
#include <string_view>

namespace tolva {

// The form data of every favourites and buddy request the portal's servlet takes. Each
// function returns the fields in the order the portal has always received them, joined with
// "&". Typed texts (names, addresses, descriptions) go through formValue, so that a name such
// as "R&D 100%" arrives as typed instead of being cut at the "&" or decoded at the "%".
namespace favourites_request {

// Escapes what the portal would read as a field separator or an escape: "%", "&", "+", "#",
// "?" (a second one in a request target is refused by the portal's HTTP server, so an address
// with a query could not be stored), blanks and control characters. Everything else (letters
// in any script, "=", "/") goes as it is.
std::string formValue(std::string_view text);

// The owner of a tree: whose user id goes into "uid=", and the top node's user id (the signed-in
// user for the own tree, a buddy's id under a buddy node).
struct TreeOwner {
    std::string userId;
    std::string topUserId;
    // The owner is the signed-in user: the portal shows private entries and allows changes.
    bool own = true;
};

// Kind 0: a category opened for the first time. Kind 7: a category refreshed.
std::string loadCategory(const TreeOwner& owner, int category);
std::string refreshCategory(const TreeOwner& owner, int category);
// Kind 1: a new category or link named in place under `parent`.
std::string addEntry(bool category, std::string_view uid, std::string_view name, bool flag, int parent,
                     std::string_view address);
// Kind 2: an existing entry renamed.
std::string renameEntry(bool category, std::string_view uid, std::string_view name, int id);
// Kind 3: an entry moved from category `source` to `target` (0 = the top level).
std::string moveEntry(bool category, std::string_view uid, int target, int id, int source);
// Kind 4: the Y/N flag switched; `flagSet` is the flag before the switch.
std::string toggleFlag(bool category, std::string_view uid, int id, bool flagSet);
// Kind 5: the current page added to a category.
std::string addPage(std::string_view uid, std::string_view name, std::string_view address, bool flag,
                    int category);
// A link handed to a buddy: it lands at the top of the buddy's own tree.
std::string sendToBuddy(std::string_view uid, std::string_view name, std::string_view address,
                        std::string_view buddy);
// Kind 6: an entry deleted.
std::string removeCategory(std::string_view uid, int id);
std::string removeLink(std::string_view uid, int id, int parent);
std::string removeBuddyNode(std::string_view uid, std::string_view buddy);
// Kind 8: the own tree read again with the sign-in.
std::string reloadTree(std::string_view uid, std::string_view password);
// Kind 9: a buddy's top level.
std::string buddyTree(std::string_view buddy, std::string_view topUserId);
// Kind 10: a category published under a share address.
std::string shareCategory(std::string_view uid, int category);

// The buddy window. `scope` kPlainBuddyScope is the plain buddy lists (sent as "cat=0", the top
// level), any other value a category number. The top level's number marks the plain lists
// because no category can have it; a category may well be numbered 1.
constexpr int kPlainBuddyScope = 0;
std::string buddyLists(std::string_view uid, int scope);
std::string adoptBuddy(std::string_view uid, std::string_view buddy, int scope);
std::string removeAllBuddies(std::string_view uid, int scope);
std::string removeOwnBuddy(std::string_view uid, std::string_view buddy, int scope);
std::string leaveBuddyList(std::string_view uid, std::string_view buddy);
// The buddy dialog: a buddy added ("f=a") or its description changed ("f=u").
std::string saveBuddy(bool add, std::string_view uid, std::string_view buddy, std::string_view description);
// The link dialog: a new link (category -1 = none, sent without "cat="), or an edited one.
std::string newLink(std::string_view uid, std::string_view name, std::string_view address, int category,
                    bool send);
std::string editLink(std::string_view uid, std::string_view name, std::string_view address, int id);
// A page a portal page asked to keep while nobody is signed in, shared under `uid`.
std::string sharePage(std::string_view uid, std::string_view title, std::string_view address);

} // namespace favourites_request

} // namespace tolva
