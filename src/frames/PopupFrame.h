#pragma once

#include "frames/AddressBar.h"
#include "frames/MenuState.h"
#include "platform/BrowserControl.h"
#include "platform/Canvas.h"
#include "platform/EditField.h"
#include "platform/LanguageStrings.h"
#include "platform/Menu.h"
#include "platform/MessageBox.h"
#include "skin/MenuTemplate.h"
#include "skin/SkinPackage.h"
#include "skin/SkinWindow.h"
#include "web/BrowserPanel.h"
#include "web/PanelOwner.h"
#include "web/PopupPolicy.h"
#include "web/popupsite.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tolva {

class PopupFrame;

// What the full look's address field, search field and menu borrow from the
// program: the controls they are made of, and the main frame's addresses and
// settings, so that a popup's home, help and search pages are the main
// frame's. Every part may be missing (then that field or command does nothing).
struct PopupFrameLinks {
    platform::Controls* controls = nullptr;
    platform::PopupMenus* menus = nullptr;
    // The typed-address list shared with the main frame's field.
    platform::Registry* registry = nullptr;
    std::string excludedPrefix; // typed addresses beginning with this are not stored
    std::string reportingBase;  // settings field 17: its pages never enter the field
    std::function<Result<MenuTemplate>(int)> languageMenu;
    std::function<std::string()> homePage;
    std::function<std::string()> helpPage;
    std::function<std::string()> voicePage;
    std::function<std::optional<std::string>(const std::string&)> searchPage;
    // The search option and search address for words typed in the address field.
    std::function<AddressNavigationContext()> typedContext;
    // The main menu's check and grey rules as the main frame sees them now.
    std::function<MenuContext()> menuContext;
    // Menu commands that are not about the popup's own page go to the main frame.
    std::function<void(uint32_t)> mainFrameCommand;
};

// What a popup frame needs from the program around it.
class PopupFrameHost {
public:
    virtual ~PopupFrameHost() = default;
    // The main frame's popup blocker.
    virtual bool popupBlocker() const = 0;
    // A page in `opener` asked for a window the policy permits: a new frame
    // whose view the page opens in, or null.
    // `bare`: the page asked for a popup window (no bars, at its size).
    virtual PopupFrame* openScriptPopup(PopupFrame& opener, bool bare) = 0;
    // The frame has closed; the host destroys it once its message has returned.
    virtual void popupClosed(PopupFrame& frame) = 0;
    virtual const platform::LanguageStrings& language() const = 0;
    virtual const PopupFrameLinks& links() const = 0;
};

// Where a popup frame goes when its layout is built.
struct PopupPlacementInput {
    bool bare = false;
    // The page area the page asked for (screen coordinates; 0: not asked).
    Rect requested;
    // How far the page area lies inside the frame on each side.
    int insetLeft = 0;
    int insetTop = 0;
    int insetRight = 0;
    int insetBottom = 0;
    Rect workArea;
};

// The full look opens at a fixed place and size; the bare look is the page
// area the page asked for (200 x 300 when it named none) plus the frame around
// it, at the position it asked for. Either is kept inside the work area: a
// page can put no window off the screen or make it larger than the screen.
Rect popupFrameRect(const PopupPlacementInput& input);

// `rect` moved (and, when larger, shrunk) to lie inside `area`.
Rect clampToArea(const Rect& rect, const Rect& area);

// The skinned frame of every window beside the main one: pages' new windows,
// links opened in a new window, the web mail. It has one browser view (control
// 103, in its opener's web process) and builds its layout only when the page
// has said which window features it wants: the full look when the page shows a
// tool bar or a menu bar, else the bare look.
//
// Each frame keeps its own layout state, so frames never see one another's
// special bars or text size. UI thread only.
class PopupFrame : public SkinWindow, public PanelOwner, public PopupSiteOwner {
public:
    struct Services {
        platform::Window& window;
        platform::Graphics& graphics;
        platform::UiLoop& loop;
        platform::MessageBox& messageBox;
        platform::BrowserFactory& browsers;
    };
    struct Options {
        // Navigated at creation; empty when the page that asked for the
        // window loads it itself.
        std::string address;
        // Opened for a page's request: it is sized to what the page asked for.
        bool scriptOpened = false;
        bool bareForced = false;
        // Where a frame not opened by a script opens (none: the full look's place).
        std::optional<Rect> placement;
        // The window title always begins with this (the web mail is found by it).
        std::string titlePrefix;
        // Shown minimised when it first appears (the program runs minimised).
        bool startMinimised = false;
        // Told the window's rectangle as the frame closes.
        std::function<void(const Rect&)> onClose = {};
    };

