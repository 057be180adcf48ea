/*
 * The program's main browser window: it loads the skin's layout, makes the browser panels
 * (content, side, billboard, ticker, hidden), the address and search fields and the side panes,
 * places them at each resize, and paints the status, lock and progress bars. Each panel's control
 * events reach the frame through a PanelSink that knows the panel's control id, and every
 * navigation is screened before it loads. Posted messages are dispatched through kMessageMap.
 * create() must run after construction; onStartUp then loads the content page first and the
 * panels' pages once it completes or a timer fires. close() stores the profile and tears down the
 * children, caches first.
 */
#include "frames/MainFrame.h"

#include "frames/ElementMenu.h"
#include "frames/FavouritesMenu.h"
#include "frames/FirstPage.h"
#include "frames/FramePlacement.h"
#include "frames/NavigationScreen.h"
#include "frames/NavigationStatus.h"
#include "frames/PageShare.h"
#include "frames/PanelPageCache.h"
#include "frames/PanelQuery.h"
#include "frames/PopupFrames.h"
#include "frames/StatusBars.h"
#include "frames/UrlUtils.h"
#include "ids/LanguageResources.h"
#include "ids/MenuCommands.h"
#include "ids/SkinResources.h"
#include "platform/Log.h"
#include "platform/StartupTimeline.h"
#include "portal/PortalRequest.h"
#include "portal/ReplySink.h"
#include "settings/PortalEndpoints.h"
#include "settings/Settings.h"
#include "skin/ParseLayout.h"
#include "web/BrowserTexts.h"
#include "web/ContextMenuArea.h"
#include "web/ErrorPage.h"
#include "web/ExternalObject.h"
#include "web/IsPluginOrFrameFocused.h"
#include "web/MainFramePanels.h"
#include "web/MultiTarget.h"
#include "web/PopupPolicy.h"
#include "web/TranslateForControl.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

namespace tolva {

namespace {

// The frame rectangle set at construction and again just before create() maximises the window.
constexpr Rect kCreationRect{10, 30, 820, 650};
// The side pane's size value a multi-target link passes (a link element passes its own).
constexpr int kMultiTargetSideWidth = 17;
// Where a login link's credentials are sent.
constexpr const char* kLinkLoginPath = "/servlet/my";
// How long the panels' first pages wait for a slow content page.
constexpr std::chrono::milliseconds kPanelPagesWait{3000};

// Index of a panel in the frame's panel tables, in the order the frame makes them.
size_t panelSlot(int controlId) {
    // A linear search; an id not in the table gives slot 0, so such an id reaches the first
    // panel's spec and sink.
    for (size_t i = 0; i < kMainFramePanels.size(); ++i) {
        if (kMainFramePanels[i].controlId == controlId)
            return i;
    }
    return 0;
}

} // namespace

// Hands each panel's control events to the frame. The content panel drives
// the status line, progress bar, title, buttons, address field and lock; the
// hidden panel loads nothing; new windows go through the popup policy.
class MainFrame::PanelSink : public platform::BrowserEvents {
public:
    PanelSink(MainFrame& frame, int controlId) : m_frame(frame), m_controlId(controlId) {}

