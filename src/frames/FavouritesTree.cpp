/*
 * Mirrors the portal's favourites in a skin tree control and keeps the two in step with one portal
 * request at a time. Each item's data is a key into m_nodes, which holds the entry's kind, portal
 * id, name, address, flag and whether its content was read. Categories and buddies carry a
 * placeholder child until they are expanded. An edit changes the tree at once, marks the item
 * pending and queues a Request. onMessage takes each reply and calls handleReply, or rollBack on
 * failure, then starts the next. populateFromAccount rebuilds from the account's stored listing,
 * and the favourites menu is numbered by walking the tree in order.
 */
#include "frames/FavouritesTree.h"

#include "ids/LanguageResources.h"
#include "ids/MenuCommands.h"
#include "ids/Messages.h"
#include "portal/CurrentAccount.h"

#include <algorithm>
#include <charconv>

namespace tolva {

namespace {

using platform::kNoTreeItem;
using platform::TreeItem;
namespace request = favourites_request;

// The placeholder child an unopened category or buddy carries, shown while it loads.
constexpr std::string_view kPlaceholderText = "\xe2\x80\xa6";

// Reads the reply's first line as a whole integer: "42" gives 42, while "42x", an empty line or a
// body with no lines gives nothing.
std::optional<int> firstLineNumber(std::string_view body) {
    std::vector<std::string_view> lines = listingLines(body);
    if (lines.empty())
        return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(lines[0].data(), lines[0].data() + lines[0].size(), value);
    if (ec != std::errc() || end != lines[0].data() + lines[0].size())
        return std::nullopt;
    return value;
}

// At most kMaxLabel characters (not bytes: a label is UTF-8), whatever the view let through.
std::string cutLabel(std::string_view text) {
    // Counts lead bytes, since bytes of the form 10xxxxxx continue a character. For example, with
    // kMaxLabel 2, "aéb" (bytes a, C3, A9, b) counts a as 0, C3 as 1 and skips A9; at b the count
    // is 2, so "aé" is kept.
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && characters++ == FavouritesTree::kMaxLabel)
            return std::string(text.substr(0, i));
    }
    return std::string(text);
}

} // namespace

// Picture numbers of the skin's favourites image list (700):
//   0 category   1 category, open   2 link   3 root / link kept private
//   4 buddy      5 buddy, open      6 private category   7 private category, open
int FavouritesTree::imageOf(NodeKind kind, bool flag, bool open) {
    // The root ignores both flags, a buddy ignores flag, and a link ignores open.
    switch (kind) {
    case NodeKind::Root:
        return 3;
    case NodeKind::Category:
        return flag ? (open ? 7 : 6) : (open ? 1 : 0);
    case NodeKind::Link:
        return flag ? 3 : 2;
    case NodeKind::Buddy:
        return open ? 5 : 4;
    }
    // Not reached for the four kinds; it keeps every path returning.
    return 0;
}

FavouritesTree::FavouritesTree(Services services)
    : m_services(std::move(services)), m_self(m_services.loop.attach(*this)),
      m_sink(m_services.loop, m_services.messageBox, m_services.language), m_request(m_services.portal) {
    // The sink reports to this tree's receiver, where onMessage picks up kPortalReplyMessage.
    m_sink.setWindow(m_self);
    // "no entries found" is the portal's word for an empty category: the user reads the
    // language's own, and a refresh of an empty category says nothing at all.
    m_sink.setErrorText([this](std::string text) {
        // Any other error text passes through unchanged.
        if (!sameWithoutCase(text, "no entries found"))
            return text;
        if (m_running && m_running->kind == Kind::RefreshCategory)
            return std::string();
        return m_services.language.string(language_string::kCategoryEmpty);
    });
    m_request.SetSink(&m_sink);
    // From here on, the tree control calls loadChildren, labelEdited, move and the other handlers
    // on this object.
    m_services.tree.setHandler(this);
}

FavouritesTree::~FavouritesTree() {
    // The sink, the handler and the receiver are all unhooked, so no reply or tree event reaches a
    // destroyed tree.
    m_request.SetSink(nullptr);
    m_services.tree.setHandler(nullptr);
    m_services.loop.detach(m_self);
}

std::string FavouritesTree::uid() const {
    return m_services.account.get().userId;
}

void FavouritesTree::notice(const std::string& text, int captionId) {
    m_services.messageBox.show(m_services.owner ? m_services.owner() : platform::kNoWindow, text,
                               m_services.language.string(captionId), platform::MessageBoxButtons::Ok,
                               platform::MessageBoxIcon::Information);
}

// --- Nodes -----------------------------------------------------------------------------------

