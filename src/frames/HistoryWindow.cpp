/*
 * Shows the stored history as a tree that is filled lazily: show() lists the days, and a day's
 * sites or a site's pages are read from the store only when that folder first expands. Each tree
 * item is keyed in m_nodes to a Node holding its level, day, site, page id and address, and the
 * Node's filled flag keeps a folder from being read twice. Tree events and the dialog's commands
 * all arrive in expanding, activate, remove, contextMenu and command, which do nothing until
 * show() has made the tree. Activating a page posts its address to the owner window, and deleting
 * removes the entry from the store before it leaves the tree.
 */
#include "frames/HistoryWindow.h"

#include "ids/ControlIds.h"
#include "ids/LanguageResources.h"
#include "ids/Messages.h"
#include "platform/Log.h"

namespace tolva {

using platform::TreeItem;

namespace {

// The command id that close() ends the dialog with and that command() answers by closing.
constexpr int kCancel = 2;
// The tree's pictures are 16-pixel cells with magenta as the transparent colour.
constexpr int kImageSize = 16;
constexpr platform::Colour kImageMask = platform::rgb(255, 0, 255);

} // namespace

HistoryWindow::HistoryWindow(Services services) : m_services(std::move(services)) {}

// The tree pointer is cleared before the dialog is released, so any handler still reached returns
// at its m_tree check.
HistoryWindow::~HistoryWindow() {
    close();
    m_tree = nullptr;
    m_dialog.reset();
}

bool HistoryWindow::show(platform::WindowId owner) {
    // An open window is only brought forward, and its tree keeps what it shows without reading the
    // store again.
    if (m_open) {
        m_dialog->showModeless(nullptr, nullptr);
        return true;
    }
    // The dialog and tree are made on the first showing only. A missing template or tree leaves
    // m_dialog empty, so the next show() tries again.
    if (!m_dialog) {
        auto layout = m_services.dialogTemplate(language_dialog::kHistory);
        if (!layout.ok()) {
            platform::logLine("the history window has no template: " + layout.error());
            return false;
        }
        auto dialog = m_services.dialogs.create(*layout, owner, m_services.look);
        platform::TreeControl* tree = dialog ? dialog->tree(history_control::kTree) : nullptr;
        if (!tree)
            return false;
        m_dialog = std::move(dialog);
        m_tree = tree;
        m_dialog->setAutoClose(false);
        if (auto strip = m_services.images ? m_services.images() : std::nullopt)
            m_tree->setImages(*strip, kImageSize, kImageMask);
        // Each lambda captures this, so the window must outlive the dialog; the destructor
        // releases the dialog before the window goes.
        m_tree->setEvents({[this](TreeItem item) { expanding(item); },
                           [this](TreeItem item) { activate(item); },
                           [this](TreeItem item) { contextMenu(item); },
                           [this](TreeItem item) {
                               remove(item);
                           }});
    }
    m_owner = owner;
    // Every showing reads the history afresh: pages seen meanwhile are in it.
    for (TreeItem day : m_tree->children(platform::kTreeRoot))
        m_tree->remove(day);
    // The map is emptied along with the tree items, so no key of a removed item stays behind.
    m_nodes.clear();
    fillDays();
    // A closed window is only hidden (it may end from inside its own handlers) and is shown again next time.
    m_open = m_dialog->showModeless([this](int id) { command(id); }, [this](int) { m_open = false; });
    return m_open;
}

void HistoryWindow::close() {
    // m_open is cleared even when no end callback runs, so isOpen() is false after close().
    if (m_open && m_dialog)
        m_dialog->end(kCancel);
    m_open = false;
}

TreeItem HistoryWindow::addFolder(TreeItem parent, const std::string& text, Node node) {
    const TreeItem item = m_tree->insert(parent, text, history_control::kClosedFolderImage,
                                         history_control::kOpenFolderImage, true);
    // An insert that returns the root item is taken as failed, and it gets no Node.
    if (item != platform::kTreeRoot)
        m_nodes.emplace(item, std::move(node));
    return item;
}

void HistoryWindow::fillDays() {
    auto days = m_services.store.days();
    if (!days.ok()) {
        platform::logLine(days.error());
        return;
    }
    for (const std::string& day : *days)
        addFolder(platform::kTreeRoot, day, Node{Level::Day, day, {}, 0, {}, false});
}

// filled is set first, so a store read that fails is not tried again at every expansion. A day
// gets site folders; a site gets page leaves, named by title or by address when the title is
// empty, whose Nodes start filled because pages have no children.
void HistoryWindow::fill(TreeItem item, Node& node) {
    node.filled = true;
    m_tree->removeChildren(item);
    const std::string day = node.day;
    if (node.level == Level::Day) {
        auto sites = m_services.store.sites(day);
        if (!sites.ok()) {
            platform::logLine(sites.error());
            return;
        }
        for (const std::string& site : *sites)
            addFolder(item, site, Node{Level::Site, day, site, 0, {}, false});
        return;
    }
    const std::string site = node.site;
    auto pages = m_services.store.pages(day, site);
    if (!pages.ok()) {
        platform::logLine(pages.error());
        return;
    }
    for (const platform::HistoryPage& page : *pages) {
        const TreeItem child =
            m_tree->insert(item, page.title.empty() ? page.url : page.title, history_control::kPageImage,
                           history_control::kPageImage, false);
        if (child != platform::kTreeRoot)
            m_nodes.emplace(child, Node{Level::Page, day, site, page.id, page.url, true});
    }
}

void HistoryWindow::expanding(TreeItem item) {
    auto found = m_nodes.find(item);
    if (!m_tree || found == m_nodes.end() || found->second.filled)
        return;
    fill(item, found->second);
}

// A folder expands instead of opening; a page's address is posted to the owner window rather than
// opened here.
void HistoryWindow::activate(TreeItem item) {
    auto found = m_nodes.find(item);
    if (!m_tree || found == m_nodes.end())
        return;
    if (found->second.level != Level::Page) {
        m_tree->expand(item);
        return;
    }
    // The page opens in the main window's content panel. (A popup frame of its
    // own would take it here once the program has one for history pages.)
    m_services.loop.post(
        m_owner, platform::Message{kOpenAddressFromWindow, 0, 0, platform::makePayload(found->second.url)});
}

void HistoryWindow::remove(TreeItem item) {
    auto found = m_nodes.find(item);
    if (!m_tree || found == m_nodes.end())
        return;
    // A copy, because the map entry is erased below.
    const Node node = found->second;
    Status removed = node.level == Level::Day    ? m_services.store.removeDay(node.day)
                     : node.level == Level::Site ? m_services.store.removeSite(node.day, node.site)
                                                 : m_services.store.removePage(node.page);
    if (!removed.ok()) {
        platform::logLine(removed.error());
        return;
    }
    // The folders and pages under the item go from the map with it.
    std::vector<TreeItem> doomed{item};
    for (size_t i = 0; i < doomed.size(); ++i)
        for (TreeItem child : m_tree->children(doomed[i]))
            doomed.push_back(child);
    for (TreeItem gone : doomed)
        m_nodes.erase(gone);
    m_tree->remove(item);
}

// The chosen entry runs as a command, which acts on the tree's selection rather than on the item
// that was clicked.
void HistoryWindow::contextMenu(TreeItem item) {
    if (!m_tree || !m_nodes.count(item) || !m_services.menu)
        return;
    const std::vector<platform::MenuEntry> entries = m_services.menu(language_menu::kHistoryContext);
    if (entries.empty())
        return;
    if (auto chosen = m_tree->popupMenu(entries))
        command(static_cast<int>(*chosen));
}

void HistoryWindow::command(int id) {
    if (!m_tree)
        return;
    if (id == history_control::kOpen)
        activate(m_tree->selected());
    else if (id == history_control::kDelete)
        remove(m_tree->selected());
    else if (id == kCancel)
        close();
}

} // namespace tolva
