#pragma once

#include "platform/LanguageStrings.h"
#include "platform/Menu.h"
#include "platform/MessageBox.h"
#include "platform/SkinTree.h"
#include "platform/UiLoop.h"
#include "portal/FavouritesListing.h"
#include "portal/FavouritesRequests.h"
#include "portal/PortalRequest.h"
#include "portal/ReplySink.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tolva {

class CurrentAccount;
class PortalClient;

// The online favourites pane: the signed-in user's categories and links on the portal, and
// the trees the user's buddies share, in a SkinTree. Every edit shows at once, marked as
// pending, and is sent to the portal; when the portal refuses it the tree goes back to what it
// was and the portal's reason is shown, so the tree never shows what the server does not hold.
// Edits made while a request runs wait their turn. UI thread only.
class FavouritesTree : public platform::SkinTreeHandler, private platform::MessageReceiver {
public:
    // The longest label typed in place.
    static constexpr int kMaxLabel = 40;

    // What each request was for; the reply is handled by kind.
    enum class Kind {
        LoadCategory,    // 0: a category opened for the first time
        AddEntry,        // 1: a new category or link
        Rename,          // 2
        Move,            // 3
        ToggleFlag,      // 4
        AddPage,         // 5: the current page
        Delete,          // 6
        RefreshCategory, // 7
        ReloadTree,      // 8
        LoadBuddy,       // 9: a buddy's tree
        Share,           // 10
        SendToBuddy,     // a link handed to a buddy
    };

    // A link the link dialog added.
    struct AddedLink {
        int id = -1;
        std::string name;
        std::string address;
    };

    struct Services {
        platform::SkinTree& tree;
        platform::UiLoop& loop;
        platform::MessageBox& messageBox;
        const platform::LanguageStrings& language;
        PortalClient& portal;
        CurrentAccount& account;
        std::string servletPath;
        // Opens a link's address in the content panel.
        std::function<void(const std::string&)> openAddress;
        // Shows the context menu at a screen point; the chosen command, if any.
        std::function<std::optional<uint32_t>(Point)> contextMenu;
        // Shows a share address to the user.
        std::function<void(const std::string&)> showShare;
        // The window boxes stand over.
        std::function<platform::WindowId()> owner;
        // The link dialog for a new link in a category (-1: none); what the portal took.
        std::function<std::optional<AddedLink>(int category)> newLink = {};
        // The buddy dialog for a new buddy; the buddy the portal took.
        std::function<std::optional<BuddyEntry>()> newBuddy = {};
        // The buddy window on a scope (1: the plain lists, else a category), telling this tree.
        std::function<void(int scope, platform::WindowId tree)> buddyWindow = {};
        // The link dialog on an existing link; the link as the portal now holds it.
        std::function<std::optional<AddedLink>(const AddedLink&)> editLink = {};
    };

    explicit FavouritesTree(Services services);
    ~FavouritesTree() override;
    FavouritesTree(const FavouritesTree&) = delete;
    FavouritesTree& operator=(const FavouritesTree&) = delete;

    // The whole tree again from the account's data (the login reply's listing).
    void populateFromAccount();
    // Kind 8: the own tree read again from the portal.
    void reload();
    // Kind 5: a page added to the selected category (or the top level).
    void addPage(const std::string& address, const std::string& title);
    // A context menu or keyboard command of the pane.
    void command(uint32_t id);

    // The favourites menu (3584 + n) of the links the tree holds, categories as submenus.
    std::vector<platform::MenuEntry> favouritesMenu() const;
    std::optional<std::string> favouritesMenuAddress(uint32_t id) const;

    // The portal id of the own category the selection is in or on (0: the top level); nothing
    // while that category waits for its id, or when the selection is in a buddy's tree.
    std::optional<int> selectedCategoryId() const;

    // Whether the user has this buddy at the top of the tree.
    bool hasBuddy(const std::string& id) const;

    // Where the buddy window posts what changed in the buddy lists.
    platform::WindowId windowId() const { return m_self; }

