#pragma once

// The program's main window.
//
// What the frame needs from its creator (start-up):
//
//   MainFrame::Services   the platform pieces, all owned by the creator and
//                         outliving the frame: the top-level window the frame
//                         draws (a GtkTopWindow, not shown yet), the graphics
//                         that make its bitmaps, the UI loop, the tracking
//                         outline, the message box, the browser factory (one
//                         per process: the panels share its web process), the
//                         plain controls (address and search fields, panes)
//                         and the popup menus.
//   MainFrame::Setup      the launch mode and the start argument ("-h", "-a",
//                         "-r" of a maintenance window); the settings store
//                         (FrameProfile reads and writes the frame's values);
//                         the portal endpoints (panel pages); the skin package
//                         (the process-wide one; setSkin after a replace);
//                         the language package's strings and menus; the
//                         fixed panel pages (blank start page, billboard and
//                         ticker placeholders); window.external for the
//                         panels (may be null); and what to do once the frame
//                         has closed (by default the loop quits).
//
//   MainFrame frame(services, setup);  // frame bitmaps, text size, layout set, title
//   if (!frame.create())               // children, placement, toolbar; false after a
//       return;                        // message box ("Unable to create")
//   frame.show();
//   loop.post(frame.id(), {kStartUp, 0, 0, nullptr});
//   loop.run();

#include "frames/AddressBar.h"
#include "frames/FrameProfile.h"
#include "frames/FrameSizing.h"
#include "frames/FrameToolbar.h"
#include "frames/NavigationStatus.h"
#include "frames/SidePanel.h"
#include "frames/TextSize.h"
#include "ids/LaunchMode.h"
#include "ids/Messages.h"
#include "platform/BrowserControl.h"
#include "platform/EditField.h"
#include "platform/LanguageStrings.h"
#include "platform/Menu.h"
#include "platform/MessageBox.h"
#include "platform/PageSource.h"
#include "skin/MenuTemplate.h"
#include "skin/SkinPackage.h"
#include "skin/SkinWindow.h"
#include "web/BrowserPanel.h"
#include "web/PanelOwner.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tolva {

class ExternalObject;
class PanelPageCache;
class PortalClient;
class PortalRequest;
class ReplySink;
class Settings;
struct PortalEndpoints;

// Which package the last element menu came from.
enum class MenuSource { Language, Skin };

class MainFrame : public SkinWindow, public PanelOwner, public platform::PageSource {
public:
    struct Services {
        platform::Window& window;
        platform::Graphics& graphics;
        platform::UiLoop& loop;
        platform::TrackingOutline* outline;
        platform::MessageBox& messageBox;
        platform::BrowserFactory& browsers;
        platform::Controls& controls;
        platform::PopupMenus& menus;
    };
    // The fixed pages panels show before their portal pages ("about:" markup).
    struct Pages {
        std::string blank;
        std::string billboard;
        std::string ticker;
    };
    struct Setup {
        LaunchMode launchMode = LaunchMode::Primary;
        std::string startArgument;
        Settings& settings;
        const PortalEndpoints& endpoints;
        SkinPackage& skin;
        const platform::LanguageStrings& language;
        std::function<Result<MenuTemplate>(int)> languageMenu;
        Pages pages;
        ExternalObject* external = nullptr;
        std::function<void()> onClosed;
        // The typed-address list is kept here (null: not kept).
        platform::Registry* registry = nullptr;
        // Addresses of the local page cache start with this; they never enter the list.
        std::string cacheAddressRoot;
        // The program's folder: local shortcut links start with its first characters.
        std::string programFolder;
        // The portal the frame's own requests (link logins) go to (null: none are sent).
        PortalClient* portal = nullptr;
        // Asked before the window closes (downloads still running); false keeps it open.
        std::function<bool()> confirmClose = nullptr;
    };

    MainFrame(Services services, Setup setup);
    ~MainFrame() override;

