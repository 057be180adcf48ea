/*
 * Owns the favourites tree shown in the main frame's side panel and connects it to the frame, the
 * message loop, the dialogs and the bookmark transfer. tree() builds the FavouritesTree on first
 * use and gives it callbacks. These callbacks post addresses to the frame, run the context menu,
 * show share text and open the buddy and link dialogs. open() puts the skin tree into the frame's
 * tree window once, rebuilds the tree when the account's user or data differ from the last build,
 * and opens the panel on the favourites bar. Import and export picked in the context menu are
 * caught here and go to the FavouritesTransfer given by setTransfer.
 */
#include "frames/FavouritesPane.h"

#include "frames/ElementMenu.h"
#include "frames/FavouritesTransfer.h"
#include "frames/MainFrame.h"
#include "ids/LanguageResources.h"
#include "ids/MenuCommands.h"
#include "ids/Messages.h"
#include "ids/SkinResources.h"
#include "platform/Log.h"
#include "portal/CurrentAccount.h"
#include "skin/SkinPackage.h"

namespace tolva {

namespace {

// The skin's image list of the favourites tree.
constexpr int kFavouritesImages = 700;

} // namespace

FavouritesPane::FavouritesPane(Services services) : m_services(std::move(services)) {}

FavouritesPane::~FavouritesPane() {
    // The tree window's content is cleared only when this pane placed its skin tree there, so a
    // pane that never opened leaves the window alone.
    if (m_placed && m_services.frame.tree())
        m_services.frame.tree()->setContent(nullptr);
}

FavouritesTree& FavouritesPane::tree() {
    // Built on first use, whether from open(), refresh(), add() or the menu helpers' callers; the
    // skin is applied once, right after creation.
    if (!m_tree) {
        MainFrame& frame = m_services.frame;
        m_tree = std::make_unique<FavouritesTree>(FavouritesTree::Services{
            m_services.tree, m_services.loop, m_services.messageBox, m_services.language, m_services.portal,
            m_services.account, m_services.servletPath,
            [this, &frame](const std::string& address) {
                // The address goes to the frame's queue, so it opens later from the loop rather
                // than inside the tree's activation call.
                platform::Message open;
                open.id = kOpenAddress;
                open.payload = platform::makePayload(address);
                m_services.loop.post(frame.id(), std::move(open));
            },
            [this, &frame](Point screen) -> std::optional<uint32_t> {
                // A missing menu resource is logged and the tree gets no command, so a right-click
                // then does nothing.
                Result<MenuTemplate> menu = m_services.languageMenu(kFavouritesContextMenu);
                if (!menu.ok()) {
                    platform::logLine("the favourites context menu is missing: " + menu.error());
                    return std::nullopt;
                }
                std::vector<platform::MenuEntry> entries = menuEntries(*menu);
                // The menu resource holds one popup: its items are the menu.
                if (entries.size() == 1 && entries[0].popup)
                    entries = entries[0].children;
                std::optional<uint32_t> chosen =
                    m_services.menus.track(frame.window(), entries, screen).command;
                // Import and export are consumed here and return nothing, so the tree's command()
                // never sees them; every other choice goes back to the tree.
                if (chosen && transferCommand(*chosen))
                    return std::nullopt;
                return chosen;
            },
            [this](const std::string& text) { showShare(text); }, [&frame] { return frame.id(); },
            m_services.newLink,
            [this]() -> std::optional<BuddyEntry> {
                // Without a buddy dialog the tree gets nothing. Otherwise the dialog gets a test
                // against the live tree, so a buddy already shown can be recognised.
                if (!m_services.newBuddy)
                    return std::nullopt;
                return m_services.newBuddy(
                    [this](const std::string& id) { return m_tree && m_tree->hasBuddy(id); });
            },
            m_services.buddyWindow, m_services.editLink});
        applySkin();
    }
    return *m_tree;
}

void FavouritesPane::applySkin() {
    const SkinPackage* skin = SkinPackage::current();
    if (!skin)
        return;
    // When the bitmap fails to load, an empty Dib is passed, so the colours still apply.
    Result<Dib> images = skin->loadBitmap(kFavouritesImages);
    m_services.tree.applySkin(skin->colour(SkinColourString::TreeBackground),
                              skin->colour(SkinColourString::TreeText), images.ok() ? *images : Dib{});
}

void FavouritesPane::showShare(const std::string& text) {
    m_services.messageBox.show(m_services.frame.id(), text,
                               m_services.language.string(language_string::kNoticeCaption),
                               platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Information);
}

bool FavouritesPane::open() {
    MainFrame& frame = m_services.frame;
    // A negative bar means the skin's layout has no favourites panel; then nothing is built or
    // shown and the result is false.
    const int bar = sidePanelBar(frame.layout(), PanelKind::Favourites);
    if (bar < 0 || !frame.tree())
        return false;
    FavouritesTree& favourites = tree();
    // The skin tree is placed in the frame's tree window once; later opens only show the panel.
    if (!m_placed) {
        frame.tree()->setContent(&m_services.tree);
        m_placed = true;
    }
    // A sign-in since the pane last showed brings a new tree.
    const AccountState state = m_services.account.get();
    // The first open builds from the account. A later open with the same user id and data keeps
    // the tree and the categories already read. A change in either rebuilds it.
    if (!m_shown || state.userId != m_shownUser || state.data != m_shownData) {
        favourites.populateFromAccount();
        m_shown = true;
        m_shownUser = state.userId;
        m_shownData = state.data;
    }
    frame.openSidePanel(bar);
    return true;
}

void FavouritesPane::close() {
    if (isOpen())
        m_services.frame.closeSidePanel();
}

bool FavouritesPane::isOpen() const {
    return m_placed && m_services.frame.treeVisible();
}

void FavouritesPane::refresh() {
    tree().reload();
}

void FavouritesPane::add(const std::string& address, const std::string& title) {
    // The result of open() is not checked, so the page is added to the tree even when the panel
    // could not open.
    if (!isOpen())
        open();
    tree().addPage(address, title);
}

bool FavouritesPane::transferCommand(uint32_t id) {
    // False for any other id, so the context menu hands that command back to the tree.
    if (id != kFavouritesImportItem && id != kFavouritesExportItem)
        return false;
    // With no transfer set, the item is still consumed and does nothing.
    if (!m_transfer)
        return true;
    if (id == kFavouritesExportItem)
        m_transfer->exportToFile();
    else
        // An import while a new category waits for its id, or from a buddy's tree, goes to the top.
        m_transfer->importFile(m_tree ? m_tree->selectedCategoryId().value_or(0) : 0);
    return true;
}

std::vector<platform::MenuEntry> FavouritesPane::favouritesMenu() const {
    // Empty before the tree is first built; no tree is made just to answer.
    return m_tree ? m_tree->favouritesMenu() : std::vector<platform::MenuEntry>{};
}

std::optional<std::string> FavouritesPane::favouritesMenuAddress(uint32_t id) const {
    return m_tree ? m_tree->favouritesMenuAddress(id) : std::nullopt;
}

} // namespace tolva
