/*
 * Drives a skinned top-level window: it registers with the UI loop and the platform window, keeps
 * one window-sized background bitmap that the SkinLayout composes, and on each paint copies the
 * painted area of it to the window, then draws the title over it. m_needsCompose is the shared
 * flag: onSize, setPackage and invalidateAll set it, and onPaint recomposes before copying when
 * it, or the layout's own state, asks. Pointer events update the cursor zone and then go to the
 * layout. The system close request becomes a posted close message.
 */
#include "skin/SkinWindow.h"

#include "ids/Messages.h"
#include "skin/SkinPackage.h"

#include <algorithm>
#include <cctype>

namespace tolva {

namespace {

// Compares only the first prefix.size() characters; with ignoreCase each char is widened to
// unsigned char before std::tolower, since a negative char argument is undefined there.
bool startsWith(std::string_view text, std::string_view prefix, bool ignoreCase) {
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char a = text[i];
        char b = prefix[i];
        if (ignoreCase) {
            a = static_cast<char>(std::tolower(static_cast<unsigned char>(a)));
            b = static_cast<char>(std::tolower(static_cast<unsigned char>(b)));
        }
        if (a != b)
            return false;
    }
    return true;
}

} // namespace

SkinWindow::SkinWindow(Services services, bool drawBorder, bool shapeWindow) : m_services(services) {
    // The id, owner, flags and client size are all set before the window is told to deliver events
    // to this object.
    m_id = m_services.loop.attach(*this);
    m_layout.setOwner(this);
    m_layout.setDrawBorder(drawBorder);
    m_layout.setShapeWindow(shapeWindow);
    m_layout.onSize(m_services.window.clientSize());
    m_services.window.setHandler(this);
}

SkinWindow::~SkinWindow() {
    // Teardown runs in reverse: the window stops calling this handler before the loop drops the
    // id.
    m_services.window.setHandler(nullptr);
    m_services.loop.detach(m_id);
}

void SkinWindow::setPackage(const SkinPackage* package) {
    m_package = package;
    m_layout.setPackage(package);
    invalidateAll();
}

void SkinWindow::invalidateAll() {
    m_needsCompose = true;
    m_layout.markDirty();
    m_services.window.invalidate(rectAt({0, 0}, m_services.window.clientSize()));
}

void SkinWindow::toggleMaximize(bool savePlacement) {
    m_layout.toggleMaximize(workArea(), savePlacement);
}

void SkinWindow::postToSelf(platform::MessageId id, uint64_t wparam, int64_t lparam) {
    m_services.loop.post(m_id, {id, wparam, lparam, nullptr});
}

TrackLimits SkinWindow::trackLimits() const {
    TrackLimits limits;
    // The minimum is only set when both sides are positive; otherwise it stays 0, meaning none.
    if (m_minimum.width > 0 && m_minimum.height > 0)
        limits.minimum = m_minimum;
    // Without a system border the window and its client area are the same size.
    Rect work = workArea();
    limits.maximum = {work.width(), work.height()};
    return limits;
}

Rect SkinWindow::clientRect() const {
    return rectAt({0, 0}, m_services.window.clientSize());
}

void SkinWindow::applyTrackingRect(const Rect& rect, TrackingMode mode) {
    if (mode == TrackingMode::Move)
        m_services.window.move({rect.left, rect.top});
    else
        m_services.window.setFrameRect(rect);
}

// ---------------------------------------------------------------------------
// Painting

bool SkinWindow::ensureBitmaps(Size size) {
    // Same size with a live bitmap reuses it. Otherwise the canvas is released before the bitmap
    // it draws on is replaced, and a failed creation returns false so onPaint skips the paint.
    if (m_background && size == m_bitmapSize)
        return true;
    m_backgroundCanvas.reset();
    m_background = m_services.graphics.createBitmap(size);
    if (m_background)
        m_backgroundCanvas = m_services.graphics.canvasOn(*m_background);
    m_bitmapSize = size;
    m_needsCompose = true;
    return m_backgroundCanvas != nullptr;
}

void SkinWindow::compose() {
    Size size = m_bitmapSize;
    m_layout.onSize(size);
    m_layout.layout();
    m_layout.paintBorder(*m_backgroundCanvas);
    m_layout.paintBars(*m_backgroundCanvas);
    // A full compose puts the title back under the full paint's hiding rule.
    m_titleByFullPaintRule = true;
    m_needsCompose = false;
}

bool SkinWindow::titleHidden(bool fullPaint) const {
    // The full-paint rule hides only titles starting with "about:" in any case. The title-only
    // rule is stricter: a case-sensitive "about:", or an address containing "javascript:" or the
    // reporting server's address when that is non-empty. So "About:blank" is hidden after a
    // compose but drawn after setTitle.
    if (fullPaint)
        return startsWith(m_title, "about:", true);
    if (startsWith(m_title, "about:", false))
        return true;
    std::string address = currentAddress();
    std::string server = reportingServer();
    return address.find("javascript:") != std::string::npos ||
           (!server.empty() && address.find(server) != std::string::npos);
}