    // Whether requests are running or waiting.
    bool busy() const { return m_running.has_value() || !m_waiting.empty(); }

    // --- SkinTreeHandler --------------------------------------------------------------------
    void loadChildren(platform::TreeItem item) override;
    void expanded(platform::TreeItem item, bool open) override;
    bool mayEditLabel(platform::TreeItem item) override;
    void labelEdited(platform::TreeItem item, const std::string& text) override;
    void labelEditCancelled(platform::TreeItem item) override;
    bool mayDrag(platform::TreeItem item) override;
    bool mayDropOn(platform::TreeItem item) override;
    void move(platform::TreeItem dragged, platform::TreeItem target) override;
    void activated(platform::TreeItem item) override;
    void contextMenu(platform::TreeItem item, Point screen) override;
    void deletePressed(platform::TreeItem item) override;
    void externalDrop(platform::TreeItem target, const std::string& address,
                      const std::string& title) override;

    // The picture numbers of the skin's image list 700 for a node.
    enum class NodeKind { Root, Category, Link, Buddy };
    static int imageOf(NodeKind kind, bool flag, bool open);

private:
    struct Node {
        NodeKind kind = NodeKind::Category;
        int id = -1; // -1 until the portal gave one
        std::string name;
        std::string address;
        std::string buddyId;
        bool flag = false;
        bool loaded = false; // its children have been read (or it has none to read)
        platform::TreeItem item = platform::kNoTreeItem;
    };

    struct Request {
        Kind kind;
        platform::TreeItem item = platform::kNoTreeItem;
        std::string form = {};
        std::string typed = {};                               // a rename's new name
        platform::TreeItem oldParent = platform::kNoTreeItem; // a move's origin
    };

    void onMessage(platform::Message& message) override;
    void send(Request request);
    void startNext();
    void handleReply(const Request& request);
    void rollBack(const Request& request);

    Node* nodeOf(platform::TreeItem item);
    const Node* nodeOf(platform::TreeItem item) const;
    platform::TreeItem insertNode(platform::TreeItem parent, Node node);
    void populate(platform::TreeItem parent, std::string_view listing);
    void clearChildren(platform::TreeItem item);
    void removeItem(platform::TreeItem item);
    void refreshImages(platform::TreeItem item);
    platform::TreeItem topLevelOf(platform::TreeItem item) const;
    bool inOwnTree(platform::TreeItem item) const;
    favourites_request::TreeOwner ownerOf(platform::TreeItem item) const;
    int categoryId(platform::TreeItem item) const; // 0 for the root
    platform::TreeItem categoryFor(platform::TreeItem item) const;
    std::string uid() const;
    void notice(const std::string& text, int captionId);
    void newEntry(bool category, platform::TreeItem under, const std::string& name,
                  const std::string& address);
    void deleteItem(platform::TreeItem item);
    void toggleFlag(platform::TreeItem item);
    void addLinkWithDialog(platform::TreeItem category);
    void addBuddyWithDialog();
    void editLinkWithDialog(platform::TreeItem item);
    void openBuddyWindow(platform::TreeItem item);
    // The buddy window's news: buddy nodes at the top level removed, inserted or renamed.
    void removeBuddyNodes(const std::string* id);
    void insertBuddyNode(const BuddyEntry& buddy);
    void updateBuddyNode(const BuddyEntry& buddy);
    platform::TreeItem buddyNode(const std::string& id) const;
    void addMenuEntries(platform::TreeItem parent, std::vector<platform::MenuEntry>& out,
                        uint32_t& next) const;

    Services m_services;
    platform::WindowId m_self;
    ReplySink m_sink;
    PortalRequest m_request;
    platform::TreeItem m_root = platform::kNoTreeItem;
    std::unordered_map<std::int64_t, Node> m_nodes;
    std::int64_t m_nextKey = 1;
    std::optional<Request> m_running;
    std::deque<Request> m_waiting;
};

} // namespace tolva