    // Makes every child window, places the window and chooses the toolbar.
    // False when a child could not be made (a message box has said so).
    bool create();
    void show() { SkinWindow::window().show(); }

    // --- Skin and layout -------------------------------------------------------
    void loadLayout() override;
    void applySkin() override;
    // After the process-wide package was replaced; applySkin follows.
    void setSkin(SkinPackage& skin);
    TextSize textSize() const { return m_textSize; }
    void setTextSize(TextSize size) { m_textSize = size; }
    // While locked, a layout load keeps the text size it has.
    void setTextSizeLock(bool locked) { m_textSizeLock = locked; }
    const MainFrameLayout& layoutChoice() const { return m_layoutChoice; }
    const std::array<int, 4>& reservedIntegers() const { return m_reservedIntegers; }

    // --- Toolbar and side panel --------------------------------------------------
    ToolbarChoice toolbar() const { return m_toolbar.choice(); }
    bool toolbarCollapsed() const { return m_toolbar.collapsed(); }
    ToolbarState toolbarState() const { return m_toolbar.state(); }
    int sidePanelWidth() const { return m_sidePanel.width(); }
    void setSidePanelWidth(int width) { m_sidePanel.setWidth(width, m_skin->settings()); }
    // Opens the side panel of bar `bar` (a "web", "fav" or "hist" bar) or closes it.
    void openSidePanel(int bar);
    void closeSidePanel();
    int openSidePanelBar() const { return m_sidePanel.bar(); }
    // The side-panel index the profile keeps: the identifier of the link that
    // opened the side panel, -1 when none.
    int sidePanelIndex() const { return m_sidePanel.link(); }
    void setSidePanelIndex(int index) { m_sidePanel.setLink(index); }

    // Places every child window for the current client size.
    void layoutChildren();
    const FrameSizing& sizing() const { return m_sizing; }

    // --- Status, lock, page -------------------------------------------------------
    void setStatusText(const std::string& text);
    const std::string& statusText() const { return m_statusText; }
    void setLock(bool secure);
    bool lockShown() const { return m_lockShown; }
    // The progress bar: the percent drawn, or kProgressEmpty.
    void setProgress(int percent);
    int progress() const { return m_progress; }
    // The history buttons' state as the content page last reported it.
    bool backAllowed() const { return m_backAllowed; }
    bool forwardAllowed() const { return m_forwardAllowed; }
    // The content page's title as page scripts read it.
    const std::string& pageTitle() const { return m_pageTitle; }
    // The address the content panel is loading, until its page completes.
    const std::string& pendingAddress() const { return m_pendingAddress; }
    bool navigating() const { return m_navigating; }
    bool firstNavigationDone() const { return m_firstNavigationDone; }
    // A back or forward step started: its navigation skips the screening.
    void historyStepStarted() { m_historyStepPending = true; }
    // The file names the last skin and language links asked for.
    const std::string& skinDownloadName() const { return m_skinDownloadName; }
    const std::string& languageDownloadName() const { return m_languageDownloadName; }
    // The password of the last login link, kept for the portal's reply.
    const std::string& loginPassword() const { return m_loginPassword; }
    bool userGesture() const { return m_userGesture; }
    // The address of the page the content panel shows.
    void setCurrentAddress(std::string address) { m_pageAddress = std::move(address); }
    // The content panel reached a page: the address field follows it.
    void contentNavigated(const std::string& url);
    std::string currentAddress() const override { return m_pageAddress; }
    // The page-option flag that enables menu entry 602.
    void setPageOption(bool on) { m_pageOption = on; }

    // --- Menus ----------------------------------------------------------------------
    // Shows menu `menuNumber` under element `elementIndex` and waits for it.
    void popupElementMenu(int elementIndex, int menuNumber);
    // Shows the overflowing elements of the bar of the "more" element `moreIndex`.
    void popupOverflowMenu(int moreIndex);
    MenuSource menuSource() const { return m_menuSource; }