FavouritesTree::Node* FavouritesTree::nodeOf(TreeItem item) {
    // Null when the item's data is not a key in m_nodes; callers treat that as an item without an
    // entry, such as the root.
    auto found = m_nodes.find(m_services.tree.data(item));
    return found == m_nodes.end() ? nullptr : &found->second;
}

const FavouritesTree::Node* FavouritesTree::nodeOf(TreeItem item) const {
    auto found = m_nodes.find(m_services.tree.data(item));
    return found == m_nodes.end() ? nullptr : &found->second;
}

TreeItem FavouritesTree::insertNode(TreeItem parent, Node node) {
    // Keys only grow and are not reset by populateFromAccount, so a key is never used twice.
    const std::int64_t key = m_nextKey++;
    const std::string& text = node.name;
    TreeItem item = m_services.tree.insert(parent, text, key, imageOf(node.kind, node.flag, false),
                                           imageOf(node.kind, node.flag, true));
    // A failed insert leaves m_nodes unchanged.
    if (item == kNoTreeItem)
        return item;
    // Categories and buddies can be opened: their content is read when they first are.
    if (node.kind == NodeKind::Category || node.kind == NodeKind::Buddy) {
        // A node already loaded, such as a new category made here, gets no placeholder, so
        // expanding it reads nothing.
        if (!node.loaded)
            m_services.tree.insert(item, kPlaceholderText, platform::kPlaceholderItemData, -1, -1);
    }
    node.item = item;
    m_nodes.emplace(key, std::move(node));
    return item;
}

void FavouritesTree::populate(TreeItem parent, std::string_view listing) {
    // Children are inserted in the order the listing gives them.
    for (FavouriteRecord& record : parseFavouritesListing(listing)) {
        Node node;
        switch (record.kind) {
        case FavouriteRecord::Kind::Buddy:
            node.kind = NodeKind::Buddy;
            node.buddyId = std::move(record.buddyId);
            break;
        case FavouriteRecord::Kind::Category:
            node.kind = NodeKind::Category;
            break;
        case FavouriteRecord::Kind::Link:
            node.kind = NodeKind::Link;
            node.address = std::move(record.address);
            // A link has no content to read, so it starts loaded.
            node.loaded = true;
            break;
        }
        node.id = record.id;
        node.name = std::move(record.name);
        node.flag = record.flag;
        insertNode(parent, std::move(node));
    }
    // Marks the parent as read; the root has no node, so nothing is marked for it.
    if (Node* node = nodeOf(parent))
        node->loaded = true;
}

// Keeps the entries whose own request is still to come: a listing read before that request
// cannot hold them yet.
void FavouritesTree::clearChildren(TreeItem item) {
    // For example, a link just added to a category stays when an earlier load of that category
    // answers now, because its AddEntry is still in m_waiting.
    for (TreeItem child : m_services.tree.children(item)) {
        const bool waiting = std::any_of(m_waiting.begin(), m_waiting.end(),
                                         [child](const Request& r) { return r.item == child; });
        if (!waiting)
            removeItem(child);
    }
}

void FavouritesTree::removeItem(TreeItem item) {
    // Children go first, so each descendant's node leaves m_nodes before its item does.
    for (TreeItem child : m_services.tree.children(item))
        removeItem(child);
    m_nodes.erase(m_services.tree.data(item));
    m_services.tree.remove(item);
}

void FavouritesTree::refreshImages(TreeItem item) {
    if (const Node* node = nodeOf(item))
        m_services.tree.setImages(item, imageOf(node->kind, node->flag, false),
                                  imageOf(node->kind, node->flag, true));
}

TreeItem FavouritesTree::topLevelOf(TreeItem item) const {
    // Climbs until the parent is the root or there is none, giving the ancestor directly under the
    // root, or the item itself at the top level.
    TreeItem top = item;
    for (TreeItem up = m_services.tree.parent(top); up != kNoTreeItem && up != m_root;
         up = m_services.tree.parent(up))
        top = up;
    return top;
}

bool FavouritesTree::inOwnTree(TreeItem item) const {
    if (item == m_root)
        return true;
    // An item is in the own tree when its top-level ancestor is not a buddy; a top item without a
    // node does not count.
    const Node* top = nodeOf(topLevelOf(item));
    return top && top->kind != NodeKind::Buddy;
}

favourites_request::TreeOwner FavouritesTree::ownerOf(TreeItem item) const {
    const Node* top = nodeOf(topLevelOf(item));
    // Under a buddy, requests name that buddy as owner with false in the last field; everywhere
    // else they name the user twice, with true.
    if (top && top->kind == NodeKind::Buddy)
        return {top->buddyId, uid(), false};
    return {uid(), uid(), true};
}

int FavouritesTree::categoryId(TreeItem item) const {
    const Node* node = nodeOf(item);
    // The root, links, buddies and items without a node all give 0, the top level's id.
    return node && node->kind == NodeKind::Category ? node->id : 0;
}

