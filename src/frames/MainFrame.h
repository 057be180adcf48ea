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
#include "frames/FirstPage.h"
#include "frames/FrameCommands.h"
#include "frames/FrameDialogs.h"
#include "frames/FrameProfile.h"
#include "frames/FrameSizing.h"
#include "frames/FrameToolbar.h"
#include "frames/MenuState.h"
#include "frames/NavigationScreen.h"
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
#include "portal/CurrentAccount.h"
#include "skin/MenuTemplate.h"
#include "skin/SkinPackage.h"
#include "skin/SkinWindow.h"
#include "web/BrowserPanel.h"
#include "web/PanelOwner.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tolva::platform {
class Shell;
} // namespace tolva::platform

namespace tolva {

class ExternalObject;
class PanelPageCache;
class PopupFrames;
class WebMail;
struct PopupFrameLinks;
class PageShare;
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
        // The dialogs and panes other parts of the program provide (null: each
        // of those commands shows the "not available yet" notice).
        FrameDialogs* dialogs = nullptr;
        // Starts programs and hands addresses and mail to the desktop (null:
        // those commands say they cannot).
        platform::Shell* shell = nullptr;
        // Makes the language package of this file in the program folder the
        // current one; false when it cannot be read.
        std::function<bool(const std::string& file)> loadLanguage = {};
        // Whether the machine is online now (null: it is taken as online).
        std::function<bool()> online = {};
        // Set when the program is to start again once the frame has closed.
        std::atomic<bool>* restart = nullptr;
        // Asked before the window closes (downloads still running); false keeps it open.
        std::function<bool()> confirmClose = nullptr;
        // The file name of the language package the frame's texts come from now; null: the
        // language setting's.
        std::function<std::string()> languageInUse = {};
        // The popup frames pages and new-window commands open (null: no page opens a window).
        PopupFrames* popups = nullptr;
        // The web mail window (null: the web mail command says it is not available).
        WebMail* webMail = nullptr;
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
    // The account a link login signed in (none until one succeeded).
    const std::optional<AccountState>& linkLoginAccount() const { return m_linkLoginAccount; }
    bool userGesture() const { return m_userGesture; }
    // The user pressed the mouse on something clickable in the content page.
    void contentUserGesture() { m_userGesture = true; }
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

    // --- Commands -------------------------------------------------------------------------
    // The content page's text zoom 0 (smallest) .. 4 (largest), as the profile keeps it.
    int zoomLevel() const { return m_zoomLevel; }
    bool popupBlocker() const { return m_popupBlocker; }
    // The find bar under the content page.
    bool findBarOpen() const { return m_findOpen; }
    void openFindBar();
    void closeFindBar();
    // The menu entries as the user would see them now, for the menu's number.
    std::vector<platform::MenuEntry> menuAsShown(int menuNumber);
    // The home page: the profile's own, else the portal's.
    std::string homePage() const;
    // The help and voice pages in the language in use.
    std::string helpPage() const;
    std::string voicePage() const;
    // Where the search field's text is searched.
    std::optional<std::string> searchPage(const std::string& text) const;
    // The search option and address for words typed in an address field.
    AddressNavigationContext typedAddressContext() const;
    // What popup frames' address fields, search fields and menus borrow from this frame.
    PopupFrameLinks popupFrameLinks();
    // Ends the program the way the exit command does; with `restart` the
    // program starts again once it has closed.
    void exitProgram(bool restart);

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
    void onTimer(unsigned timerId) override;
    // The frame's timer that asks for the panels' first pages when the content page is slow.
    static constexpr unsigned kPanelPagesTimer = 1;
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
    void onLinkLoginReply(platform::Message&);
    // The page the content panel opens first.
    FirstPagePlan startPage() const;
    // Asks for the first page's panel pages held back until the content page had loaded.
    void askForPanelPages();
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

    // The private messages of the skin's buttons and other windows (MainFrameCommands.cpp).
    void onBack(platform::Message&);
    void onForward(platform::Message&);
    void onPrint(platform::Message&);
    void onGo(platform::Message&);
    void onStop(platform::Message&);
    void onHome(platform::Message&);
    void onRefresh(platform::Message&);
    void onOpenLinkElement(platform::Message& m);
    void onCloseSidePane(platform::Message&);
    void onFavouritesPane(platform::Message& m);
    void onCustomiseToolbar(platform::Message&);
    void onRelayoutToolbar(platform::Message&);
    void onSwitchToolbar(platform::Message&);
    void onSearch(platform::Message&);
    void onAddFavourite(platform::Message&);
    void onOpenAddress(platform::Message& m);
    void onResizeSidePane(platform::Message& m);
    void onSignOutAndRestart(platform::Message&);
    void onWebMail(platform::Message& m);
    void onMailState(platform::Message& m);
    void onMessenger(platform::Message&);
    void onVoicePage(platform::Message&);
    void onNotificationCount(platform::Message& m);
    void onHelpPage(platform::Message&);
    void onSharePage(platform::Message&);
    void onHistory(platform::Message&);
    void onMailProgram(platform::Message&);
    void onNewMail(platform::Message&);
    void onSendPage(platform::Message&);
    void onSwitchLanguage(platform::Message& m);
    void onSkinDownload(platform::Message&);
    void onLanguageDownload(platform::Message&);
    void onRefreshFavourites(platform::Message&);
    void onToggleSidePane(platform::Message&);
    void onSignOut(platform::Message&);
    void onNoAction(platform::Message&) {}