void SkinWindow::paintTitle(platform::Canvas& canvas, const Rect& dirty) const {
    std::optional<Rect> bar = m_layout.barRect(NamedBar::Title);
    if (!showsTitle() || !bar || isEmpty(*bar))
        return;
    // The text is laid out over the whole bar but clipped to its dirty part, so a partial repaint
    // draws the same glyphs.
    const Rect part = intersect(*bar, dirty);
    if (isEmpty(part) || titleHidden(m_titleByFullPaintRule))
        return;
    canvas.pushClip(part);
    canvas.drawText(*bar, m_title, titleFont(), titleColour());
    canvas.popClip();
}

void SkinWindow::setTitle(std::string title) {
    m_title = std::move(title);
    m_services.window.setTitle(m_title);
    // A compose to come draws it by the full paint's rules.
    if (m_needsCompose || !m_backgroundCanvas)
        return;
    // A title change outside a compose uses the title-only rule until the next compose, and
    // invalidates only the title bar.
    m_titleByFullPaintRule = false;
    if (std::optional<Rect> bar = m_layout.barRect(NamedBar::Title); bar && showsTitle())
        m_services.window.invalidate(*bar);
}

void SkinWindow::backgroundChanged(const Rect& rect) {
    // With a compose pending or no canvas there is nothing current to copy; the next full paint
    // brings the change.
    if (!m_backgroundCanvas || m_needsCompose)
        return;
    m_services.window.invalidate(rect);
}

Region SkinWindow::paintedArea() const {
    Size size = m_services.window.clientSize();
    Region area(rectAt({0, 0}, size));
    Rect view = viewRect();
    // Example: an 800x600 client with view {0,100,800,600} leaves the strip {0,0,800,100}; the
    // search bar's part of that strip is removed, and excludedRect clipped to the client is added
    // back. With an empty view the strip is the whole client.
    Rect above = {0, 0, size.width, isEmpty(view) ? size.height : view.top};
    area.subtract(view);
    if (std::optional<Rect> search = m_layout.barRect(NamedBar::Search))
        area.subtract(intersect(*search, above));
    area.unite(intersect(excludedRect(), rectAt({0, 0}, size)));
    return area;
}

void SkinWindow::onPaint(platform::Canvas& canvas, const Rect& dirty) {
    Size size = m_services.window.clientSize();
    // A zero-sized window or a failed bitmap paints nothing.
    if (size.empty() || !ensureBitmaps(size))
        return;
    if (m_needsCompose || m_layout.isDirty() || !m_layout.borderCurrent())
        compose();
    const Region area = paintedArea();
    // Only pixels that are in both the painted area and the dirty rectangle are copied, so the
    // view rectangle is never drawn over.
    for (const Rect& strip : area.rects()) {
        Rect part = intersect(strip, dirty);
        if (!isEmpty(part))
            canvas.drawBitmap(*m_background, part, {part.left, part.top});
    }
    // The title goes last so it sits over the background copy.
    paintTitle(canvas, dirty);
}

// ---------------------------------------------------------------------------
// Pointer

void SkinWindow::onMouseDown(const platform::MouseEvent& event) {
    if (event.button != platform::MouseButton::Left)
        return;
    // The cursor zone decides a press as it decides the cursor.
    if (!m_layout.isTracking())
        m_layout.onSetCursor(event.pos, contains(clientRect(), event.pos));
    m_layout.onButtonDown(event.pos, event.screen);
}

void SkinWindow::onMouseUp(const platform::MouseEvent& event) {
    if (event.button != platform::MouseButton::Left)
        return;
    m_layout.onButtonUp(event.pos, event.screen);
}

void SkinWindow::onMouseMove(const platform::MouseEvent& event) {
    // While tracking, the cursor zone is not recomputed, so the mode chosen at the press holds.
    if (!m_layout.isTracking())
        m_layout.onSetCursor(event.pos, contains(clientRect(), event.pos));
    TrackLimits limits = trackLimits();
    // A minimum of 0 from trackLimits means no minimum beyond a positive size.
    m_layout.onMouseMove(event.pos, event.screen, limits.minimum.width, limits.minimum.height);
}

void SkinWindow::onDoubleClick(const platform::MouseEvent& event) {
    if (event.button == platform::MouseButton::Left)
        m_layout.onDoubleClick(event.pos);
}

void SkinWindow::onMouseLeave() {
    m_layout.onMouseLeave();
}

void SkinWindow::onSize(Size size) {
    m_layout.onSize(size);
    m_needsCompose = true;
    m_services.window.invalidate(rectAt({0, 0}, size));
}

bool SkinWindow::onCloseRequest() {
    // Returning false keeps the system from closing the window; the close is left to whoever
    // handles the posted kCloseFrame message.
    postToSelf(kCloseFrame, 0);
    return false;
}

} // namespace tolva
