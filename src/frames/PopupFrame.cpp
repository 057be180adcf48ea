/*
 * Runs a secondary browser window drawn from the skin. It is either a bare window sized to what
 * its page asked for, or a full-look window with address and search fields. ViewSink turns the
 * view's events into frame state; the first commit, ready-to-show or document-complete calls
 * `buildLayout`, which builds the layout once, places the window and shows it. Windows the page
 * opens pass the popup policy and are made by the host, and commands arrive as loop messages, with
 * menu picks posted back as kMenuCommand. `close` saves typed addresses and placement, drops the
 * view and tells the host.
 */
#include "frames/PopupFrame.h"

#include "frames/ElementMenu.h"
#include "frames/FrameCommands.h"
#include "frames/FrameSizing.h"
#include "frames/NavigationStatus.h"
#include "frames/StatusBars.h"
#include "frames/UrlUtils.h"
#include "ids/ControlIds.h"
#include "ids/LanguageResources.h"
#include "ids/MenuCommands.h"
#include "ids/Messages.h"
#include "ids/SkinResources.h"
#include "platform/Log.h"
#include "skin/LayoutSet.h"
#include "skin/ParseLayout.h"
#include "web/BrowserTexts.h"
#include "web/ContextMenuArea.h"
#include "web/IsPluginOrFrameFocused.h"

#include <algorithm>
#include <cstdint>

namespace tolva {

namespace {

// The full look's fixed place and size.
constexpr Rect kFullLookRect{-5, 93, -5 + 798, 93 + 560};
// The page area of a bare window whose page named no size.
constexpr int kDefaultPageWidth = 200;
constexpr int kDefaultPageHeight = 300;
// How many popup size units make the full look's minimum size.
constexpr int kFullWidthUnits = 6;
constexpr int kFullHeightUnits = 3;
// A frame rectangle string is placed in a client this large to read its insets.
constexpr int kInsetProbe = 10000;

} // namespace

// Shrinks the rectangle to fit the area, then slides it inside. For rect {1800,100,2000,400} in
// area {0,0,1920,1080}, the width stays 200 and left is clamped into [0,1720], so the result is
// {1720,100,1920,400}.
Rect clampToArea(const Rect& rect, const Rect& area) {
    // With no area known, the rectangle is used as it is.
    if (isEmpty(area))
        return rect;
    const int width = std::min(rect.width(), area.width());
    const int height = std::min(rect.height(), area.height());
    const int left = std::clamp(rect.left, area.left, area.right - width);
    const int top = std::clamp(rect.top, area.top, area.bottom - height);
    return {left, top, left + width, top + height};
}

// The full look always takes its fixed rectangle. A bare window is its requested page size plus
// the skin's insets, with 200×300 used for any side that is not positive. For request
// {100,50,500,50} and insets 4,20,4,24, the result is width 408 and height 344, so wanted is
// {100,50,508,394} before clamping.
Rect popupFrameRect(const PopupPlacementInput& in) {
    if (!in.bare)
        return clampToArea(kFullLookRect, in.workArea);
    const int64_t pageWidth = in.requested.width() > 0 ? in.requested.width() : kDefaultPageWidth;
    const int64_t pageHeight = in.requested.height() > 0 ? in.requested.height() : kDefaultPageHeight;
    // Sizes beyond any screen are cut before they are added up.
    const int64_t width = std::min<int64_t>(pageWidth + in.insetLeft + in.insetRight, 1 << 24);
    const int64_t height = std::min<int64_t>(pageHeight + in.insetTop + in.insetBottom, 1 << 24);
    Rect wanted{in.requested.left, in.requested.top, static_cast<int>(in.requested.left + width),
                static_cast<int>(in.requested.top + height)};
    return clampToArea(wanted, in.workArea);
}

// The view's events: the frame's own status line, progress bar, lock and
// title, and the popup policy for pages that open further windows.
class PopupFrame::ViewSink : public platform::BrowserEvents {
public:
    explicit ViewSink(PopupFrame& frame) : m_frame(frame) {}