    // Menu commands.
    struct CommandEntry {
        uint32_t id;
        void (MainFrame::*handler)();
    };
    static const CommandEntry kCommandMap[];
    bool runRangeCommand(uint32_t command);
    void execPage(int commandId, bool prompt);
    void cutCommand();
    void copyCommand();
    void pasteCommand();
    void selectAllCommand();
    void findCommand() { openFindBar(); }
    void viewSourceCommand();
    void internetOptionsCommand();
    void saveAsCommand();
    void printCommand();
    void newMailCommand();
    void sendPageCommand();
    void mailProgramCommand();
    void historyCommand();
    void helpCommand();
    void voiceCommand();
    void languageHelpCommand();
    void translateCommand();
    void newWindowCommand();
    void openFileCommand();
    void addBookmarkCommand();
    void organiseBookmarksCommand();
    void homePageCommand();
    void smallLayoutCommand();
    void largeLayoutCommand();
    void blockPopupsCommand() { setPopupBlocker(true); }
    void allowPopupsCommand() { setPopupBlocker(false); }
    void onlineFavouritesCommand();
    void addOnlineFavouriteCommand();
    void skinChooserCommand();
    void languageChooserCommand();
    void skinGalleryCommand();
    void languageGalleryCommand();
    void signInCommand();
    void accountCommand();
    void signOutCommand();
    void restartCommand() { exitProgram(true); }
    void exitCommand() { exitProgram(false); }
    void webMailCommand();
    void webMailComposeCommand();
    void defaultBrowserCommand();
    void signInRegisterCommand();
    void skinListCommand();
    void addressSelectionCommand();
    void noActionCommand() {}

    FrameDialogs& dialogs();
    // The content page's address and title for adding it to favourites;
    // nothing (after a notice) while it cannot be added.
    std::optional<std::pair<std::string, std::string>> pageForAdding();
    void navigateContent(const std::string& url);
    void openInSidePane(const std::string& url, int width);
    std::string languageName() const;
    std::string portalPage(const std::string& name) const;
    bool isOnline() const;
    void switchLanguage(const LanguageSwitch& choice);
    bool applySkinFile(const std::string& file);
    // A chosen or downloaded package becomes the profile's and is used at once.
    void useSkin(const std::string& file);
    void useLanguage(const std::string& file);
    // Stores the package's file in the settings field and closes the side pane.
    void keepPackageChoice(int settingsField, const std::string& file);
    void setZoomLevel(int level);
    void setPopupBlocker(bool on);
    void loadBrowserPreferences();
    void changeTextSize(TextSize size);
    void findNext(bool forward);
    void findResult(unsigned matches);
    void startMailProgram();
    void shellFailed(const Status& status);
    MenuContext menuContext() const;
    void paintIndicators(platform::Canvas& canvas);
    // Routes a shortcut key to its command; true when the key was one.
    bool runShortcut(const platform::KeyEvent& key);
    // The open find bar takes the bottom of the content area.
    void layoutFindBar();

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
    // A page in a panel asked for a new window: the popup policy decides.
    platform::BrowserControl* newWindow(int controlId, const platform::NewWindowRequest& request,
                                        bool& cancel);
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
    // The side panel's, billboard's and ticker's first pages, waiting for the content page.
    std::optional<FirstPagePlan> m_panelPagesPending;
    bool m_historyStepPending = false;
    bool m_userGesture = false;
    std::string m_skinDownloadName;
    std::string m_languageDownloadName;
    std::string m_loginPassword;
    std::optional<AccountState> m_linkLoginAccount;
    std::unique_ptr<ReplySink> m_loginSink;
    std::unique_ptr<PortalRequest> m_loginRequest;
    // Pages kept through window.external while nobody is signed in.
    std::unique_ptr<PageShare> m_pageShare;
    std::unique_ptr<PanelPageCache> m_sideCache;
    std::unique_ptr<PanelPageCache> m_billboardCache;
    std::unique_ptr<PanelPageCache> m_tickerCache;
    std::string m_pageAddress;
    bool m_pageOption = false;
    MenuSource m_menuSource = MenuSource::Language;

    std::unique_ptr<FrameDialogs> m_noticeDialogs;
    // What the content page allows, as it last reported it (also without history buttons).
    bool m_canGoBack = false;
    bool m_canGoForward = false;
    int m_zoomLevel = 2;
    bool m_popupBlocker = true;
    std::unique_ptr<platform::EditField> m_findField;
    bool m_findOpen = false;
    std::string m_findText;
    // The indicators over the "mail" and "msg" buttons: 0 none, else the picture's number.
    int m_mailIndicator = 0;
    int m_messengerIndicator = 0;
    std::string m_sidePaneTitle;

    bool m_closing = false;
    bool m_closed = false;
};

} // namespace tolva
