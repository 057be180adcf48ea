#pragma once

#include "platform/HistoryStore.h"
#include "platform/Menu.h"
#include "platform/TemplateDialog.h"
#include "platform/TreeControl.h"
#include "platform/UiLoop.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolva {

// The history window: a small modeless window with one tree of the pages the
// user saw, as folders of days (newest first), sites and pages, each folder
// filled when it is first opened. A page opens in the main window (posted to
// it as an address to open); Delete removes a page, a site or a whole day.
// UI thread only.
class HistoryWindow {
public:
    struct Services {
        platform::TemplateDialogs& dialogs;
        platform::HistoryStore& store;
        platform::UiLoop& loop;
        std::function<Result<DialogTemplate>(int)> dialogTemplate;
        std::function<std::vector<platform::MenuEntry>(int)> menu; // a language menu's first submenu
        std::function<std::optional<Dib>()> images;                // the tree's picture strip
        platform::DialogLook look;
    };
    explicit HistoryWindow(Services services);
    ~HistoryWindow();

    // Shows the window over `owner` (the main window, which receives the pages to
    // open), or brings it forward when it is up; false when it cannot be made.
    bool show(platform::WindowId owner);
    bool isOpen() const { return m_open; }
    void close();

    // What the user does (the tree's events and the window's buttons).
    void expanding(platform::TreeItem item);
    void activate(platform::TreeItem item);
    void remove(platform::TreeItem item);
    void contextMenu(platform::TreeItem item);
    void command(int id);

    platform::TreeControl* tree() const { return m_tree; }

private:
    enum class Level { Day, Site, Page };
    struct Node {
        Level level;
        std::string day;
        std::string site;
        int64_t page = 0;
        std::string url;
        bool filled = false;
    };
    void fillDays();
    void fill(platform::TreeItem item, Node& node);
    platform::TreeItem addFolder(platform::TreeItem parent, const std::string& text, Node node);

    Services m_services;
    platform::WindowId m_owner = platform::kNoWindow;
    std::unique_ptr<platform::TemplateDialog> m_dialog;
    platform::TreeControl* m_tree = nullptr;
    std::map<platform::TreeItem, Node> m_nodes;
    bool m_open = false;
};

} // namespace tolva