    // The flag is assigned on every navigation, so any navigation that is not a top-level script
    // one clears it.
    void BeforeNavigate2(const platform::NavigationRequest& request, bool&) override {
        // A script link counts as a user action for the popup policy.
        m_frame.m_userGesture = request.topLevel && request.url.find("javascript:") != std::string::npos;
    }
    platform::BrowserControl* NewWindow2(const platform::NewWindowRequest& request, bool& cancel) override {
        return m_frame.newWindow(popupWindowRequested(request.features), cancel);
    }
    // Top-level commits report the address to the address bar; frames' commits only update the
    // flags below.
    void NavigateComplete2(const std::string& url, bool topLevel) override {
        if (topLevel)
            m_frame.pageShown(url);
        // `newWindow` reads this flag for the popup policy.
        m_frame.m_firstNavigationDone = true;
        m_frame.m_userGesture = false;
        // A page's new window knows its window features only once it is
        // ready to show (its first commit may come before that).
        if (!m_frame.m_options.scriptOpened)
            m_frame.buildLayout();
    }
    // Because `buildLayout` runs only once, calling it again from any of these events is harmless.
    void DocumentComplete(const std::string& url, bool topLevel) override {
        m_frame.m_userGesture = false;
        m_frame.buildLayout();
        if (topLevel) {
            m_frame.pageShown(url);
            // The request's own sizing is done: later pages keep the window as it is.
            m_frame.m_scriptOpened = false;
            // The lock is redrawn only when `lockChangeFor` says its shown state must change for
            // this address.
            switch (lockChangeFor(m_frame.m_lockShown, url)) {
            case LockChange::Draw:
                m_frame.setLock(true);
                break;
            case LockChange::Erase:
                m_frame.setLock(false);
                break;
            case LockChange::None:
                break;
            }
        }
    }
    void ReadyToShow() override { m_frame.buildLayout(); }
    void UserGesture() override { m_frame.m_userGesture = true; }
    void StatusTextChange(const std::string& text) override {
        // A blocked popup's notice stays until the pointer shows something else.
        if (text.empty() && m_frame.m_statusText == blockedNotice())
            return;
        m_frame.setStatusText(statusLineText(text));
    }
    // `progressAfter` combines the current percentage with the reported one, and `setProgress`
    // repaints only on a change.
    void ProgressChange(int progress, int maximum) override {
        m_frame.setProgress(progressAfter(m_frame.m_progress, progress, maximum));
    }
    void TitleChange(const std::string& title) override { m_frame.pageTitleChanged(title); }
    void WindowChangeRequested(const platform::WindowChangeRequest& request) override {
        m_frame.m_site.WindowChangeRequested(request);
    }

