/*
 * Builds the form data for favourites and buddy requests: each public function lists its fields in
 * a fixed order, and join writes them as name=value pairs separated by "&". User ids and typed
 * texts go through text, which applies formValue; operation codes and numbers go in unescaped.
 * loadCategory and refreshCategory share listing, so they produce identical forms.
 */
#include "portal/FavouritesRequests.h"

#include <initializer_list>

namespace tolva::favourites_request {

namespace {

// join inserts name and value unchanged, so value must already be escaped or be a fixed code.
struct Field {
    std::string_view name;
    std::string value;
};

// Keeps the list's order; e.g. {{"e","bud"},{"f","r"}} becomes "e=bud&f=r", and an empty list
// gives an empty string.
std::string join(std::initializer_list<Field> fields) {
    std::string out;
    for (const Field& field : fields) {
        if (!out.empty())
            out += '&';
        out += field.name;
        out += '=';
        out += field.value;
    }
    return out;
}

std::string number(int value) {
    return std::to_string(value);
}

std::string text(std::string_view value) {
    return formValue(value);
}

// Categories and links use different operation codes ("catu" or "urlu") and id field names ("cat"
// or "url") for the same kind of request.
std::string_view entryOperation(bool category) {
    return category ? "catu" : "urlu";
}

std::string_view idName(bool category) {
    return category ? "cat" : "url";
}

std::string yesNo(bool flag) {
    return flag ? "Y" : "N";
}

// The buddy window's scope 1 names no category.
std::string scopeValue(int scope) {
    return number(scope);
}

// Owner "u1" with category 3 and own set gives "e=urlu&f=f&uid=u1&cat=3&wri=Y"; "bud=" is added
// only when a top user id is given and differs from the owner's.
std::string listing(const TreeOwner& owner, int category) {
    std::string form =
        join({{"e", "urlu"}, {"f", "f"}, {"uid", text(owner.userId)}, {"cat", number(category)}});
    if (!owner.topUserId.empty() && owner.topUserId != owner.userId)
        form += "&bud=" + text(owner.topUserId);
    if (owner.own)
        form += "&wri=Y";
    return form;
}

} // namespace

std::string formValue(std::string_view value) {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (unsigned char c : value) {
        // Bytes from 0x80 up are not matched, so UTF-8 text passes unchanged; each matched byte
        // becomes two uppercase hex digits, e.g. "R&D 100%" becomes "R%26D%20100%25".
        if (c == '%' || c == '&' || c == '+' || c == '#' || c == '?' || c <= ' ' || c == 0x7f) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string loadCategory(const TreeOwner& owner, int category) {
    return listing(owner, category);
}

std::string refreshCategory(const TreeOwner& owner, int category) {
    return listing(owner, category);
}

std::string addEntry(bool category, std::string_view uid, std::string_view name, bool flag, int parent,
                     std::string_view address) {
    std::string form = join({{"e", std::string(entryOperation(category))},
                             {"f", "i"},
                             {"uid", text(uid)},
                             {"d", text(name)},
                             {"t", yesNo(flag)},
                             {"cat", number(parent)}});
    // Only a link gets "url="; for a category the address argument is ignored.
    if (!category)
        form += "&url=" + text(address);
    return form;
}

std::string renameEntry(bool category, std::string_view uid, std::string_view name, int id) {
    return join({{"e", std::string(entryOperation(category))},
                 {"f", "d"},
                 {"uid", text(uid)},
                 {"d", text(name)},
                 {idName(category), number(id)}});
}

std::string moveEntry(bool category, std::string_view uid, int target, int id, int source) {
    return join({{"e", std::string(entryOperation(category))},
                 {"f", "x"},
                 {"uid", text(uid)},
                 {"cat1", number(target)},
                 {idName(category), number(id)},
                 {"cat0", number(source)}});
}

// A set flag on link 9 gives "e=urlu&url=9&uid=...&f=u", an unset one "f=l"; here the id field
// comes before uid.
std::string toggleFlag(bool category, std::string_view uid, int id, bool flagSet) {
    return join({{"e", std::string(entryOperation(category))},
                 {idName(category), number(id)},
                 {"uid", text(uid)},
                 {"f", flagSet ? "u" : "l"}});
}

// The fields of an addEntry link in another order, with "send=s" added.
std::string addPage(std::string_view uid, std::string_view name, std::string_view address, bool flag,
                    int category) {
    return join({{"e", "urlu"},
                 {"f", "i"},
                 {"uid", text(uid)},
                 {"t", yesNo(flag)},
                 {"d", text(name)},
                 {"url", text(address)},
                 {"send", "s"},
                 {"cat", number(category)}});
}

// Unlike addPage, this names a buddy instead of a category and always sends "t=N".
std::string sendToBuddy(std::string_view uid, std::string_view name, std::string_view address,
                        std::string_view buddy) {
    return join({{"e", "urlu"},
                 {"f", "i"},
                 {"uid", text(uid)},
                 {"t", "N"},
                 {"d", text(name)},
                 {"url", text(address)},
                 {"send", "s"},
                 {"bud", text(buddy)}});
}

std::string removeCategory(std::string_view uid, int id) {
    return join({{"e", "catu"}, {"f", "r"}, {"uid", text(uid)}, {"cat", number(id)}});
}

// A link removal also names its parent category; removeCategory needs only the id.
std::string removeLink(std::string_view uid, int id, int parent) {
    return join(
        {{"e", "urlu"}, {"f", "r"}, {"uid", text(uid)}, {"url", number(id)}, {"cat", number(parent)}});
}

// The category is fixed at "0" here, not taken from a scope.
std::string removeBuddyNode(std::string_view uid, std::string_view buddy) {
    return join({{"e", "bud"}, {"f", "d"}, {"uid", text(uid)}, {"bud", text(buddy)}, {"cat", "0"}});
}

// The password goes through formValue like other typed text, so an "&" in it cannot end the field
// early.
std::string reloadTree(std::string_view uid, std::string_view password) {
    return join({{"e", "log"}, {"f", "r"}, {"uid", text(uid)}, {"wpassw", text(password)}});
}

// The buddy goes in "uid=" and the top user in "bud=".
std::string buddyTree(std::string_view buddy, std::string_view topUserId) {
    return join({{"e", "log"}, {"f", "b"}, {"uid", text(buddy)}, {"bud", text(topUserId)}});
}

std::string shareCategory(std::string_view uid, int category) {
    return join({{"e", "share"}, {"f", "r"}, {"uid", text(uid)}, {"cat", number(category)}});
}

// scopeValue sends the scope as its number, so kPlainBuddyScope goes as "cat=0".
std::string buddyLists(std::string_view uid, int scope) {
    return join({{"e", "bud"}, {"f", "r"}, {"uid", text(uid)}, {"cat", scopeValue(scope)}});
}

std::string adoptBuddy(std::string_view uid, std::string_view buddy, int scope) {
    return join(
        {{"e", "bud"}, {"f", "i"}, {"uid", text(uid)}, {"bud", text(buddy)}, {"cat", scopeValue(scope)}});
}

std::string removeAllBuddies(std::string_view uid, int scope) {
    return join({{"e", "bud"}, {"f", "d"}, {"uid", text(uid)}, {"cat", scopeValue(scope)}});
}

std::string removeOwnBuddy(std::string_view uid, std::string_view buddy, int scope) {
    return join(
        {{"e", "bud"}, {"f", "d"}, {"uid", text(uid)}, {"bud", text(buddy)}, {"cat", scopeValue(scope)}});
}

// All three removals share "e=bud&f=d": removeOwnBuddy sends both "bud=" and "cat=",
// removeAllBuddies only "cat=", and this one only "bud=".
std::string leaveBuddyList(std::string_view uid, std::string_view buddy) {
    return join({{"e", "bud"}, {"f", "d"}, {"uid", text(uid)}, {"bud", text(buddy)}});
}

std::string saveBuddy(bool add, std::string_view uid, std::string_view buddy, std::string_view description) {
    return join({{"e", "bud"},
                 {"f", add ? "a" : "u"},
                 {"uid", text(uid)},
                 {"bud", text(buddy)},
                 {"des", text(description)}});
}

std::string newLink(std::string_view uid, std::string_view name, std::string_view address, int category,
                    bool send) {
    std::string form =
        join({{"e", "urlu"}, {"uid", text(uid)}, {"d", text(name)}, {"url", text(address)}, {"f", "i"}});
    // Only -1 leaves "cat=" out; any other value, 0 included, is sent.
    if (category != -1)
        form += "&cat=" + number(category);
    if (send)
        form += "&send=s";
    return form;
}

// The link's id goes as "uno" because "url" carries the address in this request.
std::string editLink(std::string_view uid, std::string_view name, std::string_view address, int id) {
    return join({{"e", "urlu"},
                 {"uid", text(uid)},
                 {"d", text(name)},
                 {"url", text(address)},
                 {"f", "e"},
                 {"uno", number(id)}});
}

// Like sendToBuddy without the buddy and "send=s": the page is stored under uid with "t=N".
std::string sharePage(std::string_view uid, std::string_view title, std::string_view address) {
    return join({{"e", "urlu"},
                 {"f", "i"},
                 {"uid", text(uid)},
                 {"t", "N"},
                 {"d", text(title)},
                 {"url", text(address)}});
}

} // namespace tolva::favourites_request