    PopupFrame(Services services, SkinPackage& skin, PopupFrameHost& host, Options options);
    ~PopupFrame() override;

    // Makes the view, related to `opener` when a page asked for the window.
    // False after "Unable to create": the frame has no page.
    bool create(CWebBrowser* opener);

    CWebBrowser* browser() { return m_view ? &m_view->browser() : nullptr; }
    bool layoutBuilt() const { return m_layoutBuilt; }
    bool bare() const { return m_bare; }
    bool scriptOpened() const { return m_scriptOpened; }
    bool isClosed() const { return m_closed; }
    // Draws with `skin` from now on (the one it drew with was replaced).
    void useSkin(SkinPackage& skin);
    const std::string& statusText() const { return m_statusText; }
    int progress() const { return m_progress; }
    bool lockShown() const { return m_lockShown; }
    // The full look's fields (null in the bare look or in a skin without their bars).
    AddressBar* addressBar() { return m_addressBar.get(); }
    platform::EditField* searchField() { return m_searchField.get(); }
    bool userGesture() const { return m_userGesture; }
    bool firstNavigationDone() const { return m_firstNavigationDone; }
    const Options& options() const { return m_options; }

    // Brings the window forward, restored when minimised.
    void bringForward();
    // Closes the frame now (the close button, a page's window.close, the main frame's exit).
    void close();
    // Runs a script in the page for a command the user chose: a window it opens is the user's,
    // so the popup blocker lets it through.
    void runUserScript(const std::string& script);

    // --- SkinWindow ---------------------------------------------------------------
    bool showsTitle() const override { return true; }
    platform::Colour titleColour() const override;
    Rect viewRect() const override { return m_viewRect; }
    void onPaint(platform::Canvas& canvas, const Rect& dirty) override;
    void onSize(Size size) override;
    void onMessage(platform::Message& message) override;

    // --- PanelOwner -----------------------------------------------------------------
    platform::BrowserEvents& panelEvents(int controlId) override;
    platform::Window& window() override { return SkinWindow::window(); }
    platform::WindowId windowId() const override { return id(); }
    platform::UiLoop& uiLoop() override { return loop(); }
    bool isClosing() const override { return m_closing; }
    Point contentAreaOffset() const override { return {layout().leftBorder(), layout().topBorder()}; }
    int contextMenuArea(Point screen) const override;

    // --- PopupSiteOwner: a page moving or sizing its window -----------------------
    bool frameExists() const override { return !m_closed; }
    Rect frameRect() const override;
    void placeFrame(const Rect& rect) override;

private:
    class ViewSink;
    friend class ViewSink;

    void buildLayout();
    // Reads the look's layout from the skin in use (the border pictures, elements and bars).
    void loadLayout();
    void layoutChildren();
    void setStatusText(const std::string& text);
    void setProgress(int percent);
    void setLock(bool shown);
    void pageTitleChanged(const std::string& title);
    platform::BrowserControl* newWindow(bool bare, bool& cancel);

    // The full look's fields and commands, all on the frame's own page.
    void createFields();
    void pageShown(const std::string& url);
    void navigateView(const std::string& url);
    // The main frame's page that `page` names, when the program gave one.
    void navigateView(const std::function<std::string()>& page);
    void navigateTyped(const std::string& text);
    void search();
    void execPage(int commandId, bool prompt);
    void popupElementMenu(int elementIndex, int menuNumber);
    void runMenuCommand(uint32_t command);
    void writeTypedAddresses();

    Services m_services;
    SkinPackage* m_skin;
    PopupFrameHost& m_host;
    Options m_options;
    std::unique_ptr<ViewSink> m_sink;
    std::unique_ptr<BrowserPanel> m_view;
    popupsite m_site;
    platform::Font m_frameFont{"MS Sans Serif", 11, false};
    std::unique_ptr<platform::Bitmap> m_smallIcons;
    std::unique_ptr<platform::AddressCombo> m_addressCombo;
    std::unique_ptr<AddressBar> m_addressBar;
    std::unique_ptr<platform::EditField> m_searchField;
    FrameRect m_contentSpec{10, 10, {10, 10, 10, 10}};
    Rect m_viewRect;

    bool m_layoutBuilt = false;
    bool m_bare = true;
    bool m_scriptOpened = false;
    bool m_pageIsScript = false;
    bool m_firstNavigationDone = false;
    bool m_userGesture = false;
    bool m_closing = false;
    bool m_closed = false;
    std::string m_statusText;
    int m_progress = 0;
    bool m_lockShown = false;
};

} // namespace tolva