    std::string blockedNotice() const {
        return browserText(m_frame.m_host.language(), browser_text::kPopupBlocked);
    }

private:
    PopupFrame& m_frame;
};

// The bare border pictures are set before any layout is known. The copy in `m_scriptOpened` can be
// cleared after the first document while the options keep the original.
PopupFrame::PopupFrame(Services services, SkinPackage& skin, PopupFrameHost& host, Options options)
    : SkinWindow({services.window, services.graphics, services.loop, nullptr}, true, true),
      m_services(services), m_skin(&skin), m_host(host), m_options(std::move(options)),
      m_sink(std::make_unique<ViewSink>(*this)), m_site(this, nullptr) {
    m_scriptOpened = m_options.scriptOpened;
    for (int i = 0; i < FrameBitmap::Count; ++i)
        layout().setFrameBitmap(i, skin_bitmap::kPopupBareBorder[static_cast<size_t>(i)]);
    setPackage(m_skin);
    const SkinSettings& settings = m_skin->settings();
    // The minimum track size starts as skin sizes 2 and 3; `loadLayout` raises it for the full
    // look.
    setMinimumTrackSize({settings.minimumSizes[2], settings.minimumSizes[3]});
    setTitle(m_options.titlePrefix);
}

PopupFrame::~PopupFrame() {
    // The view is released here, before any other member is destroyed.
    m_view.reset();
}

// Returns false when the browser panel cannot be made. `m_view` then stays empty, and layout,
// navigation and paging commands do nothing.
bool PopupFrame::create(CWebBrowser* opener) {
    if (Result<Dib> dib = m_skin->loadBitmap(skin_bitmap::kSmallIcons))
        m_smallIcons = graphics().createBitmap(*dib);
    // The view starts with zero bounds; `layoutChildren` gives it its place.
    auto view = std::make_unique<BrowserPanel>(kPopupViewId, 0, 0, 0, 0, *this, nullptr);
    if (!view->Create(m_services.browsers, window(), m_services.messageBox, true, opener))
        return false;
    m_view = std::move(view);
    if (!m_options.address.empty()) {
        m_pageIsScript = m_options.address.find("javascript:") != std::string::npos;
        m_view->browser().Navigate(m_options.address);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Layout

void PopupFrame::loadLayout() {
    // The bare or full layout set and its border pictures are chosen together, from `m_bare`.
    const LayoutSet& set = layoutSet(m_bare ? LayoutSetId::PopupBare : LayoutSetId::PopupFull);
    const std::array<int, 16>& border =
        m_bare ? skin_bitmap::kPopupBareBorder : skin_bitmap::kMainFrameBorder;
    for (int i = 0; i < FrameBitmap::Count; ++i)
        layout().setFrameBitmap(i, border[static_cast<size_t>(i)]);
    layout().setOwner(this);
    parseLayout(*m_skin, layout(), set.firstElementString, set.firstBarString, m_services.messageBox);
    // The first frame rectangle string of the set gives the page area.
    m_contentSpec = m_skin->readFrameRect(set.frameRectStrings[0]);
    layout().setSizeGrip(layout().model().slot(WellKnownSlot::SizeGrip));
    const SkinSettings& settings = m_skin->settings();
    // The full look's minimum is skin sizes 2 and 3 times 6 and 3; for 100 and 80 that is 600×240.
    if (!m_bare)
        setMinimumTrackSize(
            {settings.minimumSizes[2] * kFullWidthUnits, settings.minimumSizes[3] * kFullHeightUnits});
    invalidateAll();
}

void PopupFrame::useSkin(SkinPackage& skin) {
    // The package the frame drew with is gone once another replaced it: every
    // picture and layout string is read again from the new one.
    m_skin = &skin;
    setPackage(m_skin);
    if (Result<Dib> dib = m_skin->loadBitmap(skin_bitmap::kSmallIcons))
        m_smallIcons = graphics().createBitmap(*dib);
    if (m_addressCombo)
        styleAddressField(*m_addressCombo, *m_skin);
    // Before the layout is built, or after close, only the package is swapped; a layout built
    // later reads the new one.
    if (!m_layoutBuilt || m_closed)
        return;
    loadLayout();
    layoutChildren();
}

void PopupFrame::buildLayout() {
    if (m_layoutBuilt || m_closed || !m_view)
        return;
    m_layoutBuilt = true;
    CWebBrowser& browser = m_view->browser();
    // A window is bare when forced to be, or when its page asked for neither toolbar nor menu bar.
    m_bare = m_options.bareForced || (!browser.ToolBar() && !browser.MenuBar());
    loadLayout();
    createFields();
    // A frame made to show a given address shows it while the page comes.
    if (m_addressBar && !m_options.address.empty() && !m_options.scriptOpened)
        m_addressBar->addAddress(m_options.address, m_options.address, false);

    // The insets of the page area, read from the content rectangle string.
    const Rect probe{0, 0, kInsetProbe, kInsetProbe};
    // For a 10000×10000 probe that places the page at {4,20,9996,9976}, the insets are 4, 20, 4
    // and 24; negative ones count as 0.
    const Rect page = placeFrameRect(m_contentSpec, probe);
    PopupPlacementInput placement;
    placement.bare = m_bare;
    placement.requested = browser.RequestedGeometry();
    placement.insetLeft = std::max(0, page.left);
    placement.insetTop = std::max(0, page.top);
    placement.insetRight = std::max(0, kInsetProbe - page.right);
    placement.insetBottom = std::max(0, kInsetProbe - page.bottom);
    Rect rect;
    // Script-opened, forced-bare or unplaced windows are sized from the page's request; the others
    // take their stored placement, clamped to the screen.
    if (m_scriptOpened || m_options.bareForced || !m_options.placement) {
        // The work area of the monitor the page asked for, else of the pointer's.
        window().setFrameRect(rectAt({placement.requested.left, placement.requested.top},
                                     {kDefaultPageWidth, kDefaultPageHeight}));
        placement.workArea = window().workArea();
        rect = popupFrameRect(placement);
    } else {
        // The frame is put at the stored placement first for the same reason: the work area read
        // next is that monitor's.
        window().setFrameRect(*m_options.placement);
        rect = clampToArea(*m_options.placement, window().workArea());
    }
    window().setFrameRect(rect);
    layoutChildren();
    window().show();
    // A full-screen request maximises only the full look.
    if (m_scriptOpened && !m_bare && browser.FullScreen())
        toggleMaximize(true);
    // A window opened while the program sits minimised does not jump in front of the user.
    if (m_options.startMinimised)
        window().minimise();
    else
        window().present();
}

void PopupFrame::onSize(Size size) {
    SkinWindow::onSize(size);
    layoutChildren();
}

void PopupFrame::layoutChildren() {
    const Size size = window().clientSize();
    // Nothing is placed until the view exists, the client area is not empty and the layout is
    // built.
    if (!m_view || size.empty() || !m_layoutBuilt)
        return;
    layout().onSize(size);
    layout().layout();
    // The view takes the content rectangle string placed in the current client size.
    m_viewRect = placeFrameRect(m_contentSpec, rectAt({0, 0}, size));
    m_view->setBounds(m_viewRect);
    placeFrameFields(layout(), m_addressCombo.get(), m_searchField.get());
    invalidateAll();
}

Rect PopupFrame::frameRect() const {
    return m_services.window.frameRect();
}

void PopupFrame::placeFrame(const Rect& rect) {
    // A page moving or sizing its window stays on the screen it is on.
    window().setFrameRect(clampToArea(rect, window().workArea()));
}

int PopupFrame::contextMenuArea(Point) const {
    // The page always shows its own menu.
    return kContentArea;
}

// ---------------------------------------------------------------------------
// Painting and the status line

platform::Colour PopupFrame::titleColour() const {
    return m_skin->settings().colour(SkinColourString::StatusText);
}

// The status, lock and progress bars are painted over the skin, clipped to the dirty rectangle.
void PopupFrame::onPaint(platform::Canvas& canvas, const Rect& dirty) {
    SkinWindow::onPaint(canvas, dirty);
    canvas.pushClip(dirty);
    const SkinSettings& settings = m_skin->settings();
    paintStatusBar(canvas, layout(), settings, m_statusText, m_frameFont);
    paintLockBar(canvas, layout(), settings, m_lockShown, m_smallIcons.get());
    paintProgressBar(canvas, layout(), settings, m_progress);
    canvas.popClip();
}

void PopupFrame::setStatusText(const std::string& text) {
    m_statusText = text;
    // Only the status bar's own rectangle is repainted, and only if the layout has a non-empty
    // one.
    if (std::optional<Rect> bar = layout().barRect(NamedBar::Status); bar && !isEmpty(*bar))
        window().invalidate(*bar);
}

void PopupFrame::setProgress(int percent) {
    // An unchanged percentage causes no repaint.
    if (percent == m_progress)
        return;
    m_progress = percent;
    if (std::optional<Rect> bar = layout().barRect(NamedBar::Progress); bar && !isEmpty(*bar))
        window().invalidate(*bar);
}

void PopupFrame::setLock(bool shown) {
    m_lockShown = shown;
    if (std::optional<Rect> bar = layout().barRect(NamedBar::Lock); bar && !isEmpty(*bar))
        window().invalidate(*bar);
}

void PopupFrame::pageTitleChanged(const std::string& title) {
    // An empty title keeps the previous one.
    if (title.empty())
        return;
    // The web mail window keeps its name in front, so that it is found again.
    const std::string& prefix = m_options.titlePrefix;
    // With the prefix "Mail", the title "Inbox" becomes "Mail - Inbox", while "Mail: Inbox" stays
    // as it is.
    setTitle(prefix.empty() || title.starts_with(prefix) ? title : prefix + " - " + title);
    window().setTitle(this->title());
}

// ---------------------------------------------------------------------------
// New windows from the popup's own page

platform::BrowserControl* PopupFrame::newWindow(bool bare, bool& cancel) {
    PopupPolicyInput input;
    input.requester = PopupRequester::Popup;
    input.closing = m_closing;
    input.blocker = m_host.popupBlocker();
    input.firstNavigationDone = m_firstNavigationDone;
    input.userGesture = m_userGesture;
    input.pluginOrFrameFocused = m_view && IsPluginOrFrameFocused(m_view->browser());
    const PopupVerdict verdict = decidePopup(input);
    // Only a blocked verdict shows the notice; any other refusal cancels silently.
    if (verdict != PopupVerdict::Open) {
        cancel = true;
        if (verdict == PopupVerdict::Blocked)
            setStatusText(m_sink->blockedNotice());
        return nullptr;
    }
    // The gesture flag is cleared so that it is not counted again for a later request.
    m_firstNavigationDone = true;
    m_userGesture = false;
    PopupFrame* opened = m_host.openScriptPopup(*this, bare);
    CWebBrowser* browser = opened ? opened->browser() : nullptr;
    // The window is cancelled when the host makes no frame, or makes one without a browser.
    if (!browser) {
        cancel = true;
        return nullptr;
    }
    // The new browser's Application object goes back to the engine as the new window's control.
    return browser->Application();
}

platform::BrowserEvents& PopupFrame::panelEvents(int) {
    // Every panel of this frame reports to the same sink.
    return *m_sink;
}

// ---------------------------------------------------------------------------
// Messages

void PopupFrame::onMessage(platform::Message& message) {
    // The view may be missing, either before `create` succeeded or after close, so each page
    // command checks it.
    CWebBrowser* view = browser();
    switch (message.id) {
    case kCloseFrame:
    case kCloseWindow:
        close();
        break;
    case kMaximizeRestore:
        toggleMaximize(true);
        break;
    case kMinimize:
        window().minimise();
        break;
    case kBack:
        if (view)
            view->GoBack();
        break;
    case kForward:
        if (view)
            view->GoForward();
        break;
    case kStop:
        if (view)
            view->Stop();
        break;
    case kRefresh:
        if (view)
            view->Refresh();
        break;
    case kAddressEntered:
    case kGo:
        if (m_addressBar)
            navigateTyped(m_addressBar->takeEnteredText());
        break;
    case kAddressChosen:
        if (m_addressBar) {
            if (std::optional<std::string> chosen = m_addressBar->takeChosenText())
                navigateTyped(*chosen);
        }
        break;
    case kSearch:
        search();
        break;
    case kHome:
        navigateView(m_host.links().homePage);
        break;
    case kHelpPage:
        navigateView(m_host.links().helpPage);
        break;
    case kVoicePage:
        navigateView(m_host.links().voicePage);
        break;
    case kPrint:
        execPage(BrowserCommandId::Print, true);
        break;
    case kNamedMenuButton:
        // A popup frame always offers the secondary window's main menu.
        popupElementMenu(static_cast<int>(message.wparam), language_menu::kSecondaryMainMenu);
        break;
    case kPlainMenuButton:
        // Plain buttons open the element's own menu; an unknown element index is ignored.
        if (const SkinElement* e = layout().element(static_cast<int>(message.wparam)))
            popupElementMenu(static_cast<int>(message.wparam), e->menu);
        break;
    case kMenuCommand:
        runMenuCommand(static_cast<uint32_t>(message.wparam));
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// The full look's fields and commands

void PopupFrame::createFields() {
    const PopupFrameLinks& links = m_host.links();
    // Without a controls factory the frame gets neither field.
    if (!links.controls)
        return;
    // Only a look that has room for them gets the fields.
    if (!m_addressCombo && layout().model().namedBar(NamedBar::Url) >= 0 &&
        !makeAddressField(*links.controls, window(), *m_skin, loop(), id(), links.registry, m_addressCombo,
                          m_addressBar))
        platform::logLine("a popup frame's address field could not be made");
    if (!m_searchField && layout().model().namedBar(NamedBar::Search) >= 0) {
        m_searchField = links.controls->createEditField({.border = true});
        if (m_searchField) {
            m_searchField->setFont(m_frameFont);
            // Enter posts kSearch to the frame's own handle, so it takes the same path as the
            // search button.
            m_searchField->setOnEnter([this] {
                loop().post(id(), platform::Message{kSearch, 0, 0, nullptr});
            });
            window().addChild(*m_searchField);
            m_searchField->setVisible(true);
        } else {
            platform::logLine("a popup frame's search field could not be made");
        }
    }
}

void PopupFrame::pageShown(const std::string& url) {
    if (m_addressBar && !url.empty())
        m_addressBar->pageCompleted(url, {}, m_host.links().reportingBase);
}

void PopupFrame::navigateView(const std::string& url) {
    if (CWebBrowser* view = browser(); view && !url.empty())
        view->Navigate(url);
}

void PopupFrame::navigateView(const std::function<std::string()>& page) {
    if (page)
        navigateView(page());
}

void PopupFrame::navigateTyped(const std::string& text) {
    if (text.empty() || !browser())
        return;
    // Without a context provider, a default context is used.
    AddressNavigationContext context =
        m_host.links().typedContext ? m_host.links().typedContext() : AddressNavigationContext{};
    // A popup frame has no billboard panel to tell.
    context.billboardAnnounces = false;
    // `navigationFor` decides the address to open and any text to show in the address field
    // instead.
    AddressNavigation navigation = navigationFor(text, context);
    m_addressBar->typedNavigationStarted();
    navigateView(navigation.address);
    if (navigation.showText)
        m_addressBar->addAddress(*navigation.showText, *navigation.showText, false);
}

void PopupFrame::search() {
    if (!m_searchField || !m_host.links().searchPage)
        return;
    // The search page gets the trimmed text, and may return no address, in which case nothing
    // happens.
    if (std::optional<std::string> address = m_host.links().searchPage(trimSpaces(m_searchField->text())))
        navigateView(*address);
}

void PopupFrame::execPage(int commandId, bool prompt) {
    CWebBrowser* view = browser();
    if (!view)
        return;
    // The control's failures end here: the page simply stays as it was.
    if (Status done = view->ExecWB(commandId, prompt ? ExecOption::PromptUser : ExecOption::DontPromptUser);
        !done)
        platform::logLine("a page command failed in a popup frame: " + done.error());
}

void PopupFrame::popupElementMenu(int elementIndex, int menuNumber) {
    const PopupFrameLinks& links = m_host.links();
    if (!layout().element(elementIndex))
        return;
    Result<MenuTemplate> menu = Error{"no menu"};
    // Menu numbers from kFirstSkinMenu upward come from the skin, and lower ones from the
    // language.
    if (menuNumber >= skin_menu::kFirstSkinMenu)
        menu = m_skin->loadMenu(menuNumber);
    else if (links.languageMenu)
        menu = links.languageMenu(menuNumber);
    // Without a menu or a menu service, the element is still told its menu closed.
    if (!menu || !links.menus) {
        layout().menuClosed(elementIndex, false);
        return;
    }
    std::vector<platform::MenuEntry> entries = menuEntries(*menu);
    if (links.menuContext) {
        // The page rules follow this frame's page, not the main frame's.
        MenuContext context = links.menuContext();
        CWebBrowser* view = browser();
        context.address = view ? view->LocationURL() : std::string();
        // If the zoom query fails, the context keeps no zoom level.
        int level = kNormalZoomLevel;
        context.zoomLevel.reset();
        if (view && view->ExecWB(BrowserCommandId::Zoom, ExecOption::DontPromptUser, std::nullopt, &level))
            context.zoomLevel = level;
        applyMenuState(entries, context);
    }
    // The chosen command is posted, not run, so it is handled through `onMessage` after the menu
    // has closed.
    if (std::optional<uint32_t> command =
            trackElementMenu(*links.menus, window(), layout(), elementIndex, entries))
        loop().post(id(), platform::Message{kMenuCommand, *command, 0, nullptr});
}

void PopupFrame::runMenuCommand(uint32_t command) {
    CWebBrowser* view = browser();
    switch (command) {
    // Editing commands run without a prompt, while saving and printing ask the user.
    case kCutItem:
        return execPage(BrowserCommandId::Cut, false);
    case kCopyItem:
        return execPage(BrowserCommandId::Copy, false);
    case kPasteItem:
        return execPage(BrowserCommandId::Paste, false);
    case kSelectAllItem:
        return execPage(BrowserCommandId::SelectAll, false);
    case kSaveAsItem:
        return execPage(BrowserCommandId::SaveAs, true);
    case kPrintItem:
        return execPage(BrowserCommandId::Print, true);
    case kViewSourceItem:
        if (view)
            view->ViewSource();
        return;
    case kHelpItem:
        return navigateView(m_host.links().helpPage);
    case kVoiceItem:
        return navigateView(m_host.links().voicePage);
    case kExitItem:
        // The popup's menu closes the popup, not the program.
        return close();
    default:
        break;
    }
    // Items between kFirstZoomItem and kLastZoomItem map to zoom levels through `zoomLevelOfItem`.
    if (command >= kFirstZoomItem && command <= kLastZoomItem) {
        // The zoom chosen here is for this page only: the main frame keeps its own.
        if (!view)
            return;
        if (Status set =
                view->ExecWB(BrowserCommandId::Zoom, ExecOption::DontPromptUser, zoomLevelOfItem(command));
            !set)
            platform::logLine("the text zoom was not set in a popup frame: " + set.error());
        return;
    }
    // Any other command goes to the main frame's handler, if one is set.
    if (m_host.links().mainFrameCommand)
        m_host.links().mainFrameCommand(command);
}

void PopupFrame::writeTypedAddresses() {
    if (m_addressBar && m_host.links().registry)
        m_addressBar->saveToRegistry(*m_host.links().registry, m_host.links().excludedPrefix);
}

void PopupFrame::bringForward() {
    window().present();
}

void PopupFrame::runUserScript(const std::string& script) {
    CWebBrowser* view = browser();
    if (!view)
        return;
    // Popups the script opens count as the user's, as `BeforeNavigate2` also does for top-level
    // javascript: addresses.
    m_userGesture = true;
    view->Navigate(script);
}

void PopupFrame::close() {
    // A second call does nothing.
    if (m_closed)
        return;
    m_closing = true;
    m_closed = true;
    writeTypedAddresses();
    // Only a built, normal-state window reports its rectangle, so a minimised or maximised size is
    // never handed on.
    if (m_options.onClose && m_layoutBuilt && !window().isMinimised() && !layout().isMaximized())
        m_options.onClose(frameRect());
    // The page ends with its view; the frame itself goes once this message has returned.
    m_view.reset();
    window().hide();
    // The host is told last, once the view is gone and the window is hidden.
    m_host.popupClosed(*this);
}

} // namespace tolva