    // --- Children ----------------------------------------------------------------------
    BrowserPanel* panel(int controlId);
    AddressBar* addressBar() { return m_addressBar.get(); }
    platform::EditField* searchField() { return m_searchField.get(); }
    platform::Pane* tree() { return m_tree.get(); }
    platform::Pane* splitter() { return m_splitter.get(); }
    bool treeVisible() const { return m_sidePanel.treeVisible(); }

    // --- Closing --------------------------------------------------------------------------
    // Stores the placement and profile values (launch mode 0) and closes the window.
    void close();
    bool isClosed() const { return m_closed; }
    // Whoever the frame must ask before closing agrees (running downloads).
    bool closeConfirmed() const;

    // --- SkinWindow -------------------------------------------------------------------------
    bool showsTitle() const override { return true; }
    platform::Colour titleColour() const override;
    Rect viewRect() const override { return m_sizing.content; }
    std::string reportingServer() const override;
    void onPaint(platform::Canvas& canvas, const Rect& dirty) override;
    void onSize(Size size) override;
    bool onKey(const platform::KeyEvent& key) override;
    void onMessage(platform::Message& message) override;
    // The primary window reports its mail state again when the pointer rests
    // on the mail element or leaves the elements, so the indicator is redrawn.
    void pointerOverElement(int index) override;
    void pointerLeftElements() override;

    // --- PanelOwner ---------------------------------------------------------------------------
    platform::BrowserEvents& panelEvents(int controlId) override;
    platform::Window& window() override { return SkinWindow::window(); }
    platform::WindowId windowId() const override { return id(); }
    platform::UiLoop& uiLoop() override { return loop(); }
    bool isClosing() const override { return m_closing; }
    Point contentAreaOffset() const override;
    int contextMenuArea(Point screen) const override;

    // --- PageSource: the cached pages of the portal panels -----------------------------------
    std::optional<std::string> pageFor(const std::string& address) override;
    // The page cache of a portal panel (101, 102, 106), or null.
    PanelPageCache* pageCache(int controlId);

private:
    class PanelSink;
    struct MessageEntry {
        platform::MessageId id;
        void (MainFrame::*handler)(platform::Message&);
    };
    static const MessageEntry kMessageMap[];

    // Message handlers.
    void onStartUp(platform::Message&);
    // The page the content panel opens first.
    std::string startPage() const;
    void onNamedMenuButton(platform::Message& m);
    void onPlainMenuButton(platform::Message& m);
    void onMoreMenu(platform::Message& m);
    void onMaximizeRestore(platform::Message&);
    void onMinimize(platform::Message&);
    void onExit(platform::Message&);
    void onCloseWindow(platform::Message&);
    void onAddressEntered(platform::Message&);
    void onAddressChosen(platform::Message&);
    void navigateTyped(const std::string& text);
    void onMenuCommand(platform::Message& m);

    void writeTypedAddresses();
    void reportMailState();

    bool createPanel(std::unique_ptr<BrowserPanel>& panel, int controlId, bool visible);
    bool createEditField(std::unique_ptr<platform::EditField>& field, platform::MessageId onEnter);
    bool createPane(std::unique_ptr<platform::Pane>& pane, bool visible);
    bool createAddressField();
    // The primary window fits its layout to the chosen toolbar.
    void fitToolbar();
    void showSidePanel(SidePanel::Windows windows);
    void showMenu(int elementIndex, std::vector<platform::MenuEntry> entries);
    void paintStatus(platform::Canvas& canvas);
    void paintLock(platform::Canvas& canvas);
    void paintProgress(platform::Canvas& canvas);

