/*
 * Puts one browser control in a child window of the main frame and passes the control's callbacks
 * on to the owner. Create builds the host window, then the control inside it, and applies any
 * bounds stored earlier. Destroy undoes both, and the destructor calls it. Most event handlers
 * look up their receiver through the owner, while page requests to move or close the window are
 * handled here against the owner's main window.
 */
#include "web/BrowserPanel.h"

#include "ids/Messages.h"
#include "web/ExternalObject.h"
#include "web/MainFramePanels.h"
#include "web/PanelOwner.h"

#include <cstdint>

namespace tolva {

BrowserPanel::BrowserPanel(int controlId, int leftInset, int topInset, int extraWidth, int extraHeight,
                           PanelOwner& owner, ExternalObject* external)
    : m_controlId(controlId), m_leftInset(leftInset), m_topInset(topInset), m_extraWidth(extraWidth),
      m_extraHeight(extraHeight), m_owner(owner), m_site(owner, external) {}

BrowserPanel::~BrowserPanel() {
    // Destroy returns at once when no host window exists, so a panel never created, or already
    // destroyed, is left as it is.
    Destroy();
}

bool BrowserPanel::Create(platform::BrowserFactory& factory, platform::Window& parent,
                          platform::MessageBox& messageBox, bool visible, CWebBrowser* opener) {
    std::unique_ptr<platform::ChildWindow> host = factory.createHostWindow();
    bool made = false;
    // The host is attached to the parent before the control is made in it. If the control fails,
    // the host is detached again and freed when `host` goes out of scope, so the parent keeps
    // nothing.
    if (host) {
        parent.addChild(*host);
        made = m_browser.Create(factory, *host, {0, 0, 100, 100}, m_controlId, *this, opener);
        if (!made)
            parent.removeChild(*host);
    }
    if (!made) {
        messageBox.show(m_owner.windowId(), "Unable to create", "Error");
        return false;
    }
    m_host = std::move(host);
    m_parent = &parent;
    m_visible = visible;
    m_host->setVisible(visible);
    // Files dropped on the content page open in it; the other panels refuse drops.
    m_browser.RegisterAsDropTarget(m_controlId == kContentPanelId);
    // Applies a rectangle given to setBounds before Create, which was stored but had no window to
    // reach yet.
    setBounds(m_bounds);
    return true;
}

void BrowserPanel::Destroy() {
    if (!m_host)
        return;
    m_browser.Destroy();
    m_parent->removeChild(*m_host);
    m_host.reset();
    m_parent = nullptr;
}

// The control is shifted up and left by the insets and made larger than the panel by the extra
// size. With insets 2, extras 20 and an 800 by 600 panel this gives {-2, -2, 818, 618}: the
// control is 820 by 620 and overhangs the panel's right and bottom by 18.
Rect BrowserPanel::controlBounds() const {
    return {-m_leftInset, -m_topInset, m_bounds.width() + m_extraWidth - m_leftInset,
            m_bounds.height() + m_extraHeight - m_topInset};
}

void BrowserPanel::setBounds(const Rect& bounds) {
    m_bounds = bounds;
    if (!m_host)
        return;
    m_host->setBounds(bounds);
    Rect control = controlBounds();
    // Each setter reads the control's current rectangle, so left and top go first; width and
    // height are then measured from the new left and top.
    m_browser.SetLeft(control.left);
    m_browser.SetTop(control.top);
    m_browser.SetWidth(control.width());
    m_browser.SetHeight(control.height());
}

void BrowserPanel::setVisible(bool visible) {
    m_visible = visible;
    if (m_host)
        m_host->setVisible(visible);
}

// Each handler asks the owner for this control id's receiver on every call, so nothing is cached
// here; cancel flags and return values pass straight back to the control.
void BrowserPanel::BeforeNavigate2(const platform::NavigationRequest& request, bool& cancel) {
    m_owner.panelEvents(m_controlId).BeforeNavigate2(request, cancel);
}

platform::BrowserControl* BrowserPanel::NewWindow2(const platform::NewWindowRequest& request, bool& cancel) {
    return m_owner.panelEvents(m_controlId).NewWindow2(request, cancel);
}

void BrowserPanel::NavigateComplete2(const std::string& url, bool topLevel) {
    m_owner.panelEvents(m_controlId).NavigateComplete2(url, topLevel);
}

void BrowserPanel::DocumentComplete(const std::string& url, bool topLevel) {
    m_owner.panelEvents(m_controlId).DocumentComplete(url, topLevel);
}

void BrowserPanel::StatusTextChange(const std::string& text) {
    m_owner.panelEvents(m_controlId).StatusTextChange(text);
}

void BrowserPanel::ProgressChange(int progress, int maximum) {
    m_owner.panelEvents(m_controlId).ProgressChange(progress, maximum);
}

void BrowserPanel::CommandStateChange(platform::BrowserCommandState command, bool enable) {
    m_owner.panelEvents(m_controlId).CommandStateChange(command, enable);
}

void BrowserPanel::TitleChange(const std::string& title) {
    m_owner.panelEvents(m_controlId).TitleChange(title);
}

void BrowserPanel::DownloadBegin() {
    m_owner.panelEvents(m_controlId).DownloadBegin();
}

void BrowserPanel::DownloadComplete() {
    m_owner.panelEvents(m_controlId).DownloadComplete();
}

void BrowserPanel::FindResult(unsigned matches) {
    m_owner.panelEvents(m_controlId).FindResult(matches);
}

std::string BrowserPanel::ProblemPage(const platform::PageProblem& problem) {
    return m_owner.panelEvents(m_controlId).ProblemPage(problem);
}

void BrowserPanel::SecurityChange(platform::PageSecurity security) {
    m_owner.panelEvents(m_controlId).SecurityChange(security);
}

void BrowserPanel::ReadyToShow() {
    m_owner.panelEvents(m_controlId).ReadyToShow();
}

void BrowserPanel::UserGesture() {
    m_owner.panelEvents(m_controlId).UserGesture();
}

bool BrowserPanel::ShowContextMenu(Point screen) {
    return m_site.ShowContextMenu(screen);
}

void BrowserPanel::WindowChangeRequested(const platform::WindowChangeRequest& request) {
    // A popup's page moves and sizes its own frame, through the frame's site.
    if (m_controlId == kPopupViewId) {
        m_owner.panelEvents(m_controlId).WindowChangeRequested(request);
        return;
    }
    // Only the content page may move the main window, and no page resizes it.
    if (m_controlId != kContentPanelId || !m_host)
        return;
    using Kind = platform::WindowChangeRequest::Kind;
    // origin is the panel's top-left: the frame's corner plus the panel's offset. A MoveBy delta
    // is added to it, and request kinds other than the two moves are ignored.
    Rect frame = m_owner.window().frameRect();
    Point origin{frame.left + m_bounds.left, frame.top + m_bounds.top};
    if (request.kind == Kind::MoveTo)
        movePageWindow({request.x, request.y});
    else if (request.kind == Kind::MoveBy)
        movePageWindow({origin.x + request.x, origin.y + request.y});
}

void BrowserPanel::movePageWindow(Point requested) {
    //   screen
    //   +-- frame (top-left F) --------------------+
    //   |  border   +-- panel (top-left P) ----+   |
    //   |           |  page                     |   |
    // The page asks for its own top-left at R: the frame moves to F + (R - P),
    // but never so far that its content area (border widths B inside the
    // frame) would start left of or above the screen's edge: F' >= -B.
    if (requested.x <= 0 && requested.y <= 0)
        return;
    // Example: frame at (100, 50) and panel offset (10, 80) put the panel at (110, 130). A request
    // for (300, 200) moves the frame to (290, 120), which lands the panel at (300, 200).
    Rect frame = m_owner.window().frameRect();
    Point panel{frame.left + m_bounds.left, frame.top + m_bounds.top};
    // The sums are done in 64 bits, so large requested coordinates cannot overflow int before the
    // range check.
    int64_t x = int64_t{frame.left} + requested.x - panel.x;
    int64_t y = int64_t{frame.top} + requested.y - panel.y;
    Point border = m_owner.contentAreaOffset();
    if (x < -border.x || y < -border.y || x > INT32_MAX || y > INT32_MAX)
        return;
    m_owner.window().move({static_cast<int>(x), static_cast<int>(y)});
}

void BrowserPanel::WindowClosing() {
    // A page closing itself closes the main window, once, unless it is closing already.
    if (m_closePosted || m_owner.isClosing())
        return;
    // Only this method sets the flag, and it sets it before posting, so repeated close requests
    // from the page post a single message.
    m_closePosted = true;
    m_owner.uiLoop().post(m_owner.windowId(), platform::Message{kCloseWindow, 0, 0, nullptr});
}

void BrowserPanel::ExternalCall(const std::string& message) {
    if (ExternalObject* external = m_site.GetExternal())
        external->onExternalCall(m_browser, message);
}

} // namespace tolva