// The category a new entry goes to for the item chosen: the category itself, a link's
// category, or the top level.
TreeItem FavouritesTree::categoryFor(TreeItem item) const {
    const Node* node = nodeOf(item);
    // An item in a buddy's tree, or one without a node, sends new entries to the own top level.
    if (!node || !inOwnTree(item))
        return m_root;
    if (node->kind == NodeKind::Category)
        return item;
    if (node->kind == NodeKind::Link) {
        TreeItem up = m_services.tree.parent(item);
        return up == kNoTreeItem ? m_root : up;
    }
    return m_root;
}

void FavouritesTree::populateFromAccount() {
    // Queued requests point at items that are about to go, so they are dropped; a running request
    // is left to finish.
    m_waiting.clear();
    if (m_root != kNoTreeItem)
        removeItem(m_root);
    // Removing the root erased its descendants' nodes; clear() drops any nodes left outside it.
    m_nodes.clear();
    m_root = m_services.tree.insert(kNoTreeItem, m_services.language.string(language_string::kFavouritesRoot),
                                    platform::kRootItemData, imageOf(NodeKind::Root, false, false),
                                    imageOf(NodeKind::Root, false, true));
    // The account's data already holds the top-level listing, so no request is needed to show it.
    populate(m_root, m_services.account.get().data);
    m_services.tree.expand(m_root);
}

// --- Requests --------------------------------------------------------------------------------

void FavouritesTree::send(Request request) {
    // Requests run strictly in the order they are sent.
    m_waiting.push_back(std::move(request));
    startNext();
}

void FavouritesTree::startNext() {
    // Right after a reply the request's worker may not have ended yet: the next edit waits for
    // it rather than stay queued with nothing to start it.
    if (m_running || m_waiting.empty() || m_request.Busy())
        return;
    m_running = std::move(m_waiting.front());
    m_waiting.pop_front();
    // The reply comes back as kPortalReplyMessage to this receiver.
    m_request.Start(m_services.servletPath, "GET", m_running->form, kPortalReplyMessage, true);
}

void FavouritesTree::onMessage(platform::Message& message) {
    switch (message.id) {
    // Posted by openBuddyWindow, so it runs after the context menu has returned.
    case kOpenBuddyWindow:
        if (m_services.buddyWindow)
            m_services.buddyWindow(static_cast<int>(message.wparam), m_self);
        return;
    case kRemoveBuddyNodes:
        // A null payload removes every buddy node.
        removeBuddyNodes(message.payloadAs<std::string>());
        return;
    case kInsertBuddyNode:
        if (const BuddyEntry* buddy = message.payloadAs<BuddyEntry>())
            insertBuddyNode(*buddy);
        return;
    case kUpdateBuddyNode:
        if (const BuddyEntry* buddy = message.payloadAs<BuddyEntry>())
            updateBuddyNode(*buddy);
        return;
    default:
        break;
    }
    // A reply is matched to m_running, so one that arrives with nothing running is dropped.
    if (message.id != kPortalReplyMessage || !m_running)
        return;
    // Moved out before handling, so clearChildren looks only at m_waiting and startNext can run
    // the next request.
    Request done = std::move(*m_running);
    m_running.reset();
    if (m_request.Failed())
        rollBack(done);
    else
        handleReply(done);
    // Runs after both paths, so a failure does not stall the queue.
    startNext();
}