    // Every panel's navigations pass here before they start.
    void screenNavigation(int controlId, const platform::NavigationRequest& request, bool& cancel);
    void openShortcut(int controlId, const std::string& url, const std::string& targetFrame);
    // Whether a link that fills other panels was sent there instead.
    bool routeMultiTarget(int controlId, const platform::NavigationRequest& request);
    void startLinkLogin(const std::string& url);
    // The portal panels' caches, when the frame has a portal to fill them from.
    void createPageCaches();
    // The content panel's events.
    void contentBeforeNavigate(const platform::NavigationRequest& request, bool& cancel);
    void contentNavigateComplete(bool topLevel);
    void contentDocumentComplete(const std::string& url, bool topLevel);
    void contentTitleChanged(const std::string& title);
    // A page of our own in place of one that could not be shown, in the
    // language package's words and the skin's colours.
    std::string problemPage(const platform::PageProblem& problem) const;
    // The content page committed: problem pages and accepted certificate
    // problems never draw the lock; the latter say so in the status line.
    void contentSecurityChanged(platform::PageSecurity security);
    void commandStateChanged(platform::BrowserCommandState command, bool enable);
    void setStopEnabled(bool enabled);
    // The address field and the lock follow a top-level address.
    void showAddress(const std::string& url);
    void storeProfile();
    void destroyChildren();
    std::string panelAddress(const std::string& page) const;
    std::optional<Rect> visibleBarRect(int bar) const;

    Services m_services;
    Setup m_setup;
    SkinPackage* m_skin;
    FrameProfile m_profile;

    TextSize m_textSize = TextSize::Large;
    bool m_textSizeLock = false;
    MainFrameLayout m_layoutChoice{};
    FrameRect m_contentSpec;
    FrameRect m_billboardSpec;
    FrameRect m_tickerSpec;
    std::array<int, 4> m_reservedIntegers{};

    platform::Font m_frameFont{"MS Sans Serif", 11, false};
    std::unique_ptr<platform::Bitmap> m_smallIcons;
    // The pictures the mail and messenger buttons show their counts with.
    std::unique_ptr<platform::Bitmap> m_indicatorImages;

    std::array<std::unique_ptr<PanelSink>, 5> m_sinks;
    std::unique_ptr<BrowserPanel> m_content;
    std::unique_ptr<BrowserPanel> m_side;
    std::unique_ptr<BrowserPanel> m_billboard;
    std::unique_ptr<BrowserPanel> m_ticker;
    std::unique_ptr<BrowserPanel> m_hidden;
    std::unique_ptr<platform::AddressCombo> m_addressCombo;
    std::unique_ptr<AddressBar> m_addressBar;
    std::unique_ptr<platform::EditField> m_searchField;
    std::unique_ptr<platform::Pane> m_tree;
    std::unique_ptr<platform::Pane> m_splitter;

    FrameToolbar m_toolbar;
    SidePanel m_sidePanel{layout()};
    FrameSizing m_sizing;

    // What the mail check reported last: the mail element's indicator.
    int m_mailState = 0;
    std::string m_statusText;
    bool m_lockShown = false;
    platform::PageSecurity m_pageSecurity = platform::PageSecurity::Normal;
    int m_progress = kProgressEmpty;
    bool m_backAllowed = false;
    bool m_forwardAllowed = false;
    std::string m_pageTitle;
    std::string m_pendingAddress;
    bool m_navigating = false;
    bool m_firstNavigationDone = false;
    bool m_historyStepPending = false;
    bool m_userGesture = false;
    std::string m_skinDownloadName;
    std::string m_languageDownloadName;
    std::string m_loginPassword;
    std::unique_ptr<ReplySink> m_loginSink;
    std::unique_ptr<PortalRequest> m_loginRequest;
    std::unique_ptr<PanelPageCache> m_sideCache;
    std::unique_ptr<PanelPageCache> m_billboardCache;
    std::unique_ptr<PanelPageCache> m_tickerCache;
    std::string m_pageAddress;
    bool m_pageOption = false;
    MenuSource m_menuSource = MenuSource::Language;

    bool m_closing = false;
    bool m_closed = false;
};

} // namespace tolva
