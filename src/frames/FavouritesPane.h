#pragma once

#include "frames/FavouritesTree.h"
#include "platform/Menu.h"
#include "platform/SkinTree.h"
#include "skin/MenuTemplate.h"

#include <functional>
#include <memory>
#include <string>

namespace tolva {

class FavouritesTransfer;
class MainFrame;

// The online favourites pane in the main frame: the frame's side panel opened on the skin's
// favourites bar, with the favourites tree shown in its tree window. The tree is made when the
// pane first opens and rebuilt from the account after every sign-in. UI thread only.
class FavouritesPane {
public:
    struct Services {
        MainFrame& frame;
        platform::SkinTree& tree;
        platform::UiLoop& loop;
        platform::MessageBox& messageBox;
        const platform::LanguageStrings& language;
        PortalClient& portal;
        CurrentAccount& account;
        platform::PopupMenus& menus;
        std::string servletPath;
        std::function<Result<MenuTemplate>(int)> languageMenu;
        // The link and buddy dialogs (the buddy test: whether the user already has that buddy).
        std::function<std::optional<FavouritesTree::AddedLink>(int category)> newLink;
        std::function<std::optional<BuddyEntry>(std::function<bool(const std::string&)> isBuddy)> newBuddy;
        // The buddy window (scope 1: the plain lists, else a category) and the link dialog on an
        // existing link, as the tree asks for them.
        std::function<void(int scope, platform::WindowId tree)> buddyWindow = {};
        std::function<std::optional<FavouritesTree::AddedLink>(const FavouritesTree::AddedLink&)> editLink =
            {};
    };

    explicit FavouritesPane(Services services);
    ~FavouritesPane();

    bool open();
    void close();
    bool isOpen() const;
    // Reads the own tree again from the portal.
    void refresh();
    void add(const std::string& address, const std::string& title);

    // Bookmark files: the context menu's import and export go through it.
    void setTransfer(FavouritesTransfer* transfer) { m_transfer = transfer; }
    // The favourites menu of the links the tree shows (3584 + n), and the address of an item.
    std::vector<platform::MenuEntry> favouritesMenu() const;
    std::optional<std::string> favouritesMenuAddress(uint32_t id) const;

private:
    // The import and export items of the context menu; false for any other command.
    bool transferCommand(uint32_t id);

    FavouritesTree& tree();
    void applySkin();
    void showShare(const std::string& text);

    Services m_services;
    std::unique_ptr<FavouritesTree> m_tree;
    bool m_placed = false;
    // The account the tree was last built from.
    bool m_shown = false;
    std::string m_shownUser;
    std::string m_shownData;
    FavouritesTransfer* m_transfer = nullptr;
};

} // namespace tolva