void FavouritesTree::handleReply(const Request& done) {
    TreeItem item = done.item;
    Node* node = nodeOf(item);
    switch (done.kind) {
    case Kind::LoadCategory:
    case Kind::RefreshCategory:
    case Kind::LoadBuddy:
        // The item went away while it loaded. The root has no node but is still filled.
        if (item != m_root && !node)
            return;
        clearChildren(item);
        // A buddy node keeps the buddy's listing in its address.
        if (done.kind == Kind::LoadBuddy)
            node->address = std::string(m_request.SecondSection());
        populate(item, m_request.SecondSection());
        m_services.tree.expand(item);
        return;
    case Kind::AddEntry:
        if (!node)
            return;
        // Only an entry still at -1 takes an id from the reply, so a second AddEntry for the same
        // item leaves the first id.
        if (node->id == -1) {
            if (std::optional<int> id = firstLineNumber(m_request.Body()))
                node->id = *id;
        }
        // The name is taken from the label shown, which was set to the name sent.
        node->name = m_services.tree.text(item);
        m_services.tree.setPending(item, false);
        return;
    case Kind::Rename:
        if (!node)
            return;
        // The typed name becomes the stored one; until now rollBack could restore the old one.
        node->name = done.typed;
        m_services.tree.setPending(item, false);
        return;
    case Kind::Move: {
        if (!node)
            return;
        // move() re-inserted the item under the target, so its parent is the target.
        TreeItem target = m_services.tree.parent(item);
        Node* category = nodeOf(target);
        // A category never opened before shows what the portal holds in it now.
        if (category && !category->loaded) {
            // The moved item is no longer waiting, so it is removed here and comes back from the
            // listing with the portal's data.
            clearChildren(target);
            populate(target, m_request.SecondSection());
            m_services.tree.expand(target);
            return;
        }
        m_services.tree.setPending(item, false);
        return;
    }
    case Kind::ToggleFlag:
        if (!node)
            return;
        m_services.tree.setPending(item, false);
        // node->flag already holds the new value, set by toggleFlag before sending.
        notice(m_services.language.string(node->flag ? language_string::kFlagNowSet
                                                     : language_string::kFlagNowClear),
               language_string::kConfirmCaption);
        return;
    case Kind::AddPage: {
        if (!node)
            return;
        // The first line of the reply is the new link's portal id.
        if (std::optional<int> id = firstLineNumber(m_request.Body()))
            node->id = *id;
        m_services.tree.setPending(item, false);
        // Copied first: refilling an unopened category removes this item and its node.
        const std::string name = node->name;
        TreeItem category = m_services.tree.parent(item);
        if (Node* into = nodeOf(category); into && !into->loaded) {
            clearChildren(category);
            populate(category, m_request.SecondSection());
            m_services.tree.expand(category);
        }
        notice(name + " " + m_services.language.string(language_string::kAddedToFavourites),
               language_string::kNoticeCaption);
        return;
    }
    case Kind::Delete:
        if (node)
            removeItem(item);
        return;
    case Kind::ReloadTree: {
        AccountState state = m_services.account.get();
        // The reply's listing replaces the account's stored data, and the tree is rebuilt from it.
        state.data = std::string(m_request.SecondSection());
        m_services.account.set(std::move(state));
        populateFromAccount();
        return;
    }
    case Kind::SendToBuddy:
        if (node)
            notice(node->name + " " + m_services.language.string(language_string::kSentToBuddy),
                   language_string::kNoticeCaption);
        return;
    case Kind::Share: {
        std::string text;
        // The reply's lines are joined with single spaces into one text.
        for (std::string_view line : listingLines(m_request.Body())) {
            if (!text.empty())
                text += ' ';
            text += line;
        }
        if (m_services.showShare)
            m_services.showShare(text);
        return;
    }
    }
}

// The portal refused (its reason has been shown): the tree goes back to what it holds.
void FavouritesTree::rollBack(const Request& done) {
    TreeItem item = done.item;
    Node* node = nodeOf(item);
    switch (done.kind) {
    case Kind::LoadCategory:
    case Kind::LoadBuddy:
    case Kind::RefreshCategory:
        // An empty or unreadable category shows empty; it is read again when refreshed.
        if (item == m_root || node) {
            clearChildren(item);
            if (node)
                node->loaded = true;
        }
        return;
    case Kind::AddEntry:
    case Kind::AddPage:
        // An entry the portal never made (id -1) is removed; a known entry gets its stored name
        // back.
        if (node && node->id == -1)
            removeItem(item);
        else if (node) {
            m_services.tree.setText(item, node->name);
            m_services.tree.setPending(item, false);
        }
        return;
    case Kind::Rename:
        if (node) {
            m_services.tree.setText(item, node->name);
            m_services.tree.setPending(item, false);
        }
        return;
    case Kind::Move: {
        if (!node || done.oldParent == kNoTreeItem)
            return;
        // Put back under its old parent as a copy. It is unloaded, so a moved category reads its
        // content again when opened.
        Node copy = *node;
        removeItem(item);
        copy.loaded = false;
        insertNode(done.oldParent, std::move(copy));
        return;
    }
    case Kind::ToggleFlag:
        if (node) {
            // toggleFlag flipped it before sending; flipping back restores the shown picture.
            node->flag = !node->flag;
            refreshImages(item);
            m_services.tree.setPending(item, false);
        }
        return;
    case Kind::Delete:
        if (node)
            m_services.tree.setPending(item, false);
        return;
    // None of these changed the tree before the reply, so there is nothing to undo.
    case Kind::ReloadTree:
    case Kind::Share:
    case Kind::SendToBuddy:
        return;
    }
}

// --- What the tree asks ----------------------------------------------------------------------

void FavouritesTree::loadChildren(TreeItem item) {
    Node* node = nodeOf(item);
    if (!node || node->loaded)
        return;
    // Marked at once: a second expansion while the first request runs asks nothing more.
    node->loaded = true;
    if (node->kind == NodeKind::Buddy) {
        send({Kind::LoadBuddy, item, request::buddyTree(node->buddyId, uid())});
        return;
    }
    // A new category the portal does not know yet (negative id) has nothing to read.
    if (node->id < 0)
        return;
    send({Kind::LoadCategory, item, request::loadCategory(ownerOf(item), node->id)});
}