    // Navigation screening, new windows and problem pages go to the frame for every panel; each
    // other event below acts only for the content panel.
    void BeforeNavigate2(const platform::NavigationRequest& request, bool& cancel) override {
        m_frame.screenNavigation(m_controlId, request, cancel);
    }
    platform::BrowserControl* NewWindow2(const platform::NewWindowRequest& request, bool& cancel) override {
        return m_frame.newWindow(m_controlId, request, cancel);
    }
    void UserGesture() override {
        if (m_controlId == kContentPanelId)
            m_frame.contentUserGesture();
    }
    void NavigateComplete2(const std::string&, bool topLevel) override {
        if (m_controlId == kContentPanelId)
            m_frame.contentNavigateComplete(topLevel);
    }
    void DocumentComplete(const std::string& url, bool topLevel) override {
        if (m_controlId == kContentPanelId)
            m_frame.contentDocumentComplete(url, topLevel);
    }
    void StatusTextChange(const std::string& text) override {
        if (m_controlId == kContentPanelId)
            m_frame.setStatusText(statusLineText(text));
    }
    void ProgressChange(int progress, int maximum) override {
        // The new percentage is worked out from the bar's current value and the control's progress
        // and maximum.
        if (m_controlId == kContentPanelId)
            m_frame.setProgress(progressAfter(m_frame.progress(), progress, maximum));
    }
    void CommandStateChange(platform::BrowserCommandState command, bool enable) override {
        if (m_controlId == kContentPanelId)
            m_frame.commandStateChanged(command, enable);
    }
    void TitleChange(const std::string& title) override {
        if (m_controlId == kContentPanelId)
            m_frame.contentTitleChanged(title);
    }
    void DownloadBegin() override {
        if (m_controlId == kContentPanelId)
            m_frame.setStopEnabled(true);
    }
    void DownloadComplete() override {
        if (m_controlId == kContentPanelId)
            m_frame.setStopEnabled(false);
    }
    void FindResult(unsigned matches) override {
        if (m_controlId == kContentPanelId)
            m_frame.findResult(matches);
    }
    std::string ProblemPage(const platform::PageProblem& problem) override {
        return m_frame.problemPage(problem);
    }
    void SecurityChange(platform::PageSecurity security) override {
        if (m_controlId == kContentPanelId)
            m_frame.contentSecurityChanged(security);
    }

private:
    MainFrame& m_frame;
    int m_controlId;
};

// onMessage runs the first entry whose id matches and ignores ids not listed. Several ids share a
// handler: both toolbar relayouts, the three languages, both open-address messages, both no-action
// ids and both sign-out paths differ only in the handler they name.
const MainFrame::MessageEntry MainFrame::kMessageMap[] = {
    {kStartUp, &MainFrame::onStartUp},
    {kFramePortalReplyMessage, &MainFrame::onLinkLoginReply},
    {kNamedMenuButton, &MainFrame::onNamedMenuButton},
    {kPlainMenuButton, &MainFrame::onPlainMenuButton},
    {kMoreMenu, &MainFrame::onMoreMenu},
    {kMaximizeRestore, &MainFrame::onMaximizeRestore},
    {kMinimize, &MainFrame::onMinimize},
    {kCloseFrame, &MainFrame::onExit},
    {kCloseWindow, &MainFrame::onCloseWindow},
    {kAddressEntered, &MainFrame::onAddressEntered},
    {kAddressChosen, &MainFrame::onAddressChosen},
    {kMenuCommand, &MainFrame::onMenuCommand},
    {kBack, &MainFrame::onBack},
    {kForward, &MainFrame::onForward},
    {kPrint, &MainFrame::onPrint},
    {kGo, &MainFrame::onGo},
    {kStop, &MainFrame::onStop},
    {kHome, &MainFrame::onHome},
    {kRefresh, &MainFrame::onRefresh},
    {kOpenLinkElement, &MainFrame::onOpenLinkElement},
    {kCloseSidePane, &MainFrame::onCloseSidePane},
    {kFavouritesPane, &MainFrame::onFavouritesPane},
    {kCustomiseToolbar, &MainFrame::onCustomiseToolbar},
    {kRelayoutToolbar, &MainFrame::onRelayoutToolbar},
    {kRelayoutToolbar2, &MainFrame::onRelayoutToolbar},
    {kSwitchToolbar, &MainFrame::onSwitchToolbar},
    {kSearch, &MainFrame::onSearch},
    {kAddFavourite, &MainFrame::onAddFavourite},
    {kOpenAddress, &MainFrame::onOpenAddress},
    {kOpenAddressFromWindow, &MainFrame::onOpenAddress},
    {kResizeSidePane, &MainFrame::onResizeSidePane},
    {kSignOut, &MainFrame::onSignOutAndRestart},
    {kWebMail, &MainFrame::onWebMail},
    {kMailState, &MainFrame::onMailState},
    {kNoAction1, &MainFrame::onNoAction},
    {kMessenger, &MainFrame::onMessenger},
    {kVoicePage, &MainFrame::onVoicePage},
    {kNotificationCount, &MainFrame::onNotificationCount},
    {kHelpPage, &MainFrame::onHelpPage},
    {kNoAction2, &MainFrame::onNoAction},
    {kSharePage, &MainFrame::onSharePage},
    {kHistory, &MainFrame::onHistory},
    {kMailProgram, &MainFrame::onMailProgram},
    {kNewMail, &MainFrame::onNewMail},
    {kSendPage, &MainFrame::onSendPage},
    {kEnglishLanguage, &MainFrame::onSwitchLanguage},
    {kSpanishLanguage, &MainFrame::onSwitchLanguage},
    {kFrenchLanguage, &MainFrame::onSwitchLanguage},
    {kSkinDownload, &MainFrame::onSkinDownload},
    {kRefreshFavourites, &MainFrame::onRefreshFavourites},
    {kLanguageDownload, &MainFrame::onLanguageDownload},
    {kToggleSidePane, &MainFrame::onToggleSidePane},
    {kSignOutFromWindow, &MainFrame::onSignOut},
};

// Only the sinks, bitmaps and layout are made here; windows, panels and fields come later in
// create().
MainFrame::MainFrame(Services services, Setup setup)
    : SkinWindow({services.window, services.graphics, services.loop, services.outline}, true, true),
      m_services(services), m_setup(std::move(setup)), m_skin(&m_setup.skin), m_profile(m_setup.settings) {
    // The sinks sit in the same order as kMainFramePanels, which is how panelEvents finds them
    // through panelSlot.
    for (size_t i = 0; i < kMainFramePanels.size(); ++i)
        m_sinks[i] = std::make_unique<PanelSink>(*this, kMainFramePanels[i].controlId);
    m_sidePanel.setOption(m_profile.sidePanelOption());

    // Frame bitmap i comes from entry i of the skin's border table, for each of the
    // FrameBitmap::Count bitmaps.
    for (int i = 0; i < FrameBitmap::Count; ++i)
        layout().setFrameBitmap(i, skin_bitmap::kMainFrameBorder[static_cast<size_t>(i)]);
    setPackage(m_skin);
    loadLayout();
    m_services.window.setFrameRect(kCreationRect);
    setTitle("Browser");
}

MainFrame::~MainFrame() {
    // destroyChildren resets only what still exists, so after close() this does no further work.
    destroyChildren();
}

// ---------------------------------------------------------------------------
// Layout

void MainFrame::loadLayout() {
    layout().setOwner(this);
    // While m_textSizeLock is set, m_textSize keeps its current value across layout reloads
    // instead of being chosen again from profile and skin.
    if (!m_textSizeLock) {
        std::optional<std::string> stored = m_profile.textSize();
        m_textSize = chooseTextSize(stored ? std::optional<std::string_view>(*stored) : std::nullopt,
                                    m_skin->settings());
    }
    // The choice, made from launch mode and text size, names the layout set and the skin
    // rectangles read below.
    m_layoutChoice = chooseMainFrameLayout(m_setup.launchMode, m_textSize);
    const LayoutSet& set = layoutSet(m_layoutChoice.set);
    parseLayout(*m_skin, layout(), set.firstElementString, set.firstBarString, m_services.messageBox);
    m_contentSpec = m_skin->readFrameRect(m_layoutChoice.contentRect);
    // A zero rectangle id means the chosen layout has no billboard (or ticker, or reserved
    // values), and the spec stays empty.
    m_billboardSpec =
        m_layoutChoice.billboardRect ? m_skin->readFrameRect(m_layoutChoice.billboardRect) : FrameRect{};
    m_tickerSpec = m_layoutChoice.tickerRect ? m_skin->readFrameRect(m_layoutChoice.tickerRect) : FrameRect{};
    m_reservedIntegers = m_layoutChoice.reservedIntegers ? m_skin->readFour(m_layoutChoice.reservedIntegers)
                                                         : std::array<int, 4>{};
    layout().setSizeGrip(layout().model().slot(WellKnownSlot::SizeGrip));
    // The toolbar's state is dropped with the old layout; applySkin reapplies an arrangement
    // afterwards.
    m_toolbar.reset();
    invalidateAll();
}

void MainFrame::setSkin(SkinPackage& skin) {
    m_skin = &skin;
    setPackage(m_skin);
}

void MainFrame::fitToolbar() {
    if (m_setup.launchMode == LaunchMode::Primary)
        m_toolbar.fitLayout(layout());
}

void MainFrame::applySkin() {
    // The arrangement the user has now survives the reload.
    std::string arrangement = m_toolbar.arrangement(layout());
    if (arrangement.empty())
        arrangement = m_profile.toolbarArrangement().value_or("");
    m_skin->reloadSettings();
    loadLayout();
    // Only the primary window restores an arrangement, but every window chooses which buttons
    // show.
    if (m_setup.launchMode == LaunchMode::Primary)
        m_toolbar.applyArrangement(layout(), arrangement);
    m_toolbar.chooseShown(layout());
    fitToolbar();

    invalidateAll();

    if (m_addressCombo)
        styleAddressField(*m_addressCombo, *m_skin);
    const SkinSettings& skin = m_skin->settings();
    if (m_side)
        m_side->setVisible(m_sidePanel.showsWeb());
    if (m_billboard)
        m_billboard->setVisible(skin.showBillboard);
    if (m_ticker)
        m_ticker->setVisible(skin.showTicker);

    // Each portal panel reloads its page with the identity query added, and the content page is
    // refreshed, so pages pick up the new skin.
    if (m_side)
        m_side->browser().Navigate(panelAddress(m_setup.endpoints.sidePanelPage));
    if (m_billboard)
        m_billboard->browser().Navigate(panelAddress(m_setup.endpoints.billboardPage));
    if (m_ticker)
        m_ticker->browser().Navigate(panelAddress(m_setup.endpoints.tickerPage));
    if (m_content)
        m_content->browser().Refresh();

    if (m_tree)
        m_tree->setColour(skin.colour(SkinColourString::TreeBackground));
    layoutChildren();
}

std::string MainFrame::panelAddress(const std::string& page) const {
    // The query from panelQuery is appended directly to the page address; no separator is added
    // here.
    return page + panelQuery(m_setup.settings);
}

std::optional<Rect> MainFrame::visibleBarRect(int bar) const {
    // Used for sizing: a bar that is missing, hidden or of empty size gives nullopt rather than a
    // rectangle.
    const SkinBar* b = layout().bar(bar);
    if (!b || !b->visible)
        return std::nullopt;
    Rect r = layout().barRect(bar);
    if (isEmpty(r))
        return std::nullopt;
    return r;
}

// ---------------------------------------------------------------------------
// Creation

bool MainFrame::createPanel(std::unique_ptr<BrowserPanel>& panel, int controlId, bool visible) {
    // The extra width and height come from the panel's row in kMainFramePanels; a control id not
    // in the table takes the first row.
    const PanelSpec& spec = kMainFramePanels[panelSlot(controlId)];
    auto made = std::make_unique<BrowserPanel>(controlId, 0, 0, spec.extraWidth, spec.extraHeight, *this,
                                               m_setup.external);
    // The panel says "Unable to create" itself when its control cannot be made.
    if (!made->Create(m_services.browsers, window(), m_services.messageBox, visible))
        return false;
    // The hidden panel loads nothing; the others may show portal pages.
    if (m_setup.external && controlId != kHiddenPanelId)
        m_setup.external->install(made->browser());
    panel = std::move(made);
    return true;
}

bool MainFrame::createEditField(std::unique_ptr<platform::EditField>& field, platform::MessageId onEnter) {
    std::unique_ptr<platform::EditField> made = m_services.controls.createEditField({.border = true});
    if (!made) {
        m_services.messageBox.show(id(), "Unable to create", "Error");
        return false;
    }
    made->setFont(m_frameFont);
    // Enter in the field posts the given message to the frame with a value of 0, so it is handled
    // outside the field's own callback.
    made->setOnEnter([this, onEnter] { postToSelf(onEnter, 0); });
    window().addChild(*made);
    made->setVisible(true);
    field = std::move(made);
    return true;
}

bool MainFrame::createPane(std::unique_ptr<platform::Pane>& pane, bool visible) {
    // A pane that cannot be made is reported to the user and stops create().
    std::unique_ptr<platform::Pane> made = m_services.controls.createPane();
    if (!made) {
        m_services.messageBox.show(id(), "Unable to create", "Error");
        return false;
    }
    window().addChild(*made);
    made->setVisible(visible);
    pane = std::move(made);
    return true;
}

bool MainFrame::createAddressField() {
    // The address field is made only when the layout has a URL bar, and a failure stops create().
    if (!makeAddressField(m_services.controls, window(), *m_skin, loop(), id(), m_setup.registry,
                          m_addressCombo, m_addressBar)) {
        m_services.messageBox.show(id(), "Unable to create", "Error");
        return false;
    }
    return true;
}

bool MainFrame::create() {
    // Any failed step returns false and leaves what was made so far to destroyChildren. The
    // content panel starts on the blank page; its real page is asked for by onStartUp.
    const SkinSettings& skin = m_skin->settings();
    const bool primary = m_setup.launchMode == LaunchMode::Primary;
    setMinimumTrackSize({skin.minimumSizes[0], skin.minimumSizes[1]});

    // namedBar gives a negative index when the layout has no such bar, so a skin without one gets
    // no field.
    if (layout().model().namedBar(NamedBar::Url) >= 0 && !createAddressField())
        return false;

    if (Result<Dib> dib = m_skin->loadBitmap(skin_bitmap::kSmallIcons))
        m_smallIcons = graphics().createBitmap(*dib);

    std::optional<std::string> storedPlacement = m_profile.placement();
    Placement placement =
        choosePlacement(m_setup.launchMode, m_setup.startArgument,
                        storedPlacement ? std::optional<std::string_view>(*storedPlacement) : std::nullopt);
    // A maximised placement first sets the creation rectangle and then maximises.
    if (placement.maximize) {
        m_services.window.setFrameRect(kCreationRect);
        toggleMaximize(true);
    } else {
        m_services.window.setFrameRect(placement.rect);
    }

    // A secondary or maintenance window keeps the skin's own toolbar and has no tree or splitter
    // pane.
    if (primary) {
        if (std::optional<std::string> arrangement = m_profile.toolbarArrangement())
            m_toolbar.applyArrangement(layout(), *arrangement);
    }
    m_toolbar.chooseShown(layout());

    if (primary) {
        m_sidePanel.chooseFirstWidth(m_profile.sidePanelWidth(), skin);
        if (!createPane(m_tree, false) || !createPane(m_splitter, false))
            return false;
        m_tree->setColour(skin.colour(SkinColourString::TreeBackground));
        m_splitter->setColour(skin.colour(SkinColourString::Separator));
    }

    // The side panel is made in every mode but starts hidden; the billboard and ticker exist only
    // in a primary window whose skin shows them.
    if (!createPanel(m_side, kSidePanelId, false))
        return false;
    if (primary && skin.showBillboard) {
        if (!createPanel(m_billboard, kBillboardPanelId, true))
            return false;
        m_billboard->browser().Navigate(m_setup.pages.billboard);
    }
    if (primary && skin.showTicker) {
        if (!createPanel(m_ticker, kTickerPanelId, true))
            return false;
        m_ticker->browser().Navigate(m_setup.pages.ticker);
    }
    if (!createPanel(m_content, kContentPanelId, true))
        return false;
    // Provisional bounds until layoutChildren places the content panel.
    m_content->setBounds({0, 0, 100, 100});
    m_content->browser().Navigate(m_setup.pages.blank);
    loadBrowserPreferences();
    // The zoom is applied only when the stored preferences left a level other than normal.
    if (m_zoomLevel != kNormalZoomLevel)
        setZoomLevel(m_zoomLevel);
    if (!createPanel(m_hidden, kHiddenPanelId, false))
        return false;
    // The caches are made after the panels they serve.
    createPageCaches();

    if (layout().model().namedBar(NamedBar::Search) >= 0) {
        if (!createEditField(m_searchField, kSearch))
            return false;
    }

    fitToolbar();
    layoutChildren();
    return true;
}

void MainFrame::createPageCaches() {
    // Without a portal no cache is made and the frame does not become the browsers' page source.
    if (!m_setup.portal)
        return;
    const PageCacheConfig config = panelCacheConfig(m_setup.endpoints, m_setup.programFolder);
    // Each panel that exists gets its own cache, all sharing one configuration.
    auto make = [&](std::unique_ptr<PanelPageCache>& cache, const std::unique_ptr<BrowserPanel>& panel) {
        if (panel)
            cache = std::make_unique<PanelPageCache>(*m_setup.portal, loop(), config, *panel);
    };
    make(m_sideCache, m_side);
    make(m_billboardCache, m_billboard);
    make(m_tickerCache, m_ticker);
    m_services.browsers.setPageSource(this);
}

// With no cache at all the control gets nullopt; a cache read that fails is logged and also gives
// nullopt.
std::optional<std::string> MainFrame::pageFor(const std::string& address) {
    // The panels' caches share one folder: any of them reads every cached page.
    PanelPageCache* cache = m_sideCache        ? m_sideCache.get()
                            : m_billboardCache ? m_billboardCache.get()
                                               : m_tickerCache.get();
    if (!cache)
        return std::nullopt;
    Result<std::string> page = cache->cache().PageFor(address);
    if (!page) {
        platform::logLine("the page cache has no page for " + address + ": " + page.error());
        return std::nullopt;
    }
    return std::move(*page);
}

PanelPageCache* MainFrame::pageCache(int controlId) {
    // The content and hidden panels have no cache, nor has any other id.
    switch (controlId) {
    case kSidePanelId:
        return m_sideCache.get();
    case kBillboardPanelId:
        return m_billboardCache.get();
    case kTickerPanelId:
        return m_tickerCache.get();
    default:
        return nullptr;
    }
}

void MainFrame::openSidePanel(int bar) {
    showSidePanel(m_sidePanel.open(bar));
}

void MainFrame::closeSidePanel() {
    showSidePanel(m_sidePanel.close());
}

void MainFrame::showSidePanel(SidePanel::Windows windows) {
    // Each window follows the side panel's answer, and the frame is laid out again because the
    // content area changes with it.
    if (m_side)
        m_side->setVisible(windows.web);
    if (m_tree)
        m_tree->setVisible(windows.tree);
    if (m_splitter)
        m_splitter->setVisible(windows.splitter);
    invalidateAll();
    layoutChildren();
}

// ---------------------------------------------------------------------------
// Sizing

void MainFrame::onSize(Size size) {
    SkinWindow::onSize(size);
    layoutChildren();
}

// Nothing is placed before the content panel exists or while the client area is empty. In a
// maintenance window only the content panel is placed; in a primary window the side area gets
// either the tree or the side web panel, not both.
void MainFrame::layoutChildren() {
    Size size = m_services.window.clientSize();
    if (!m_content || size.empty())
        return;
    layout().onSize(size);
    layout().layout();
    const Rect client = rectAt({0, 0}, size);

    FrameSizingInput input;
    input.client = client;
    input.content = m_contentSpec;
    // Outside a primary window the side panel never takes room, whatever its own state.
    input.sidePanelOpen = m_setup.launchMode == LaunchMode::Primary && m_sidePanel.isOpen();
    input.sidePanelWidth = m_sidePanel.width();
    input.toolbar = m_toolbar.choice();
    input.toolbarRect = visibleBarRect(m_toolbar.bar(layout()));
    input.vsepRect = visibleBarRect(layout().model().specialBars.vsep);
    m_sizing = computeFrameSizing(input);

    if (m_setup.launchMode == LaunchMode::Maintenance) {
        // An early return: a maintenance window places no find bar, address field or search field.
        m_content->setBounds(m_sizing.content);
        invalidateAll();
        return;
    }
    if (m_setup.launchMode == LaunchMode::Primary) {
        const SkinSettings& skin = m_skin->settings();
        if (m_billboard && skin.showBillboard)
            m_billboard->setBounds(placeFrameRect(m_billboardSpec, client));
        if (m_ticker && skin.showTicker)
            m_ticker->setBounds(placeFrameRect(m_tickerSpec, client));
        if (input.sidePanelOpen) {
            if (m_sidePanel.treeVisible() && m_tree)
                m_tree->setBounds(m_sizing.sideArea);
            else if (m_side)
                m_side->setBounds(m_sizing.sideArea);
            if (m_splitter)
                m_splitter->setBounds(m_sizing.splitter);
        }
    }
    m_content->setBounds(m_sizing.content);
    layoutFindBar();
    placeFrameFields(layout(), m_addressCombo.get(), m_searchField.get());
    invalidateAll();
}

// ---------------------------------------------------------------------------
// Painting

platform::Colour MainFrame::titleColour() const {
    return m_skin->settings().colour(SkinColourString::StatusText);
}

std::string MainFrame::reportingServer() const {
    return m_setup.settings.text(field::kReportingBase);
}

void MainFrame::onPaint(platform::Canvas& canvas, const Rect& dirty) {
    // The skin paints first; the frame's own bars are then drawn inside a clip to the dirty
    // rectangle, pushed and popped as a pair.
    SkinWindow::onPaint(canvas, dirty);
    canvas.pushClip(dirty);
    paintStatus(canvas);
    paintLock(canvas);
    paintProgress(canvas);
    paintIndicators(canvas);
    canvas.popClip();
}

void MainFrame::paintStatus(platform::Canvas& canvas) {
    paintStatusBar(canvas, layout(), m_skin->settings(), m_statusText, m_frameFont);
}

void MainFrame::paintLock(platform::Canvas& canvas) {
    paintLockBar(canvas, layout(), m_skin->settings(), m_lockShown, m_smallIcons.get());
}

void MainFrame::setStatusText(const std::string& text) {
    // The text is kept whatever happens; only a non-empty status bar in the layout is repainted.
    m_statusText = text;
    if (std::optional<Rect> bar = layout().barRect(NamedBar::Status); bar && !isEmpty(*bar))
        m_services.window.invalidate(*bar);
}

void MainFrame::setLock(bool secure) {
    m_lockShown = secure;
    if (std::optional<Rect> bar = layout().barRect(NamedBar::Lock); bar && !isEmpty(*bar))
        m_services.window.invalidate(*bar);
}

void MainFrame::setProgress(int percent) {
    // An unchanged percentage repaints nothing, which spares repeated progress events.
    if (percent == m_progress)
        return;
    m_progress = percent;
    if (std::optional<Rect> bar = layout().barRect(NamedBar::Progress); bar && !isEmpty(*bar))
        m_services.window.invalidate(*bar);
}

void MainFrame::paintProgress(platform::Canvas& canvas) {
    paintProgressBar(canvas, layout(), m_skin->settings(), m_progress);
}

void MainFrame::commandStateChanged(platform::BrowserCommandState command, bool enable) {
    // A skin that lacks either button shows no history state at all, so the
    // remaining button never offers a step the other could not undo.
    if (command == platform::BrowserCommandState::Forward)
        m_canGoForward = enable;
    else if (command == platform::BrowserCommandState::Back)
        m_canGoBack = enable;
    const int back = layout().model().slot(WellKnownSlot::Back);
    const int forward = layout().model().slot(WellKnownSlot::Forward);
    if (back < 0 || forward < 0)
        return;
    if (command == platform::BrowserCommandState::Forward) {
        m_forwardAllowed = enable;
        layout().setEnabled(forward, enable);
    } else if (command == platform::BrowserCommandState::Back) {
        m_backAllowed = enable;
        layout().setEnabled(back, enable);
    }
}

void MainFrame::setStopEnabled(bool enabled) {
    // Pages start loading while the workers are busy too: let them run first.
    if (enabled)
        std::this_thread::yield();
    const int stop = layout().model().slot(WellKnownSlot::Stop);
    if (stop < 0)
        return;
    layout().setEnabled(stop, enabled);
    // The button is set back to its normal state each time.
    layout().setState(stop, kStateNormal);
}

void MainFrame::contentTitleChanged(const std::string& title) {
    // An empty title is ignored entirely, so the frame keeps its previous title.
    if (title.empty())
        return;
    setTitle(title);
    // A title that arrives once the page has finished is the history's name for
    // the page the control shows now.
    if (m_content && !m_navigating)
        dialogs().pageFinished(m_content->browser().LocationURL(), title);
    // titleReachesScripts decides which titles are kept as m_pageTitle and passed to the external
    // object.
    if (titleReachesScripts(title)) {
        m_pageTitle = title;
        if (m_setup.external)
            m_setup.external->setCurrentTitle(title);
    }
}

void MainFrame::showAddress(const std::string& url) {
    if (m_setup.external)
        m_setup.external->setCurrentUrl(url);
    if (m_addressBar)
        m_addressBar->pageCompleted(url, m_setup.endpoints.homePage, reportingServer());
    // The lock follows the page even in a skin without an address field.
    // A problem page, or a page whose certificate failed the checks, is never secure.
    if (m_pageSecurity != platform::PageSecurity::Normal) {
        setLock(false);
        return;
    }
    // The change is worked out from the lock shown now and the new address: Draw, Erase or
    // nothing.
    switch (lockChangeFor(m_lockShown, url)) {
    case LockChange::Draw:
        setLock(true);
        break;
    case LockChange::Erase:
        setLock(false);
        break;
    case LockChange::None:
        break;
    }
}

namespace {

// The billboard and ticker are screened alike; the hidden panel and any other id are screened as
// hidden.
ScreenedPanel screenedPanel(int controlId) {
    switch (controlId) {
    case kContentPanelId:
        return ScreenedPanel::Content;
    case kSidePanelId:
        return ScreenedPanel::Side;
    case kBillboardPanelId:
    case kTickerPanelId:
        return ScreenedPanel::Billboard;
    default:
        return ScreenedPanel::Hidden;
    }
}

} // namespace

void MainFrame::screenNavigation(int controlId, const platform::NavigationRequest& request, bool& cancel) {
    const bool content = controlId == kContentPanelId;
    if (content) {
        // A script link counts as a user action for the popup policy.
        m_userGesture = request.url.find("javascript:") != std::string::npos;
    }
    Screening screening =
        tolva::screenNavigation(screenedPanel(controlId), request.url, m_setup.programFolder);
    // These outcomes apply to every panel, before a pending back or forward step is considered.
    switch (screening.action) {
    case ScreenAction::Cancel:
        cancel = true;
        return;
    case ScreenAction::SkinDownload:
    case ScreenAction::LanguageDownload: {
        cancel = true;
        const bool skin = screening.action == ScreenAction::SkinDownload;
        (skin ? m_skinDownloadName : m_languageDownloadName) = std::move(screening.argument);
        postToSelf(skin ? kSkinDownload : kLanguageDownload, 0);
        return;
    }
    case ScreenAction::Shortcut:
        cancel = true;
        openShortcut(controlId, screening.argument, request.targetFrame);
        return;
    default:
        break;
    }
    // m_historyStepPending is consumed by the first content navigation after it; that page shows
    // its address but skips link login, multi-target routing and contentBeforeNavigate.
    if (content && m_historyStepPending) {
        // A back or forward step: the page is one the user has seen, not screened again.
        m_historyStepPending = false;
        m_navigating = true;
        m_pendingAddress = request.url;
        showAddress(request.url);
        return;
    }
    switch (screening.action) {
    case ScreenAction::AllowMarkup:
        return;
    case ScreenAction::LinkLogin:
        cancel = true;
        startLinkLogin(screening.argument);
        return;
    default:
        break;
    }
    // A multi-target link cancels the request itself; its groups have been sent to their panels.
    if (routeMultiTarget(controlId, request)) {
        cancel = true;
        if (content)
            m_navigating = false;
        return;
    }
    if (content) {
        contentBeforeNavigate(request, cancel);
        return;
    }
    // The cache shows its pages by addresses of its own scheme: those load as they are.
    if (request.url.starts_with(kCacheScheme))
        return;
    // Without a billboard cache a servlet page loads normally in the panel that asked for it.
    if (screening.action == ScreenAction::Servlet) {
        // Servlet pages are fetched whole by the billboard's cache, which shows them there.
        if (m_billboardCache) {
            m_billboardCache->cache().Fetch(request.url, request.headers);
            cancel = true;
        }
        return;
    }
    if (PanelPageCache* cache = pageCache(controlId)) {
        // The page the cache shows while it fetches: the blank page for the side panel, the
        // billboard's page for the billboard, the ticker's page otherwise.
        const std::string& placeholder = controlId == kSidePanelId        ? m_setup.pages.blank
                                         : controlId == kBillboardPanelId ? m_setup.pages.billboard
                                                                          : m_setup.pages.ticker;
        if (cache->cache().Intercept(request.url, request.headers, placeholder))
            cancel = true;
    }
}

void MainFrame::openShortcut(int controlId, const std::string& url, const std::string& targetFrame) {
    // The shortcut's file is read from the address's path, and the address it names is opened in
    // the panel that asked.
    const std::string target = shortcutTarget(shortcutPath(url));
    // An unreadable shortcut leads nowhere: the panel stays on its page.
    if (target.empty())
        return;
    auto open = [&](const std::unique_ptr<BrowserPanel>& p) {
        if (!p)
            return;
        if (Status opened = p->browser().Navigate2(target, 0, targetFrame); !opened)
            platform::logLine("a shortcut's address did not open: " + opened.error());
    };
    switch (controlId) {
    case kContentPanelId:
        open(m_content);
        break;
    case kSidePanelId:
        open(m_side);
        break;
    default:
        // The billboard and the ticker show a shortcut together.
        open(m_billboard);
        open(m_ticker);
        break;
    }
}

bool MainFrame::routeMultiTarget(int, const platform::NavigationRequest& request) {
    // Only a primary window routes multi-target links. The result is true when at least one group
    // reached a panel; groups for panels that were not made are skipped.
    if (m_setup.launchMode != LaunchMode::Primary)
        return false;
    const MultiTargetPortal portal{m_setup.endpoints.hostName, m_setup.endpoints.siteAddress,
                                   m_setup.endpoints.baseAddress};
    std::optional<std::vector<MultiTargetGroup>> groups = parseMultiTargetLink(request.url, portal);
    if (!groups)
        return false;
    bool handled = false;
    // For example, a link with a side group that names no frame and a content group opens the side
    // pane with width 17 and navigates the content panel, and the function returns true.
    for (const MultiTargetGroup& group : *groups) {
        BrowserPanel* target = nullptr;
        switch (group.panel) {
        case MultiTargetPanel::Side:
            // The side panel shows as the side pane, as a link element opens
            // it, with the size value such links always pass.
            if (m_side && group.frameName.empty()) {
                openInSidePane(group.address, kMultiTargetSideWidth);
                handled = true;
                continue;
            }
            target = m_side.get();
            break;
        case MultiTargetPanel::Billboard:
            target = m_billboard.get();
            break;
        case MultiTargetPanel::Ticker:
            target = m_ticker.get();
            break;
        case MultiTargetPanel::Content:
            target = m_content.get();
            break;
        }
        if (!target)
            continue;
        // A local file or a named frame goes through Navigate2 with the frame name; any other
        // address uses a plain Navigate.
        if (group.localFile || !group.frameName.empty()) {
            if (Status opened = target->browser().Navigate2(group.address, 0, group.frameName); !opened)
                platform::logLine("a multi-target link's address did not open: " + opened.error());
        } else {
            target->browser().Navigate(group.address);
        }
        handled = true;
    }
    return handled;
}

platform::BrowserControl* MainFrame::newWindow(int controlId, const platform::NewWindowRequest& request,
                                               bool& cancel) {
    // The popup policy sees the requester, closing state, blocker setting, gesture, focus,
    // restricted browsing and launch mode.
    PopupPolicyInput input;
    input.requester = controlId == kContentPanelId  ? PopupRequester::Content
                      : controlId == kHiddenPanelId ? PopupRequester::Hidden
                                                    : PopupRequester::PortalPanel;
    input.closing = m_closing;
    input.blocker = m_popupBlocker;
    input.firstNavigationDone = m_firstNavigationDone;
    input.userGesture = m_userGesture;
    input.pluginOrFrameFocused = m_content && IsPluginOrFrameFocused(m_content->browser());
    input.newWindowsForbidden = m_setup.settings.isSet(field::kRestrictedBrowsing);
    input.maintenance = m_setup.launchMode == LaunchMode::Maintenance;
    const PopupVerdict verdict = decidePopup(input);
    BrowserPanel* requester = panel(controlId);
    // A window not allowed, no popup manager, or a requester id that names no panel all cancel;
    // only a Blocked verdict is shown and logged.
    if (verdict != PopupVerdict::Open || !m_setup.popups || !requester) {
        cancel = true;
        // The user sees that something was stopped, and can allow popups.
        if (verdict == PopupVerdict::Blocked) {
            setStatusText(browserText(m_setup.language, browser_text::kPopupBlocked));
            platform::logLine("the popup blocker stopped a window for " + request.url);
        }
        return nullptr;
    }
    if (input.requester == PopupRequester::Content) {
        // One gesture opens one window.
        m_firstNavigationDone = true;
        m_userGesture = false;
    }
    PopupFrame::Options options;
    options.scriptOpened = true;
    options.bareForced = popupWindowRequested(request.features);
    PopupFrame* frame = m_setup.popups->open(std::move(options), &requester->browser());
    CWebBrowser* browser = frame ? frame->browser() : nullptr;
    if (!browser) {
        cancel = true;
        return nullptr;
    }
    // The new frame's control becomes the window the page asked for.
    return browser->Application();
}

void MainFrame::startLinkLogin(const std::string& url) {
    if (!m_setup.portal)
        return;
    LinkCredentials credentials = linkLoginCredentials(url);
    // The request and its sink are made once and reused for later logins; the sink reports to this
    // window.
    if (!m_loginRequest) {
        m_loginSink = std::make_unique<ReplySink>(loop(), m_services.messageBox, m_setup.language);
        m_loginSink->setWindow(id());
        m_loginRequest = std::make_unique<PortalRequest>(*m_setup.portal);
        m_loginRequest->SetSink(m_loginSink.get());
    }
    // A login asked for while another is in flight is dropped.
    if (m_loginRequest->Busy())
        return;
    // The password is kept for reading the reply in onLinkLoginReply.
    m_loginPassword = credentials.password;
    m_loginRequest->Start(kLinkLoginPath, "GET", linkLoginQuery(credentials), kFramePortalReplyMessage,
                          false);
}

void MainFrame::onLinkLoginReply(platform::Message&) {
    // A failed login has been reported by the reply sink already.
    if (!m_loginRequest || m_loginRequest->Failed())
        return;
    // The stored password is passed for both password arguments; a reply that names no user is
    // logged and changes nothing.
    AccountState account = AccountState::fromLoginReply(
        m_loginRequest->FirstSection(), m_loginRequest->SecondSection(), m_loginPassword, m_loginPassword);
    if (account.userId.empty()) {
        platform::logLine("the portal's login reply named no user");
        return;
    }
    m_linkLoginAccount = std::move(account);
    platform::logLine("the portal signed in " + m_linkLoginAccount->userId);
    // The program's account (and the pages' portal session) follow the link's sign-in.
    dialogs().takeLoginReply(*m_loginRequest, m_loginPassword);
}

void MainFrame::contentBeforeNavigate(const platform::NavigationRequest& request, bool& cancel) {
    // A frame's navigation only marks the page as loading; the address, lock and pending address
    // stay as they are.
    if (!request.topLevel) {
        // A frame inside the page loads: the page as a whole is still loading.
        m_navigating = true;
        return;
    }
    // A request already cancelled on entry leaves nothing pending and no navigation in progress.
    if (cancel) {
        m_pendingAddress.clear();
        m_navigating = false;
        return;
    }
    m_navigating = true;
    m_pendingAddress = request.url;
    // The security state is reset before showAddress, so the lock is judged afresh for the new
    // page.
    m_pageSecurity = platform::PageSecurity::Normal;
    showAddress(request.url);
}

void MainFrame::contentNavigateComplete(bool) {
    // Any completed content navigation counts, which lets the popup policy treat later windows
    // differently.
    m_firstNavigationDone = true;
}

void MainFrame::contentDocumentComplete(const std::string& url, bool topLevel) {
    // The first top-level content page that completes, other than an about: page, releases the
    // panels' pages: a start page of about:blank leaves them to the timer.
    if (topLevel && !url.starts_with("about:"))
        askForPanelPages();
    // An empty address returns before m_navigating is cleared.
    if (url.empty())
        return;
    if (topLevel) {
        contentNavigated(url);
        // The history gets the address with the control's name for the page, and nothing when the
        // content panel is gone.
        dialogs().pageFinished(url, m_content ? m_content->browser().LocationName() : std::string());
    }
    if (!url.starts_with("about:") && url == m_pendingAddress)
        m_pendingAddress.clear();
    // Cleared even for a frame's completion.
    m_navigating = false;
}

// ---------------------------------------------------------------------------
// Pages that could not be shown

std::string MainFrame::problemPage(const platform::PageProblem& problem) const {
    const SkinSettings& skin = m_skin->settings();
    // The status background colour is passed twice, in the first and last places.
    ProblemPageColours colours{
        skin.colour(SkinColourString::StatusBackground), skin.colour(SkinColourString::StatusText),
        skin.colour(SkinColourString::ProgressBar), skin.colour(SkinColourString::StatusBackground)};
    return problemPageMarkup(problem, m_setup.language, colours);
}

void MainFrame::contentSecurityChanged(platform::PageSecurity security) {
    // A problem page or an allowed certificate clears the lock. The warning text is shown for an
    // allowed certificate and cleared at the next state only if the status line still shows it.
    m_pageSecurity = security;
    if (security != platform::PageSecurity::Normal)
        setLock(false);
    // The warning stays with the page it was given for.
    const std::string warning = browserText(m_setup.language, browser_text::kCertificateAllowedStatus);
    if (security == platform::PageSecurity::CertificateAllowed)
        setStatusText(warning);
    else if (m_statusText == warning)
        setStatusText({});
}

// ---------------------------------------------------------------------------
// Menus

void MainFrame::popupElementMenu(int elementIndex, int menuNumber) {
    const SkinElement* element = layout().element(elementIndex);
    if (!element)
        return;
    Result<MenuTemplate> menu = Error{"no menu"};
    // Numbers below the first skin menu are language menus, the rest come from the skin;
    // m_menuSource remembers which for the command that follows.
    if (menuNumber < skin_menu::kFirstSkinMenu) {
        m_menuSource = MenuSource::Language;
        if (m_setup.languageMenu)
            menu = m_setup.languageMenu(menuNumber);
    } else {
        m_menuSource = MenuSource::Skin;
        menu = m_skin->loadMenu(menuNumber);
    }
    // A menu that cannot be loaded is reported to the layout as closed with false, and nothing
    // shows.
    if (!menu) {
        layout().menuClosed(elementIndex, false);
        return;
    }
    std::vector<platform::MenuEntry> entries = menuEntries(*menu);
    // Only language menus get the overflow buttons and the favourites.
    if (m_menuSource == MenuSource::Language) {
        // The main menu also offers the buttons its toolbar had no room for.
        const SkinElement* button = layout().element(layout().model().namedMenuButton);
        if (button)
            addOverflowEntries(entries, layout(), button->bar,
                               [this](int n) { return m_skin->loadString(n); });
        addFavouritesMenu(entries, dialogs().favouritesMenu());
    }
    applyMenuState(entries, menuContext());
    showMenu(elementIndex, std::move(entries));
}

void MainFrame::popupOverflowMenu(int moreIndex) {
    const SkinElement* more = layout().element(moreIndex);
    if (!more)
        return;
    std::vector<platform::MenuEntry> entries;
    addOverflowEntries(entries, layout(), more->bar, [this](int n) { return m_skin->loadString(n); });
    // The overflow entries end in a separator; with none left after removing it, the menu is
    // reported closed.
    if (!entries.empty())
        entries.pop_back(); // the separator that would divide them from a menu below
    if (entries.empty()) {
        layout().menuClosed(moreIndex, false);
        return;
    }
    showMenu(moreIndex, std::move(entries));
}

void MainFrame::showMenu(int elementIndex, std::vector<platform::MenuEntry> entries) {
    // The chosen command is posted rather than run, so it runs after menu tracking has ended.
    if (std::optional<uint32_t> command =
            trackElementMenu(m_services.menus, m_services.window, layout(), elementIndex, entries))
        postToSelf(kMenuCommand, *command);
}

// ---------------------------------------------------------------------------
// Messages

void MainFrame::onMessage(platform::Message& message) {
    for (const MessageEntry& entry : kMessageMap) {
        if (entry.id == message.id) {
            (this->*entry.handler)(message);
            return;
        }
    }
}

void MainFrame::onNamedMenuButton(platform::Message& m) {
    // A secondary window's main button opens its own main menu; every other mode uses the regular
    // one.
    popupElementMenu(static_cast<int>(m.wparam), m_setup.launchMode == LaunchMode::Secondary
                                                     ? language_menu::kSecondaryMainMenu
                                                     : language_menu::kMainMenu);
}

void MainFrame::onPlainMenuButton(platform::Message& m) {
    const int index = static_cast<int>(m.wparam);
    if (const SkinElement* e = layout().element(index))
        popupElementMenu(index, e->menu);
}

void MainFrame::onMoreMenu(platform::Message& m) {
    popupOverflowMenu(static_cast<int>(m.wparam));
}

void MainFrame::onMaximizeRestore(platform::Message&) {
    toggleMaximize(true);
}

void MainFrame::onMinimize(platform::Message&) {
    m_services.window.minimise();
}

void MainFrame::onExit(platform::Message&) {
    close();
}

void MainFrame::onCloseWindow(platform::Message&) {
    close();
}

void MainFrame::pointerOverElement(int index) {
    // Only the mail state element reports, while leaving all elements always does.
    if (index == kMailStateElement)
        reportMailState();
}

void MainFrame::pointerLeftElements() {
    reportMailState();
}

void MainFrame::reportMailState() {
    // Only a primary window posts its mail state.
    if (m_setup.launchMode == LaunchMode::Primary)
        postToSelf(kMailState, static_cast<uint64_t>(m_mailState));
}

// ---------------------------------------------------------------------------
// Keyboard

bool MainFrame::onKey(const platform::KeyEvent& key) {
    // The browser's shortcut keys work wherever the focus is.
    if (runShortcut(key))
        return true;
    // The address field edits its own text.
    if (m_addressCombo && m_addressCombo->hasFocus())
        return false;
    // Tab, Delete and the editing keys belong to the page that has the focus.
    if (m_content && TranslateForControl(key, m_content->browser()))
        return false;
    return false;
}

// ---------------------------------------------------------------------------
// Address field

void MainFrame::writeTypedAddresses() {
    // Nothing is written without both an address bar and a registry.
    if (m_addressBar && m_setup.registry)
        m_addressBar->saveToRegistry(*m_setup.registry, m_setup.cacheAddressRoot);
}

void MainFrame::contentNavigated(const std::string& url) {
    setCurrentAddress(url);
    showAddress(url);
}

void MainFrame::onAddressEntered(platform::Message&) {
    // The entered text is taken from the bar and navigated to; empty text does nothing.
    if (m_addressBar)
        navigateTyped(m_addressBar->takeEnteredText());
}

void MainFrame::onAddressChosen(platform::Message&) {
    if (!m_addressBar)
        return;
    if (std::optional<std::string> chosen = m_addressBar->takeChosenText())
        navigateTyped(*chosen);
}

void MainFrame::navigateTyped(const std::string& text) {
    // Empty text or a missing content panel does nothing. The billboard is navigated first when
    // the typed navigation names a page for it.
    if (text.empty() || !m_content)
        return;
    AddressNavigation navigation = navigationFor(text, typedAddressContext());
    if (navigation.billboard && m_billboard)
        m_billboard->browser().Navigate(*navigation.billboard);
    m_addressBar->typedNavigationStarted();
    m_content->browser().Navigate(navigation.address);
    if (navigation.showText)
        m_addressBar->addAddress(*navigation.showText, *navigation.showText, false);
}

AddressNavigationContext MainFrame::typedAddressContext() const {
    const SkinSettings& skin = m_skin->settings();
    AddressNavigationContext context;
    context.primaryWindow = m_setup.launchMode == LaunchMode::Primary;
    // The billboard hears typed addresses only when the skin asks for it and also shows the
    // billboard.
    context.billboardAnnounces = skin.addressTellsBillboard && skin.showBillboard;
    context.searchEnabled = m_profile.searchesTypedWords();
    context.searchPrefix = m_setup.settings.text(field::kSearchAddress);
    return context;
}

// The callbacks capture this, so a popup frame's links lead back to the frame; close() closes
// every popup before the children go.
PopupFrameLinks MainFrame::popupFrameLinks() {
    PopupFrameLinks links;
    links.controls = &m_services.controls;
    links.menus = &m_services.menus;
    links.registry = m_setup.registry;
    links.excludedPrefix = m_setup.cacheAddressRoot;
    links.reportingBase = reportingServer();
    links.languageMenu = m_setup.languageMenu;
    links.homePage = [this] {
        return homePage();
    };
    links.helpPage = [this] {
        return helpPage();
    };
    links.voicePage = [this] {
        return voicePage();
    };
    links.searchPage = [this](const std::string& text) {
        return searchPage(text);
    };
    links.typedContext = [this] {
        return typedAddressContext();
    };
    links.menuContext = [this] {
        return menuContext();
    };
    links.mainFrameCommand = [this](uint32_t command) {
        postToSelf(kMenuCommand, command);
    };
    return links;
}

// The first page: the address the program was started with, the
// distribution's maintenance page in a maintenance window, else the profile's own
// home page or the portal's; and the portal pages of the panels.
FirstPagePlan MainFrame::startPage() const {
    // The maintenance page is looked up only in a maintenance window, the home page falls back to
    // the portal's, and each panel counts only when it was made and is switched on.
    FirstPageInput input;
    input.launchMode = m_setup.launchMode;
    input.argument = m_setup.startArgument;
    if (input.launchMode == LaunchMode::Maintenance)
        input.maintenancePage = m_profile.maintenancePage(input.argument);
    input.homePage = m_profile.homePage().value_or(m_setup.endpoints.homePage);
    input.identityQuery = panelQuery(m_setup.settings);
    input.sidePanelOn = m_side && m_sidePanel.option();
    input.billboardOn = m_billboard && m_skin->settings().showBillboard;
    input.tickerOn = m_ticker && m_skin->settings().showTicker;
    return firstPagePlan(input, m_setup.endpoints);
}

void MainFrame::onStartUp(platform::Message&) {
    FirstPagePlan plan = startPage();
    // The content page is asked for first and loads alone: the panels share its
    // web process, and their pages would hold up the page the user is waiting
    // for. They are asked for once it has loaded (or failed), or after a while.
    if (m_content && !plan.content.empty()) {
        m_content->browser().Navigate(plan.content);
        platform::timelineMark("first page asked for");
        m_panelPagesPending = std::move(plan);
        loop().startTimer(id(), kPanelPagesTimer, kPanelPagesWait);
        return;
    }
    // With no content page to wait for, the panels' pages are asked for at once.
    m_panelPagesPending = std::move(plan);
    askForPanelPages();
}

void MainFrame::askForPanelPages() {
    // Whichever of document completion or the timer comes first takes the plan and stops the
    // timer; the other finds nothing pending.
    if (!m_panelPagesPending)
        return;
    loop().stopTimer(id(), kPanelPagesTimer);
    const FirstPagePlan plan = std::move(*m_panelPagesPending);
    m_panelPagesPending.reset();
    if (plan.side) {
        m_side->browser().Navigate(*plan.side);
        // A visible side panel is laid out again once its page is asked for.
        if (m_side->isVisible())
            layoutChildren();
    }
    if (plan.billboard)
        m_billboard->browser().Navigate(*plan.billboard);
    if (plan.ticker)
        m_ticker->browser().Navigate(*plan.ticker);
    platform::timelineMark("panel pages asked for");
}

void MainFrame::onTimer(unsigned timerId) {
    if (timerId == kPanelPagesTimer)
        askForPanelPages();
}

BrowserPanel* MainFrame::panel(int controlId) {
    switch (controlId) {
    case kContentPanelId:
        return m_content.get();
    case kSidePanelId:
        return m_side.get();
    case kBillboardPanelId:
        return m_billboard.get();
    case kTickerPanelId:
        return m_ticker.get();
    case kHiddenPanelId:
        return m_hidden.get();
    default:
        return nullptr;
    }
}

platform::BrowserEvents& MainFrame::panelEvents(int controlId) {
    // An unknown control id gets the first panel's sink, as panelSlot gives slot 0.
    return *m_sinks[panelSlot(controlId)];
}

Point MainFrame::contentAreaOffset() const {
    return {layout().leftBorder(), layout().topBorder()};
}

int MainFrame::contextMenuArea(Point screen) const {
    Rect frame = m_services.window.frameRect();
    // Panel bounds are moved by the frame's top-left to screen coordinates; side and billboard
    // count only when made and visible, the content panel whenever it exists.
    auto onScreen = [&](const std::unique_ptr<BrowserPanel>& p) -> std::optional<Rect> {
        if (!p || !p->isVisible())
            return std::nullopt;
        return offsetBy(p->bounds(), frame.left, frame.top);
    };
    ContextMenuAreas areas;
    if (m_content)
        areas.content = offsetBy(m_content->bounds(), frame.left, frame.top);
    areas.side = onScreen(m_side);
    areas.billboard = onScreen(m_billboard);
    areas.billboardEnabled = m_skin->settings().showBillboard;
    return ContextMenuArea(screen, areas);
}

// ---------------------------------------------------------------------------
// Closing

void MainFrame::storeProfile() {
    FrameProfile::Closing values;
    // "1" for a minimised window, "0" for its other non-normal state: only a
    // rectangle ("9...") is restored at the next start.
    values.placement = m_services.window.isMinimised() ? "1"
                       : layout().isMaximized()        ? "0"
                                                       : formatStoredPlacement(m_services.window.frameRect());
    values.sidePanelLink = m_sidePanel.linkToStore();
    values.sidePanelOption = m_sidePanel.option();
    values.textSize = m_textSize;
    values.toolbarArrangement = m_toolbar.arrangement(layout());
    m_profile.storeClosing(values);
}

bool MainFrame::closeConfirmed() const {
    // With no confirmation callback the close goes ahead.
    return !m_setup.confirmClose || m_setup.confirmClose();
}

void MainFrame::close() {
    // Runs once: after m_closed is set, further calls return. m_closing is set before the popups
    // close, so newWindow sees the frame closing.
    if (m_closed || !closeConfirmed())
        return;
    m_closing = true;
    // The popup frames close with the program.
    if (m_setup.popups)
        m_setup.popups->closeAll();
    // A maintenance window writes no typed addresses and no profile; only a primary window stores
    // the profile, closes the companion dialogs and stores the side-panel width.
    if (m_setup.launchMode != LaunchMode::Maintenance) {
        writeTypedAddresses();
        if (m_setup.launchMode == LaunchMode::Primary)
            storeProfile();
    }
    if (m_setup.launchMode == LaunchMode::Primary)
        dialogs().closeCompanions();
    // The window goes: its side-panel width is the last value the profile keeps.
    if (m_setup.launchMode == LaunchMode::Primary)
        m_profile.storeSidePanelWidth(m_sidePanel.width());
    destroyChildren();
    m_services.window.hide();
    m_closed = true;
    // The onClosed callback, when given, replaces quitting the loop.
    if (m_setup.onClosed)
        m_setup.onClosed();
    else
        loop().quit();
}

void MainFrame::destroyChildren() {
    // The caches go first: their jobs end before the panels they show pages in.
    if (m_sideCache || m_billboardCache || m_tickerCache)
        m_services.browsers.setPageSource(nullptr);
    m_sideCache.reset();
    m_billboardCache.reset();
    m_tickerCache.reset();
    // Panels go in the order hidden, content, ticker, billboard, side, each forgotten by the
    // external object before it is reset.
    for (std::unique_ptr<BrowserPanel>* p : {&m_hidden, &m_content, &m_ticker, &m_billboard, &m_side}) {
        if (*p && m_setup.external)
            m_setup.external->forget((*p)->browser());
        p->reset();
    }
    m_addressBar.reset();
    // Each field is removed from the window before it is destroyed, and the address bar before the
    // combo it drives.
    if (m_addressCombo)
        window().removeChild(*m_addressCombo);
    m_addressCombo.reset();
    if (m_searchField)
        window().removeChild(*m_searchField);
    m_searchField.reset();
    if (m_findField)
        window().removeChild(*m_findField);
    m_findField.reset();
    for (std::unique_ptr<platform::Pane>* p : {&m_splitter, &m_tree}) {
        if (*p)
            window().removeChild(**p);
        p->reset();
    }
}

} // namespace tolva
