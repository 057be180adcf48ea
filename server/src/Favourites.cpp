/*
 * Keeps each account's favourites as a tree of items rows: links and categories with an owner, a
 * parent id (0 for the top level) and a flag that makes an entry private. Request handlers read
 * "uid" and other form fields, check that the account exists, and answer through errorReply,
 * okReply or sectionsReply. insert, remove, move and addTree check the tree before writing, inside
 * a Transaction after lockTree, so that concurrent changes of one account take turns. Recursive
 * SQL walks upward to find private ancestors or loops, and downward to delete a category with
 * everything below it. Exported helpers list the public tree, import one under a category, resolve
 * a shared category by its key and search public links.
 */
#include "Favourites.h"

#include "Accounts.h"
#include "Database.h"
#include "FormData.h"
#include "Listing.h"
#include "PasswordHash.h"
#include "Reply.h"
#include "Text.h"

#include <map>

namespace tolva::server {

namespace {

// Limits in bytes, compared with the text's size().
constexpr std::size_t kMaxName = 200;
constexpr std::size_t kMaxUrl = 2000;
constexpr std::string_view kNoSuchEntry = "no such entry";

// The columns needed to check an entry's kind and place; parent 0 means the top level.
struct Item {
    std::int64_t id = 0;
    std::int64_t parent = 0;
    bool isCategory = false;
};

// The owner is part of the match, so an id from another account reads as missing rather than as
// found.
std::optional<Item> findItem(Connection& db, std::string_view owner, std::int64_t id) {
    Statement row = db.prepare("SELECT id, parent, is_category FROM items WHERE id = ?1 AND owner = ?2");
    row.bind(1, id).bind(2, owner);
    if (!row.next())
        return std::nullopt;
    // is_category is stored as an integer; any nonzero value counts as a category.
    return Item{row.integer(0), row.integer(1), row.integer(2) != 0};
}

// Changes of one account's tree that read before they write (is the parent
// still there, would a move make a loop) take turns, in every process.
bool lockTree(Connection& db, std::string_view owner) {
    // Only meaningful inside an open transaction, and the lock is held until that transaction
    // commits or rolls back.
    return db.lockKey("items " + userIdKey(owner));
}

// 0 is the top level; anything else must be one of the owner's categories.
bool isCategoryOf(Connection& db, std::string_view owner, std::int64_t id) {
    // The top level has no row, yet it always counts as a category, so entries can be placed or
    // moved there.
    if (id == 0)
        return true;
    auto item = findItem(db, owner, id);
    return item && item->isCategory;
}

// True when the entry or any category above it is private.
bool hiddenFromOthers(Connection& db, std::string_view owner, std::int64_t id) {
    // up collects the entry and then each ancestor in turn. count(*) is 0 when the id is not the
    // owner's, and max(flag) is 1 when any row on the path is private. For example, a link under a
    // private category gives count 2 and max 1, so it is hidden. A failed query also counts as
    // hidden.
    Statement row = db.prepare("WITH RECURSIVE up(id, parent, flag) AS ("
                               " SELECT id, parent, flag FROM items WHERE id = ?1 AND owner = ?2"
                               " UNION SELECT i.id, i.parent, i.flag FROM items i JOIN up ON i.id = up.parent"
                               ") SELECT count(*), coalesce(max(flag), 0) FROM up");
    row.bind(1, id).bind(2, owner);
    if (!row.next())
        return true;
    return row.integer(0) == 0 || row.integer(1) != 0;
}

// The entries under `parent`, categories first; `first` (when not 0) leads.
Listing levelListing(Connection& db, std::string_view owner, std::int64_t parent, bool everything,
                     std::int64_t first = 0) {
    Listing listing;
    // ?3 = 1 also shows private entries. In "id <> ?4", false sorts before true, so the row whose
    // id equals `first` comes before all others. With first = 0 no row matches, and the order is
    // simply categories first, then by id.
    Statement rows = db.prepare("SELECT id, is_category, name, url, flag FROM items"
                                " WHERE owner = ?1 AND parent = ?2 AND (?3 = 1 OR flag = 0)"
                                " ORDER BY id <> ?4, is_category DESC, id");
    rows.bind(1, owner).bind(2, parent).bind(3, static_cast<std::int64_t>(everything)).bind(4, first);
    while (rows.next()) {
        if (rows.integer(1) != 0)
            listing.category(rows.integer(0), rows.text(2), rows.integer(4) != 0);
        else
            listing.link(rows.integer(0), rows.text(2), rows.text(3), rows.integer(4) != 0);
    }
    return listing;
}

// Non-numeric or negative values give nothing; 0 passes and stands for the top level.
std::optional<std::int64_t> idField(const FormData& form, std::string_view name) {
    auto id = parseInteger(form.value(name));
    if (!id || *id < 0)
        return std::nullopt;
    return id;
}

// The parent a new entry goes to: "cat=" when given, else the top level.
std::optional<std::int64_t> parentField(const FormData& form) {
    // -1 must become 0 here, because idField rejects negatives. A value such as "cat=abc" still
    // gives nothing, and insert answers that as no such entry.
    if (!form.has("cat") || form.value("cat").empty())
        return 0;
    auto id = parseInteger(form.value("cat"));
    // The program names "no category" -1.
    if (id && *id == -1)
        return 0;
    return idField(form, "cat");
}

std::string checkName(std::string_view name) {
    if (name.size() > kMaxName)
        return "The name is too long";
    return {};
}

std::string checkUrl(std::string_view url) {
    if (url.empty())
        return "The address is missing";
    if (url.size() > kMaxUrl)
        return "The address is too long";
    return {};
}

// Wraps a body into an OperationReply and leaves its second member empty.
OperationReply reply(std::string body) {
    return {std::move(body), {}};
}

// Sets the name, flag or place of one entry of the given kind.
OperationReply updateEntry(PortalContext& portal, const OperationRequest& request, bool isCategory,
                           std::string_view idName, const char* sql, std::string_view value) {
    Connection& db = portal.database.connection();
    const std::string& uid = request.form.value("uid");
    if (!userExists(db, uid))
        return reply(errorReply(kInvalidId));
    auto id = idField(request.form, idName);
    if (!id)
        return reply(errorReply(kNoSuchEntry));
    // `sql` must use ?1 for the id, ?2 for the owner, ?3 for the kind and ?4 for the value. With
    // owner and kind in its WHERE clause, a foreign id or a link id passed as a category changes
    // no row.
    Statement update = db.prepare(sql);
    update.bind(1, *id).bind(2, uid).bind(3, static_cast<std::int64_t>(isCategory)).bind(4, value);
    if (!update.run())
        return reply(errorReply(kServerError));
    // Zero changed rows covers an unknown id, another account's id and the wrong kind alike.
    if (db.changes() == 0)
        return reply(errorReply(kNoSuchEntry));
    return reply(okReply(""));
}

constexpr const char* kRename =
    "UPDATE items SET name = ?4 WHERE id = ?1 AND owner = ?2 AND is_category = ?3";
// Any value other than "Y" clears the flag; callers pass "Y" to lock and "N" to unlock.
constexpr const char* kSetFlag = "UPDATE items SET flag = CASE WHEN ?4 = 'Y' THEN 1 ELSE 0 END"
                                 " WHERE id = ?1 AND owner = ?2 AND is_category = ?3";

OperationReply rename(PortalContext& portal, const OperationRequest& request, bool isCategory,
                      std::string_view idName) {
    const std::string& name = request.form.value("d");
    // The length is checked on the name as sent, before oneLine folds it.
    if (std::string problem = checkName(name); !problem.empty())
        return reply(errorReply(problem));
    return updateEntry(portal, request, isCategory, idName, kRename, oneLine(name));
}

// Adds one link or category and answers with the new id, plus a listing that starts with the new
// entry.
OperationReply insert(PortalContext& portal, const OperationRequest& request, bool isCategory) {
    const FormData& form = request.form;
    Connection& db = portal.database.connection();
    std::string owner = form.value("uid");
    if (!userExists(db, owner))
        return reply(errorReply(kInvalidId));
    // Here both texts are folded to one line before their length checks; a category stores an
    // empty address.
    std::string name = oneLine(form.value("d"));
    std::string url = isCategory ? std::string() : oneLine(form.value("url"));
    if (std::string problem = checkName(name); !problem.empty())
        return reply(errorReply(problem));
    if (!isCategory) {
        if (std::string problem = checkUrl(url); !problem.empty())
            return reply(errorReply(problem));
    }
    // A bad "cat" is not refused yet; it is reported as no such entry once the tree is locked.
    auto parent = parentField(form);
    // A link sent to a buddy lands on the top level of the buddy's tree.
    const std::string& buddy = form.value("bud");
    // Only links go to a buddy, and only with send=s and a non-empty "bud" that differs from the
    // sender. Otherwise "bud" is ignored and the entry goes to the sender's own tree.
    bool toBuddy = !isCategory && form.value("send") == "s" && !buddy.empty() && buddy != owner;
    // From here on, owner is the buddy, so the lock, the parent check and the insert all act on
    // the buddy's tree.
    if (toBuddy) {
        if (!userExists(db, buddy))
            return reply(errorReply(kInvalidId));
        owner = buddy;
        parent = 0;
    }
    // The parent is checked and filled in one step, so that a category
    // removed meanwhile (in any process) takes nothing new with it.
    Transaction transaction(db);
    // The Transaction rolls back on every return before commit(), so each early error below leaves
    // nothing written.
    if (!transaction.active() || !lockTree(db, owner))
        return reply(errorReply(kServerError));
    if (!parent || !isCategoryOf(db, owner, *parent))
        return reply(errorReply(kNoSuchEntry));
    // t=Y makes the new entry private. insertItem gives 0 when the insert or its RETURNING fails.
    std::int64_t id = insertItem(db, owner, *parent, isCategory, name, url, form.value("t") == "Y");
    if (id == 0)
        return reply(errorReply(kServerError));
    if (toBuddy) {
        // The buddy's notice count is raised in the same transaction as the insert, so it rises
        // only when the link is really stored.
        Statement notice = db.prepare("UPDATE users SET notices = notices + 1 WHERE uid = ?1");
        if (!notice.bind(1, owner).run())
            return reply(errorReply(kServerError));
    }
    if (!transaction.commit())
        return reply(errorReply(kServerError));
    if (toBuddy) {
        // The sender gets a listing of just the new link, never the buddy's tree.
        Listing only;
        only.link(id, name, url, form.value("t") == "Y");
        return reply(sectionsReply(std::to_string(id) + "\n", only.text()));
    }
    // The new entry leads the listing: the reply's first line and the second
    // section both start with its id, and the section fills a category the
    // program has not opened yet.
    return reply(sectionsReply(std::to_string(id) + "\n", levelListing(db, owner, *parent, true, id).text()));
}

// Deletes one entry and, for a category, everything below it, under the tree lock.
OperationReply remove(PortalContext& portal, const OperationRequest& request, bool isCategory,
                      std::string_view idName) {
    Connection& db = portal.database.connection();
    const std::string& uid = request.form.value("uid");
    if (!userExists(db, uid))
        return reply(errorReply(kInvalidId));
    Transaction transaction(db);
    if (!transaction.active() || !lockTree(db, uid))
        return reply(errorReply(kServerError));
    auto id = idField(request.form, idName);
    auto item = id ? findItem(db, uid, *id) : std::nullopt;
    // The kind check makes a link id sent to removeCategory, or the reverse, fail as no such
    // entry.
    if (!item || item->isCategory != isCategory)
        return reply(errorReply(kNoSuchEntry));
    // sub starts with the id and adds every row of the owner whose parent is already in sub. A
    // category therefore takes all its descendants with it, while a link deletes only its own row.
    // UNION drops rows already collected.
    Statement erase = db.prepare("WITH RECURSIVE sub(id) AS ("
                                 " SELECT CAST(?1 AS BIGINT) UNION SELECT i.id FROM items i"
                                 " JOIN sub ON i.parent = sub.id WHERE i.owner = ?2"
                                 ") DELETE FROM items WHERE owner = ?2 AND id IN (SELECT id FROM sub)");
    erase.bind(1, item->id).bind(2, uid);
    if (!erase.run() || !transaction.commit())
        return reply(errorReply(kServerError));
    return reply(okReply(""));
}

// Moves an entry under "cat1", where 0 is the top level. The reply lists the target level with the
// moved entry first.
OperationReply move(PortalContext& portal, const OperationRequest& request, bool isCategory,
                    std::string_view idName) {
    Connection& db = portal.database.connection();
    const std::string& uid = request.form.value("uid");
    if (!userExists(db, uid))
        return reply(errorReply(kInvalidId));
    Transaction transaction(db);
    if (!transaction.active() || !lockTree(db, uid))
        return reply(errorReply(kServerError));
    auto id = idField(request.form, idName);
    auto target = idField(request.form, "cat1");
    auto item = id ? findItem(db, uid, *id) : std::nullopt;
    if (!item || item->isCategory != isCategory || !target || !isCategoryOf(db, uid, *target))
        return reply(errorReply(kNoSuchEntry));
    if (isCategory) {
        // A category may not go into itself or below itself.
        Statement up = db.prepare("WITH RECURSIVE up(id, parent) AS ("
                                  " SELECT id, parent FROM items WHERE id = ?1 AND owner = ?2"
                                  " UNION SELECT i.id, i.parent FROM items i JOIN up ON i.id = up.parent"
                                  ") SELECT 1 FROM up WHERE id = ?3");
        up.bind(1, *target).bind(2, uid).bind(3, item->id);
        if (up.next())
            return reply(errorReply("A category cannot be moved into itself"));
    }
    Statement update = db.prepare("UPDATE items SET parent = ?3 WHERE id = ?1 AND owner = ?2");
    update.bind(1, item->id).bind(2, uid).bind(3, *target);
    if (!update.run() || !transaction.commit())
        return reply(errorReply(kServerError));
    // The listing is read after commit and includes private entries.
    return reply(okReply(levelListing(db, uid, *target, true, item->id).text()));
}

} // namespace

// Top-level buddies (cat = 0), each marked "$" and ordered by buddy, come first, then all of the
// owner's top-level entries, private ones included.
std::string ownTopLevelListing(Connection& db, std::string_view uid) {
    Listing buddies;
    Statement rows = db.prepare("SELECT buddy, des FROM buddies WHERE owner = ?1 AND cat = 0 ORDER BY buddy");
    rows.bind(1, uid);
    while (rows.next())
        buddies.marked('$', rows.text(0), rows.text(1));
    return buddies.text() + levelListing(db, uid, 0, true).text();
}

// Both texts are folded to one line again here. The new row's id is returned, or 0 when nothing
// came back; callers treat 0 as failure.
std::int64_t insertItem(Connection& db, std::string_view owner, std::int64_t parent, bool isCategory,
                        std::string_view name, std::string_view url, bool flag) {
    Statement insert = db.prepare("INSERT INTO items (owner, parent, is_category, name, url, flag)"
                                  " VALUES (?1, ?2, ?3, ?4, ?5, ?6) RETURNING id");
    insert.bind(1, owner)
        .bind(2, parent)
        .bind(3, static_cast<std::int64_t>(isCategory))
        .bind(4, oneLine(name))
        .bind(5, oneLine(url))
        .bind(6, static_cast<std::int64_t>(flag));
    return insert.next() ? insert.integer(0) : 0;
}

// Returns a flat list in which each entry's parent is the index of its category in the same list,
// or -1 on the top level. A category always comes before its contents, which is the order addTree
// needs.
std::vector<TreeEntry> publicTree(Connection& db, std::string_view uid) {
    struct Row {
        std::int64_t id;
        TreeEntry entry;
    };
    std::map<std::int64_t, std::vector<Row>> children;
    Statement rows = db.prepare("SELECT id, parent, is_category, name, url FROM items"
                                " WHERE owner = ?1 AND flag = 0 ORDER BY is_category DESC, id");
    rows.bind(1, uid);
    // Rows are grouped by parent id, each group keeping the query's order: categories first, then
    // by id.
    while (rows.next())
        children[rows.integer(1)].push_back(
            {rows.integer(0), {-1, rows.integer(2) != 0, rows.text(3), rows.text(4)}});
    // Depth first from the top level; private categories are not listed, so
    // nothing below them is reached.
    std::vector<TreeEntry> tree;
    // Each pending pair holds a category id to expand and the index its children record as their
    // parent; the top level is id 0 with index -1.
    std::vector<std::pair<std::int64_t, int>> pending{{0, -1}};
    while (!pending.empty()) {
        auto [id, index] = pending.back();
        pending.pop_back();
        auto found = children.find(id);
        if (found == children.end())
            continue;
        // Categories are visited after the level's entries are in place, in order.
        std::vector<std::pair<std::int64_t, int>> below;
        for (Row& row : found->second) {
            row.entry.parent = index;
            if (row.entry.isCategory)
                below.emplace_back(row.id, static_cast<int>(tree.size()));
            tree.push_back(std::move(row.entry));
        }
        // Erasing the expanded group means no group is emitted twice.
        children.erase(found);
        // Pushing in reverse makes the stack pop the level's first category first. For categories
        // A then B, all of A's subtree is emitted before B's.
        pending.insert(pending.end(), below.rbegin(), below.rend());
    }
    return tree;
}

std::optional<int> addTree(Connection& db, std::string_view uid, const std::vector<TreeEntry>& entries,
                           std::int64_t into) {
    Transaction transaction(db);
    if (!transaction.active() || !lockTree(db, uid) || !isCategoryOf(db, uid, into))
        return std::nullopt;
    std::vector<std::int64_t> ids;
    ids.reserve(entries.size());
    for (const TreeEntry& entry : entries) {
        // A parent index that is negative or not yet inserted falls back to `into`. A list from
        // publicTree therefore keeps its shape, and its top-level entries land in the target
        // category.
        std::int64_t parent = entry.parent >= 0 && entry.parent < static_cast<int>(ids.size())
                                  ? ids[static_cast<std::size_t>(entry.parent)]
                                  : into;
        std::int64_t id = insertItem(db, uid, parent, entry.isCategory, entry.name, entry.url, false);
        if (id == 0)
            return std::nullopt;
        ids.push_back(id);
    }
    // Every entry is stored as public. Any failure rolls the whole import back and gives nothing;
    // success gives the number of entries.
    if (!transaction.commit())
        return std::nullopt;
    return static_cast<int>(entries.size());
}

std::optional<SharedCategory> sharedCategory(Connection& db, std::string_view key) {
    // Only categories are found by share key, and an empty key is answered with nothing.
    Statement row = db.prepare("SELECT id, owner, name FROM items WHERE share_key = ?1 AND is_category = 1");
    row.bind(1, key);
    if (key.empty() || !row.next())
        return std::nullopt;
    SharedCategory category{row.text(2), row.text(1), {}};
    std::int64_t id = row.integer(0);
    // Only the category's own public links are collected; its subcategories and their contents are
    // not.
    Statement links = db.prepare("SELECT name, url FROM items WHERE owner = ?1 AND parent = ?2"
                                 " AND is_category = 0 AND flag = 0 ORDER BY id");
    links.bind(1, category.owner).bind(2, id);
    while (links.next())
        category.links.push_back({links.text(0), links.text(1), category.owner});
    return category;
}

std::vector<SharedLink> searchPublicLinks(Connection& db, std::string_view text, int limit) {
    std::vector<SharedLink> found;
    if (text.empty())
        return found;
    // The text's own %, _ and ! stay literal.
    std::string pattern = "%";
    for (char c : text) {
        if (c == '%' || c == '_' || c == '!')
            pattern += '!';
        pattern += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    pattern += '%';
    // Newest first, and the limit applies before the privacy check below, so fewer than `limit`
    // links may come back.
    Statement rows = db.prepare("SELECT name, url, owner, id FROM items WHERE is_category = 0 AND flag = 0"
                                " AND (lower(name) LIKE ?1 ESCAPE '!' OR lower(url) LIKE ?1 ESCAPE '!')"
                                " ORDER BY id DESC LIMIT ?2");
    rows.bind(1, pattern).bind(2, static_cast<std::int64_t>(limit));
    while (rows.next()) {
        // A public link inside a private category is dropped here, because the check walks its
        // whole category chain.
        if (!hiddenFromOthers(db, rows.text(2), rows.integer(3)))
            found.push_back({rows.text(0), rows.text(1), rows.text(2)});
    }
    return found;
}

OperationReply buddyTree(PortalContext& portal, const OperationRequest& request) {
    Connection& db = portal.database.connection();
    const std::string& owner = request.form.value("uid");
    if (!userExists(db, owner))
        return reply(errorReply(kInvalidId));
    // Private entries are left out. An account whose top level has no public entry gets
    // kNoEntries.
    Listing listing = levelListing(db, owner, 0, false);
    if (listing.empty())
        return reply(errorReply(kNoEntries));
    return reply(okReply(listing.text()));
}

OperationReply listCategory(PortalContext& portal, const OperationRequest& request) {
    Connection& db = portal.database.connection();
    const FormData& form = request.form;
    const std::string& owner = form.value("uid");
    if (!userExists(db, owner))
        return reply(errorReply(kInvalidId));
    auto id = idField(form, "cat");
    // wri=Y gives the owner's view, with private entries. Others get kNoEntries for a category
    // that is private or lies inside a private one; the top level skips that check.
    bool own = form.value("wri") == "Y";
    if (!id || !isCategoryOf(db, owner, *id) || (!own && *id != 0 && hiddenFromOthers(db, owner, *id)))
        return reply(errorReply(kNoEntries));
    Listing listing = levelListing(db, owner, *id, own);
    if (listing.empty())
        return reply(errorReply(kNoEntries));
    return reply(okReply(listing.text()));
}

OperationReply insertLink(PortalContext& portal, const OperationRequest& request) {
    return insert(portal, request, false);
}

OperationReply renameLink(PortalContext& portal, const OperationRequest& request) {
    return rename(portal, request, false, "url");
}

OperationReply unlockLink(PortalContext& portal, const OperationRequest& request) {
    return updateEntry(portal, request, false, "url", kSetFlag, "N");
}

OperationReply lockLink(PortalContext& portal, const OperationRequest& request) {
    return updateEntry(portal, request, false, "url", kSetFlag, "Y");
}

OperationReply removeLink(PortalContext& portal, const OperationRequest& request) {
    return remove(portal, request, false, "url");
}

OperationReply moveLink(PortalContext& portal, const OperationRequest& request) {
    return move(portal, request, false, "url");
}

OperationReply editLink(PortalContext& portal, const OperationRequest& request) {
    const FormData& form = request.form;
    Connection& db = portal.database.connection();
    const std::string& uid = form.value("uid");
    if (!userExists(db, uid))
        return reply(errorReply(kInvalidId));
    std::string name = oneLine(form.value("d"));
    std::string url = oneLine(form.value("url"));
    if (std::string problem = checkName(name); !problem.empty())
        return reply(errorReply(problem));
    if (std::string problem = checkUrl(url); !problem.empty())
        return reply(errorReply(problem));
    // Name and address change in one statement with no tree lock, since the entry's place stays
    // the same. A foreign or unknown id changes no row.
    auto id = idField(form, "uno");
    if (!id)
        return reply(errorReply(kNoSuchEntry));
    Statement update =
        db.prepare("UPDATE items SET name = ?3, url = ?4 WHERE id = ?1 AND owner = ?2 AND is_category = 0");
    update.bind(1, *id).bind(2, uid).bind(3, name).bind(4, url);
    if (!update.run())
        return reply(errorReply(kServerError));
    if (db.changes() == 0)
        return reply(errorReply(kNoSuchEntry));
    return reply(okReply(""));
}

OperationReply insertCategory(PortalContext& portal, const OperationRequest& request) {
    return insert(portal, request, true);
}

OperationReply renameCategory(PortalContext& portal, const OperationRequest& request) {
    return rename(portal, request, true, "cat");
}

OperationReply unlockCategory(PortalContext& portal, const OperationRequest& request) {
    return updateEntry(portal, request, true, "cat", kSetFlag, "N");
}

OperationReply lockCategory(PortalContext& portal, const OperationRequest& request) {
    return updateEntry(portal, request, true, "cat", kSetFlag, "Y");
}

OperationReply removeCategory(PortalContext& portal, const OperationRequest& request) {
    return remove(portal, request, true, "cat");
}

OperationReply moveCategory(PortalContext& portal, const OperationRequest& request) {
    return move(portal, request, true, "cat");
}

OperationReply shareCategory(PortalContext& portal, const OperationRequest& request) {
    Connection& db = portal.database.connection();
    const std::string& uid = request.form.value("uid");
    if (!userExists(db, uid))
        return reply(errorReply(kInvalidId));
    auto id = idField(request.form, "cat");
    auto item = id ? findItem(db, uid, *id) : std::nullopt;
    if (!item || !item->isCategory)
        return reply(errorReply(kNoSuchEntry));
    Statement update =
        db.prepare("UPDATE items SET share_key = coalesce(share_key, ?3) WHERE id = ?1 AND owner = ?2");
    update.bind(1, item->id).bind(2, uid).bind(3, randomText(16, "abcdefghijklmnopqrstuvwxyz0123456789"));
    if (!update.run())
        return reply(errorReply(kServerError));
    // The key is read back because the update may have kept an earlier one.
    Statement row = db.prepare("SELECT name, share_key FROM items WHERE id = ?1");
    row.bind(1, item->id);
    if (!row.next())
        return reply(errorReply(kServerError));
    std::string address = portal.baseAddress + std::string(kBasePath) + "share.htm?k=" + row.text(1);
    return reply(okReply("The category " + oneLine(row.text(0)) + " is shared at\n" + address + "\n"));
}

} // namespace tolva::server