void FavouritesTree::expanded(TreeItem item, bool) {
    // Both pictures are set from the node, so whether it opened or closed is not needed.
    refreshImages(item);
}

bool FavouritesTree::mayEditLabel(TreeItem item) {
    const Node* node = nodeOf(item);
    // Buddies, and anything inside a buddy's tree, keep their labels; the root has no node and
    // cannot be renamed.
    return node && node->kind != NodeKind::Buddy && inOwnTree(item);
}

void FavouritesTree::labelEdited(TreeItem item, const std::string& text) {
    Node* node = nodeOf(item);
    if (!node)
        return;
    // Cut before comparing, so a long label that equals the stored name once cut changes nothing.
    std::string name = cutLabel(text);
    if (name.empty() || name == node->name) {
        labelEditCancelled(item);
        return;
    }
    m_services.tree.setText(item, name);
    m_services.tree.setPending(item, true);
    const bool category = node->kind == NodeKind::Category;
    // An entry still at id -1 is created on the portal under its first name; a known entry is
    // renamed.
    if (node->id == -1) {
        TreeItem parent = m_services.tree.parent(item);
        send({Kind::AddEntry, item,
              request::addEntry(category, uid(), name, node->flag, categoryId(parent), node->address), name});
        return;
    }
    send({Kind::Rename, item, request::renameEntry(category, uid(), name, node->id), name});
}

void FavouritesTree::labelEditCancelled(TreeItem item) {
    Node* node = nodeOf(item);
    if (!node)
        return;
    // A new entry that was never named is not made.
    if (node->id == -1 && node->name.empty()) {
        removeItem(item);
        return;
    }
    // Restores the label to the stored name.
    m_services.tree.setText(item, node->name);
}

bool FavouritesTree::mayDrag(TreeItem item) {
    const Node* node = nodeOf(item);
    // Only entries the portal knows (id above 0) can be dragged, since the move request names
    // their id.
    return node && node->kind != NodeKind::Buddy && node->id > 0 && inOwnTree(item);
}

// Categories of the own tree take entries; a buddy takes links, which are sent to that buddy.
bool FavouritesTree::mayDropOn(TreeItem item) {
    if (item == m_root)
        return true;
    const Node* node = nodeOf(item);
    // Only buddies directly under the root take drops.
    if (node && node->kind == NodeKind::Buddy)
        return m_services.tree.parent(item) == m_root;
    return node && node->kind == NodeKind::Category && node->id > 0 && inOwnTree(item);
}

void FavouritesTree::move(TreeItem dragged, TreeItem target) {
    Node* node = nodeOf(dragged);
    if (!node || !mayDrag(dragged) || !mayDropOn(target))
        return;
    // A link dropped on a buddy is sent to that buddy and the tree does not change; a category
    // dropped there does nothing.
    if (const Node* buddy = nodeOf(target); buddy && buddy->kind == NodeKind::Buddy) {
        if (node->kind == NodeKind::Link)
            send({Kind::SendToBuddy, dragged,
                  request::sendToBuddy(uid(), node->name, node->address, buddy->buddyId)});
        return;
    }
    TreeItem from = m_services.tree.parent(dragged);
    const bool category = node->kind == NodeKind::Category;
    // Built before removal, while the node and the old parent's category id can still be read.
    std::string form = request::moveEntry(category, uid(), categoryId(target), node->id, categoryId(from));
    // Shown at its new place at once, marked until the portal agrees.
    Node copy = *node;
    // A moved category is unloaded so its content is read again at its new place; its children
    // leave with it.
    if (category)
        copy.loaded = false;
    removeItem(dragged);
    TreeItem moved = insertNode(target, std::move(copy));
    m_services.tree.setPending(moved, true);
    // An unopened category is filled from the reply (opening it now would read it twice).
    if (const Node* into = nodeOf(target); !into || into->loaded)
        m_services.tree.expand(target);
    // The old parent travels with the request so rollBack can put the entry back.
    send({Kind::Move, moved, std::move(form), {}, from});
}

void FavouritesTree::activated(TreeItem item) {
    const Node* node = nodeOf(item);
    if (node && node->kind == NodeKind::Link) {
        if (m_services.openAddress)
            m_services.openAddress(node->address);
        return;
    }
    // Only an item with no children at all gets the notice; an unopened category still holds its
    // placeholder.
    if (m_services.tree.children(item).empty() && item != m_root)
        notice(m_services.language.string(language_string::kNothingToOpen), language_string::kConfirmCaption);
}

void FavouritesTree::contextMenu(TreeItem, Point screen) {
    if (!m_services.contextMenu)
        return;
    // The chosen command acts on the selected item through command(), not on the item that was
    // right-clicked.
    if (std::optional<uint32_t> chosen = m_services.contextMenu(screen))
        command(*chosen);
}

void FavouritesTree::deletePressed(TreeItem item) {
    deleteItem(item);
}

void FavouritesTree::externalDrop(TreeItem target, const std::string& address, const std::string& title) {
    TreeItem category = categoryFor(target);
    // An empty title uses the address as the name; otherwise the title is cut to a label.
    newEntry(false, category, title.empty() ? address : cutLabel(title), address);
}

// --- Commands --------------------------------------------------------------------------------

void FavouritesTree::newEntry(bool category, TreeItem under, const std::string& name,
                              const std::string& address) {
    // No parent given means the top level.
    if (under == kNoTreeItem)
        under = m_root;
    Node node;
    node.kind = category ? NodeKind::Category : NodeKind::Link;
    // Loaded from the start: a new entry has nothing to read, so it gets no placeholder.
    node.loaded = true;
    node.address = address;
    TreeItem item = insertNode(under, std::move(node));
    m_services.tree.expand(under);
    // A category, or a link without a name, is named by the user. labelEdited then sends AddEntry,
    // and labelEditCancelled removes it if it stays unnamed.
    if (category || name.empty()) {
        m_services.tree.select(item);
        m_services.tree.editLabel(item);
        return;
    }
    m_services.tree.setText(item, name);
    m_services.tree.setPending(item, true);
    // The request names the category of the parent the link was put under.
    send({Kind::AddEntry, item, request::addEntry(false, uid(), name, false, categoryId(under), address),
          name});
}

void FavouritesTree::addPage(const std::string& address, const std::string& title) {
    // Builds the tree when no open() has done so yet.
    if (m_root == kNoTreeItem)
        populateFromAccount();
    // The selection decides the category, as for new entries from the context menu.
    TreeItem under = categoryFor(m_services.tree.selected());
    Node node;
    node.kind = NodeKind::Link;
    node.loaded = true;
    node.name = title.empty() ? address : title;
    node.address = address;
    // Built before insertNode moves the node away.
    const std::string form = request::addPage(uid(), node.name, address, false, categoryId(under));
    TreeItem item = insertNode(under, std::move(node));
    m_services.tree.setPending(item, true);
    // An unopened category is filled from the reply (opening it now would read it twice).
    if (const Node* category = nodeOf(under); !category || category->loaded) {
        m_services.tree.expand(under);
        m_services.tree.select(item);
    }
    send({Kind::AddPage, item, form});
}

void FavouritesTree::deleteItem(TreeItem item) {
    Node* node = nodeOf(item);
    // Buddies can always be deleted. Other entries can be deleted only in the own tree and once
    // the portal knows them. The root has no node.
    if (!node || (node->kind != NodeKind::Buddy && (!inOwnTree(item) || node->id == -1)))
        return;
    auto answer =
        m_services.messageBox.show(m_services.owner ? m_services.owner() : platform::kNoWindow,
                                   m_services.language.string(language_string::kConfirmDelete),
                                   m_services.language.string(language_string::kConfirmCaption),
                                   platform::MessageBoxButtons::YesNo, platform::MessageBoxIcon::Question);
    if (answer != platform::MessageBoxResult::Yes)
        return;
    // Looked up again, since the tree may have changed while the box was open.
    node = nodeOf(item);
    if (!node)
        return;
    std::string form;
    switch (node->kind) {
    case NodeKind::Category:
        form = request::removeCategory(uid(), node->id);
        break;
    case NodeKind::Link:
        form = request::removeLink(uid(), node->id, categoryId(m_services.tree.parent(item)));
        break;
    case NodeKind::Buddy:
        form = request::removeBuddyNode(uid(), node->buddyId);
        break;
    case NodeKind::Root:
        return;
    }
    // The item stays, marked, until the reply removes it or rollBack clears the mark.
    m_services.tree.setPending(item, true);
    send({Kind::Delete, item, std::move(form)});
}

void FavouritesTree::toggleFlag(TreeItem item) {
    Node* node = nodeOf(item);
    if (!node || node->kind == NodeKind::Buddy || node->id < 0 || !inOwnTree(item))
        return;
    // The request carries the flag as it was before it is flipped here.
    std::string form = request::toggleFlag(node->kind == NodeKind::Category, uid(), node->id, node->flag);
    node->flag = !node->flag;
    refreshImages(item);
    m_services.tree.setPending(item, true);
    send({Kind::ToggleFlag, item, std::move(form)});
}

void FavouritesTree::reload() {
    AccountState state = m_services.account.get();
    // When not signed in, nothing is sent and the tree stays as it is.
    if (!state.signedIn)
        return;
    send({Kind::ReloadTree, m_root, request::reloadTree(state.userId, state.password)});
}

void FavouritesTree::command(uint32_t id) {
    // Every command acts on the selected item; with no selection, node is null.
    TreeItem item = m_services.tree.selected();
    const Node* node = nodeOf(item);
    switch (id) {
    case kFavouritesOpenItem:
        activated(item);
        return;
    case kFavouritesNewCategoryItem:
        newEntry(true, categoryFor(item), {}, {});
        return;
    case kFavouritesNewLinkItem:
        addLinkWithDialog(categoryFor(item));
        return;
    case kFavouritesAddBuddyItem:
        addBuddyWithDialog();
        return;
    case kFavouritesBuddiesItem:
        openBuddyWindow(item);
        return;
    case kFavouritesEditLinkItem:
        editLinkWithDialog(item);
        return;
    case kFavouritesRenameItem:
        if (mayEditLabel(item))
            m_services.tree.editLabel(item);
        return;
    case kFavouritesDeleteItem:
        deleteItem(item);
        return;
    case kFavouritesFlagItem:
        toggleFlag(item);
        return;
    case kFavouritesShareItem:
        if (node && node->kind == NodeKind::Category && node->id > 0 && inOwnTree(item))
            send({Kind::Share, item, request::shareCategory(uid(), node->id)});
        return;
    case kFavouritesRefreshItem:
        // The root, or an item without a node, reloads the whole tree.
        if (item == m_root || !node) {
            reload();
        } else if (node->kind == NodeKind::Category && node->id > 0) {
            node = nullptr;
            send({Kind::RefreshCategory, item, request::refreshCategory(ownerOf(item), categoryId(item))});
        }
        return;
    default:
        return;
    }
}

void FavouritesTree::addLinkWithDialog(TreeItem category) {
    if (!m_services.newLink || category == kNoTreeItem)
        return;
    const Node* into = nodeOf(category);
    // The root has no node, so the dialog gets -1 for it.
    std::optional<AddedLink> added = m_services.newLink(into ? into->id : -1);
    if (!added)
        return;
    // Looked up again after the dialog, since the tree may have changed.
    into = nodeOf(category);
    // An unopened category shows the new link when it is read.
    if (category != m_root && (!into || !into->loaded))
        return;
    Node node;
    node.kind = NodeKind::Link;
    node.id = added->id;
    node.name = added->name;
    node.address = added->address;
    node.loaded = true;
    TreeItem item = insertNode(category, std::move(node));
    m_services.tree.expand(category);
    m_services.tree.select(item);
}

void FavouritesTree::addBuddyWithDialog() {
    if (!m_services.newBuddy || m_root == kNoTreeItem)
        return;
    // The dialog's buddy test comes from the pane's callback, not from here.
    std::optional<BuddyEntry> buddy = m_services.newBuddy();
    if (!buddy)
        return;
    Node node;
    node.kind = NodeKind::Buddy;
    node.buddyId = buddy->id;
    node.name = buddy->description;
    insertNode(m_root, std::move(node));
}

TreeItem FavouritesTree::buddyNode(const std::string& id) const {
    if (m_root == kNoTreeItem)
        return kNoTreeItem;
    for (TreeItem child : m_services.tree.children(m_root)) {
        const Node* node = nodeOf(child);
        // Ids compare without case, so a buddy matches its node whatever case the id comes in.
        if (node && node->kind == NodeKind::Buddy && sameWithoutCase(node->buddyId, id))
            return child;
    }
    return kNoTreeItem;
}

bool FavouritesTree::hasBuddy(const std::string& id) const {
    return buddyNode(id) != kNoTreeItem;
}

// The buddy window opens on the chosen category of the own tree (the people it is shared with),
// or on the plain buddy lists. It is opened through the tree's own message queue so that the
// context menu has closed before the window runs.
void FavouritesTree::openBuddyWindow(TreeItem item) {
    const Node* node = nodeOf(item);
    // Any item other than an own portal category opens the plain lists.
    int scope = request::kPlainBuddyScope;
    if (node && node->kind == NodeKind::Category && node->id > 0 && inOwnTree(item))
        scope = node->id;
    platform::Message open;
    open.id = kOpenBuddyWindow;
    // wparam carries the scope; onMessage casts it back to int.
    open.wparam = static_cast<uint64_t>(scope);
    m_services.loop.post(m_self, std::move(open));
}

void FavouritesTree::removeBuddyNodes(const std::string* id) {
    if (m_root == kNoTreeItem)
        return;
    for (TreeItem child : m_services.tree.children(m_root)) {
        const Node* node = nodeOf(child);
        // A null id matches every buddy node.
        if (node && node->kind == NodeKind::Buddy && (!id || sameWithoutCase(node->buddyId, *id)))
            removeItem(child);
    }
}

void FavouritesTree::insertBuddyNode(const BuddyEntry& buddy) {
    // An empty id names no buddy and is skipped.
    if (m_root == kNoTreeItem || buddy.id.empty())
        return;
    // A buddy named again (the portal replaces the entry) keeps its one node.
    if (hasBuddy(buddy.id)) {
        updateBuddyNode(buddy);
        return;
    }
    Node node;
    node.kind = NodeKind::Buddy;
    node.buddyId = buddy.id;
    // The description is the label, or the id when the description is empty.
    node.name = buddy.description.empty() ? buddy.id : buddy.description;
    insertNode(m_root, std::move(node));
}

void FavouritesTree::updateBuddyNode(const BuddyEntry& buddy) {
    TreeItem item = buddyNode(buddy.id);
    Node* node = nodeOf(item);
    if (!node)
        return;
    node->name = buddy.description.empty() ? buddy.id : buddy.description;
    m_services.tree.setText(item, node->name);
}

void FavouritesTree::editLinkWithDialog(TreeItem item) {
    const Node* node = nodeOf(item);
    if (!m_services.editLink || !node || node->kind != NodeKind::Link || node->id <= 0 || !inOwnTree(item))
        return;
    std::optional<AddedLink> changed = m_services.editLink(AddedLink{node->id, node->name, node->address});
    // The tree may have been rebuilt while the dialog ran (a sign-in elsewhere).
    Node* edited = nodeOf(item);
    // Applied only if an entry is still there with the id the dialog returned.
    if (!changed || !edited || edited->id != changed->id)
        return;
    edited->name = changed->name;
    edited->address = changed->address;
    m_services.tree.setText(item, edited->name);
}

// --- The favourites menu ---------------------------------------------------------------------

void FavouritesTree::addMenuEntries(TreeItem parent, std::vector<platform::MenuEntry>& out,
                                    uint32_t& next) const {
    for (TreeItem child : m_services.tree.children(parent)) {
        const Node* node = nodeOf(child);
        if (!node)
            continue;
        if (node->kind == NodeKind::Link) {
            // The first link past kLastFavouriteItem ends this level's walk. Later links anywhere
            // meet the same check, so they are left out.
            if (next > kLastFavouriteItem)
                return;
            platform::MenuEntry entry;
            entry.text = node->name;
            entry.id = next++;
            out.push_back(std::move(entry));
        } else if (node->kind == NodeKind::Category) {
            platform::MenuEntry popup;
            popup.text = node->name;
            popup.popup = true;
            addMenuEntries(child, popup.children, next);
            // A category with no links below it, such as one still holding only its placeholder,
            // is left out of the menu.
            if (!popup.children.empty())
                out.push_back(std::move(popup));
        }
    }
}

std::vector<platform::MenuEntry> FavouritesTree::favouritesMenu() const {
    std::vector<platform::MenuEntry> entries;
    // Numbers are handed out from kFirstFavouriteItem in tree order.
    uint32_t next = kFirstFavouriteItem;
    if (m_root != kNoTreeItem)
        addMenuEntries(m_root, entries, next);
    return entries;
}

std::optional<std::string> FavouritesTree::favouritesMenuAddress(uint32_t id) const {
    // Ids outside the favourites range, or a tree not built yet, give nothing.
    if (id < kFirstFavouriteItem || id > kLastFavouriteItem || m_root == kNoTreeItem)
        return std::nullopt;
    // The menu is numbered in the tree's order: walk it the same way.
    uint32_t next = kFirstFavouriteItem;
    std::optional<std::string> found;
    // Counts links in the same order addMenuEntries numbers them, so id kFirstFavouriteItem + n
    // finds the link at position n. Empty categories count nothing in either walk.
    std::function<void(TreeItem)> walk = [&](TreeItem parent) {
        for (TreeItem child : m_services.tree.children(parent)) {
            // Stops the rest of the walk once the address is found.
            if (found)
                return;
            const Node* node = nodeOf(child);
            if (!node)
                continue;
            if (node->kind == NodeKind::Link) {
                if (next++ == id)
                    found = node->address;
            } else if (node->kind == NodeKind::Category) {
                walk(child);
            }
        }
    };
    walk(m_root);
    return found;
}

std::optional<int> FavouritesTree::selectedCategoryId() const {
    const TreeItem selected = m_services.tree.selected();
    // A selection in a buddy's tree has no own category to import into. No selection, or the root,
    // falls to the top level.
    if (selected != kNoTreeItem && selected != m_root && !inOwnTree(selected))
        return std::nullopt;
    const TreeItem category = categoryFor(selected);
    const int id = categoryId(category);
    // A new category not yet on the portal has id -1 and gives nothing, so the caller falls back
    // to its own default.
    return id < 0 ? std::nullopt : std::optional<int>(id);
}

} // namespace tolva
