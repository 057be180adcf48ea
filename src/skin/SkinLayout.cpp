/*
 * Lays out, paints and drives the bars and elements of one skinned window. setModel installs the
 * bars and elements and sizes the per-element runtime state; layout, when dirty, places each
 * created bar against the client rectangle, then flows or positions its elements and decides which
 * ones are shown. Painting composes the border, then bar fills and elements; redrawElement
 * repaints one element under a clip after a state change. Pointer handlers hit-test elements, move
 * them between normal, hover and pressed, post their messages, and hand presses outside elements
 * to WindowTracking for moving or resizing.
 */
#include "skin/SkinLayout.h"

#include "ids/Messages.h"
#include "skin/SkinPackage.h"
#include "skin/SkinWindow.h"

#include <algorithm>

namespace tolva {

namespace {

// A corner point given with an anchor inside the parent rectangle p: anchors
// 1 and 3 measure x from the right edge, 2 and 3 measure y from the bottom.
Point placeCorner(int x, int y, int anchor, const Rect& p) {
    // Anchor 4 (unset) and any other value set neither flag and act as top-left; x 10 with anchor
    // 1 in a parent whose right edge is 400 gives 390.
    bool fromRight = anchor == kAnchorTopRight || anchor == kAnchorBottomRight;
    bool fromBottom = anchor == kAnchorBottomLeft || anchor == kAnchorBottomRight;
    return {fromRight ? p.right - x : p.left + x, fromBottom ? p.bottom - y : p.top + y};
}

// Widening of a stretching bar for the client width w: the part of each range
// (from, to) that the width covers.
int stretchFor(const SkinBar& bar, int w) {
    int extra = 0;
    for (const StretchRange& range : bar.stretch) {
        // Ranges with from 0 are skipped. For (100, 300): width 50 adds 0, width 250 adds 150,
        // width 400 adds 200.
        if (range.from > 0 && w >= range.from)
            extra += std::min(range.to, w) - range.from;
    }
    return extra;
}

// A bar with every range at (0, 0) does not stretch at all.
bool anyStretch(const SkinBar& bar) {
    return std::any_of(bar.stretch.begin(), bar.stretch.end(),
                       [](const StretchRange& r) { return r.from != 0 || r.to != 0; });
}

} // namespace

//            not latched      latched
//  normal    0 (3 disabled)   2 (3 disabled)
//  disabled  3                3
//  hover     1 (3 disabled)   2 (3 disabled)
//  pressed   2 (3 disabled)   2 (3 disabled)
int chooseCell(int state, bool enabled, bool latched) {
    // Disabled wins over everything, and a latched element shows pressed whatever its hover state.
    if (state == kStateDisabled || !enabled)
        return kCellDisabled;
    if (latched || state == kStatePressed)
        return kCellPressed;
    return state == kStateHover ? kCellHover : kCellNormal;
}

void SkinLayout::setModel(LayoutModel model) {
    m_model = std::move(model);
    // Runtime state (images, states, rectangles) is rebuilt from scratch, and hover and press are
    // cleared, because the old indexes may now name other elements.
    m_runtime.clear();
    m_runtime.resize(m_model.elements.size());
    m_barRects.assign(m_model.bars.size(), Rect{});
    m_hovered = -1;
    m_pressed = -1;
    // The size grip survives only when its index still names an element in the new model.
    if (!element(m_sizeGrip))
        m_sizeGrip = -1;
    m_dirty = true;
}

void SkinLayout::setPackage(const SkinPackage* package) {
    m_package = package;
    // Failure marks are cleared too, so bitmaps that were missing from the old package are tried
    // again in the new one; the layout itself is not marked dirty.
    for (ElementRuntime& r : m_runtime) {
        r.image.reset();
        r.imageFailed = false;
        r.secondImage.reset();
        r.secondImageFailed = false;
    }
    m_border.forgetPieces();
}

Rect SkinLayout::elementRect(int index) const {
    const ElementRuntime* r = runtime(index);
    return r ? r->rect : Rect{};
}

Rect SkinLayout::barRect(int index) const {
    // An index outside the cached rectangles yields an empty rectangle.
    return index >= 0 && index < static_cast<int>(m_barRects.size()) ? m_barRects[static_cast<size_t>(index)]
                                                                     : Rect{};
}

std::optional<Rect> SkinLayout::barRect(NamedBar which) const {
    int k = m_model.namedBar(which);
    // Nothing when the model has no bar for that name.
    if (!bar(k))
        return std::nullopt;
    return barRect(k);
}

// ---------------------------------------------------------------------------
// What frames change

void SkinLayout::setBarVisible(int bar, bool visible) {
    // Setters that change placement mark the layout dirty; it is redone on the next layout() call,
    // not here.
    if (SkinBar* b = mutableBar(bar)) {
        b->visible = visible;
        m_dirty = true;
    }
}

void SkinLayout::setBarRect(int bar, const Rect& rect) {
    if (SkinBar* b = mutableBar(bar)) {
        b->rect = rect;
        m_dirty = true;
    }
}

void SkinLayout::setBarClipWidth(int bar, int clipWidth) {
    // The clip width only narrows drawing and hit testing, so no new layout is needed.
    if (SkinBar* b = mutableBar(bar))
        b->clipWidth = clipWidth;
}

void SkinLayout::copyBarColours(int from, int to) {
    const SkinBar* source = bar(from);
    SkinBar* target = mutableBar(to);
    if (!source || !target)
        return;
    // Only colours are copied; neither bar's geometry or elements change.
    target->hasColour = source->hasColour;
    target->colour = source->colour;
    target->separatorColour = source->separatorColour;
}

void SkinLayout::setBarElements(int bar, std::vector<int> elements) {
    if (SkinBar* b = mutableBar(bar)) {
        b->elements = std::move(elements);
        m_dirty = true;
    }
}

void SkinLayout::setElementVisible(int index, bool visible) {
    if (element(index)) {
        m_model.elements[static_cast<size_t>(index)].visible = visible;
        m_dirty = true;
    }
}

void SkinLayout::setHoverMessages(int index, int enterMessage, int leaveMessage) {
    if (element(index)) {
        // post ignores messages of zero or less, and onMouseMove reacts only to elements whose
        // enter message is zero or more.
        m_runtime[static_cast<size_t>(index)].enterMessage = enterMessage;
        m_runtime[static_cast<size_t>(index)].leaveMessage = leaveMessage;
    }
}

void SkinLayout::setLatched(int index, bool latched) {
    if (!element(index))
        return;
    // released is the inverse of latched; the element is redrawn at once.
    m_runtime[static_cast<size_t>(index)].released = !latched;
    redrawElement(index);
}

// ---------------------------------------------------------------------------
// Layout pass

void SkinLayout::layout() {
    if (!m_dirty)
        return;
    m_dirty = false;
    const Rect client = rectAt({0, 0}, m_client);
    for (int k = 0; k < barCount(); ++k) {
        SkinBar& b = m_model.bars[static_cast<size_t>(k)];
        // The first bar not created ends the pass, so later bars are never placed even if created;
        // paintBars and hitTest stop at the same point.
        if (!b.created)
            break;
        if (!b.visible) {
            // A hidden bar's rectangle becomes empty; its elements' rectangles are left as they
            // were.
            m_barRects[static_cast<size_t>(k)] = {};
            continue;
        }
        Rect area = client;
        // The root bar, index 0, always covers the whole client area.
        if (k >= 1) {
            Rect r = b.rect;
            if (anyStretch(b)) {
                int extra = stretchFor(b, client.width());
                // Stretch applies only to the first two anchors: top-left moves the right offset
                // out, and top-right raises the left offset, which, being measured from the right,
                // moves the left edge further left. With left 200 and extra 50 the left edge ends
                // at client right minus 250.
                if (b.anchor1 == kAnchorTopLeft)
                    r.right += extra;
                else if (b.anchor1 == kAnchorTopRight)
                    r.left += extra;
            }
            Point topLeft = placeCorner(r.left, r.top, b.anchor1, client);
            Point bottomRight = placeCorner(r.right, r.bottom, b.anchor2, client);
            // Example: rect {10, 0, 10, 30} with anchor1 0 and anchor2 1 in an 800-wide client
            // becomes {10, 0, 790, 30}.
            area = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
        }
        m_barRects[static_cast<size_t>(k)] = area;
        layoutBar(k, area);
    }
}

// An element's rectangle from its anchor corner of the bar; in a flowing row
// the left edge is the running x instead.
Rect SkinLayout::placeElement(const SkinElement& e, const Rect& barArea, std::optional<int> rowX) const {
    // Unset or out-of-range anchors count as top-left.
    int anchor = e.anchor >= kAnchorTopLeft && e.anchor <= kAnchorBottomRight ? e.anchor : kAnchorTopLeft;
    Point corner = placeCorner(e.x, e.y, anchor, barArea);
    // In a flowing row only x is replaced; y still comes from the element's own anchor.
    if (rowX)
        corner.x = *rowX;
    return {corner.x, corner.y, corner.x + e.width, corner.y + e.height};
}

// One bar's elements, in list order:
//
//   bar.left + s                                 limit   bar.right
//   |  [e0] s [e1] s [e2] s [e3]      (e4 no fit)  |  [more] s |
//
// Elements that fit are shown; from the first that does not (or the first that
// cannot be drawn) on, the rest are hidden and the "more" element takes the
// place after the last one shown. A "one" bar keeps room for its marked
// element and puts it right after the last element that fits.
void SkinLayout::layoutBar(int k, const Rect& area) {
    SkinBar& b = m_model.bars[static_cast<size_t>(k)];
    // firstOverflow stays -1 when everything fits and on the root bar.
    b.firstOverflow = -1;
    std::vector<int> list;
    // Indexes that name no element are dropped before anything else.
    for (int index : b.elements) {
        if (element(index))
            list.push_back(index);
    }
    if (list.empty())
        return;
    const bool flowing = b.spacing >= 0;
    const int s = flowing ? b.spacing : 0;
    // Root-bar elements get rectangles, but their shown flags are never changed here.
    const bool setShown = k >= 1;

    int more = -1;
    if (b.hasMore) {
        // The "more" element is the bar's last element; it is taken out of the flow and placed at
        // the end.
        more = list.back();
        list.pop_back();
    }
    int marked = -1;
    // The marked element is set aside only when it is actually one of this bar's elements.
    if (b.type == BarType::SingleRow && element(b.lastMarked) &&
        std::find(list.begin(), list.end(), b.lastMarked) != list.end()) {
        marked = b.lastMarked;
        list.erase(std::find(list.begin(), list.end(), marked));
    }

    // Room is reserved on the right: right 500, a "more" 20 wide and spacing 4 give a limit of
    // 476; a marked element 30 wide lowers it to 442.
    int limit = area.right;
    if (more >= 0)
        limit -= m_model.elements[static_cast<size_t>(more)].width + s;
    if (marked >= 0)
        limit -= m_model.elements[static_cast<size_t>(marked)].width + s;

    int x = area.left + s;
    bool overflowed = false;
    // Trace: spacing 4, bar from 0 to 100, elements 30, 30 and 30 wide, "more" 20 wide, so limit
    // 76. e0 at 4 (34 fits), x 38; e1 at 38 (68 fits), x 72; e2 at 72 (102 is past 76) overflows;
    // "more" is placed at 72 and shown.
    for (int index : list) {
        SkinElement& e = m_model.elements[static_cast<size_t>(index)];
        ElementRuntime& r = m_runtime[static_cast<size_t>(index)];
        r.rect = placeElement(e, area, flowing ? std::optional<int>(x) : std::nullopt);
        if (!setShown)
            continue;
        if (!overflowed) {
            // An element that is invisible or has no bitmap also ends the row, hiding everything
            // after it even where it would fit.
            bool drawable = e.visible && e.bitmap != 0;
            // For a bar that does not flow, the fit test uses the element's anchored left edge.
            if (!drawable || r.rect.left + e.width > limit) {
                overflowed = true;
                b.firstOverflow = index;
            }
        }
        e.shown = !overflowed;
        // x advances only over shown elements, so the marked and "more" elements follow the last
        // one shown.
        if (!overflowed && flowing)
            x += e.width + s;
    }
    if (marked >= 0) {
        SkinElement& e = m_model.elements[static_cast<size_t>(marked)];
        ElementRuntime& r = m_runtime[static_cast<size_t>(marked)];
        r.rect = placeElement(e, area, flowing ? std::optional<int>(x) : std::nullopt);
        if (setShown)
            e.shown = e.visible && e.bitmap != 0;
        if (flowing)
            x += e.width + s;
    }
    if (more >= 0) {
        SkinElement& e = m_model.elements[static_cast<size_t>(more)];
        ElementRuntime& r = m_runtime[static_cast<size_t>(more)];
        r.rect = placeElement(e, area, flowing ? std::optional<int>(x) : std::nullopt);
        if (setShown)
            e.shown = overflowed || b.moreAlwaysShown;
    }
}

// ---------------------------------------------------------------------------
// Border and shape

std::unique_ptr<platform::Bitmap> SkinLayout::loadBitmap(int number) const {
    // Null without a package or owner, or for a negative number; the owner's graphics turns the
    // decoded picture into a platform bitmap.
    if (!m_package || !m_owner || number < 0)
        return nullptr;
    auto dib = m_package->loadBitmap(number);
    if (!dib)
        return nullptr;
    return m_owner->graphics().createBitmap(*dib);
}

void SkinLayout::paintBorder(platform::Canvas& canvas) {
    if (!m_owner || m_client.empty())
        return;
    // The window shape is set only when the border goes from stale to current, so ordinary
    // repaints leave the region alone.
    const bool wasCurrent = m_border.isCurrent();
    m_border.compose(canvas, m_owner->graphics(), m_package, m_client);
    if (!wasCurrent && m_border.shapesWindow())
        m_owner->window().setShape(windowShape());
}

// ---------------------------------------------------------------------------
// Drawing

bool SkinLayout::canDraw(int index) const {
    const SkinElement* e = element(index);
    // An element needs a bitmap and to be visible and shown, and its own bar must exist and be
    // visible.
    if (!e || !e->visible || !e->shown || e->bitmap == 0)
        return false;
    const SkinBar* b = bar(e->bar);
    return b && b->visible;
}

int SkinLayout::drawnWidth(int index) const {
    const SkinElement& e = m_model.elements[static_cast<size_t>(index)];
    const SkinBar* b = bar(e.bar);
    // A clip width of 0 means the bar does not clip.
    if (b && b->clipWidth > 0 && b->clipWidth < e.width)
        return b->clipWidth;
    return e.width;
}

const platform::Bitmap* SkinLayout::imageOf(int index) {
    ElementRuntime& r = m_runtime[static_cast<size_t>(index)];
    // Each picture is tried once; a failure is remembered until setPackage clears it, and a zero
    // size counts as failed without loading.
    if (!r.image && !r.imageFailed) {
        const SkinElement& e = m_model.elements[static_cast<size_t>(index)];
        if (e.width > 0 && e.height > 0)
            r.image = loadBitmap(e.bitmap);
        r.imageFailed = !r.image;
    }
    return r.image.get();
}

const platform::Bitmap* SkinLayout::secondImageOf(int index) {
    // This one checks the index itself because the customisation list passes indexes from its item
    // data.
    if (!element(index))
        return nullptr;
    ElementRuntime* r = &m_runtime[static_cast<size_t>(index)];
    if (!r->secondImage && !r->secondImageFailed) {
        const SkinElement& e = m_model.elements[static_cast<size_t>(index)];
        if (e.cellWidth2 > 0 && e.cellHeight2 > 0)
            r->secondImage = loadBitmap(e.bitmap2);
        r->secondImageFailed = !r->secondImage;
    }
    return r->secondImage.get();
}

void SkinLayout::drawElement(platform::Canvas& canvas, int index) {
    if (!canDraw(index))
        return;
    const platform::Bitmap* image = imageOf(index);
    if (!image)
        return;
    const SkinElement& e = m_model.elements[static_cast<size_t>(index)];
    const ElementRuntime& r = m_runtime[static_cast<size_t>(index)];
    // Latched means a toggle not yet released.
    int cell = chooseCell(r.state, r.enabled, e.toggle && !r.released);
    // A strip with fewer pictures than the state asks for shows its first.
    if ((cell + 1) * e.width > image->width())
        cell = 0;
    std::optional<platform::Colour> key;
    // A masked element uses the package's mask colour as its transparent key.
    if (e.masked && m_package)
        key = m_package->settings().colour(SkinColourString::Mask);
    // The source width is the drawn width, so a clipping bar cuts the right part of the cell.
    canvas.drawBitmap(*image, {cell * e.width, 0, cell * e.width + drawnWidth(index), e.height},
                      {r.rect.left, r.rect.top}, key);
}

void SkinLayout::paintBars(platform::Canvas& canvas) {
    // Bars paint in index order, each fill before its elements, and root-bar elements come last so
    // they lie over everything else.
    for (int k = 1; k < barCount(); ++k) {
        const SkinBar& b = m_model.bars[static_cast<size_t>(k)];
        if (!b.created)
            break;
        if (!b.visible)
            continue;
        if (b.hasColour)
            canvas.fillRect(barRect(k), b.colour);
        for (int index : b.elements)
            drawElement(canvas, index);
    }
    if (barCount() > 0) {
        for (int index : m_model.bars[0].elements)
            drawElement(canvas, index);
    }
}

// Brings back what lies under the element (border, then the fills of the
// bars it overlaps) and draws it again, touching nothing outside its rectangle.
void SkinLayout::redrawElement(int index) {
    if (!m_owner)
        return;
    platform::Canvas* background = m_owner->backgroundCanvas();
    Rect rect = elementRect(index);
    if (!background || isEmpty(rect) || !canDraw(index))
        return;
    // The clip covers only the drawn width, so a clipped element repaints no more than it shows.
    rect.right = rect.left + drawnWidth(index);
    background->pushClip(rect);
    // A border not current is painted whole by the compose to come.
    if (m_border.isCurrent())
        m_border.paint(*background, m_owner->graphics(), m_package, m_client);
    for (int k = 1; k < barCount(); ++k) {
        const SkinBar& b = m_model.bars[static_cast<size_t>(k)];
        if (!b.created)
            break;
        // Only bar fills are restored under the element; other elements overlapping its rectangle
        // are not redrawn.
        if (b.visible && b.hasColour && !isEmpty(intersect(barRect(k), rect)))
            background->fillRect(intersect(barRect(k), rect), b.colour);
    }
    drawElement(*background, index);
    background->popClip();
    // The owner learns which part of the background changed.
    m_owner->backgroundChanged(rect);
}

// ---------------------------------------------------------------------------
// Hit testing and element state

int SkinLayout::hitTest(Point p) const {
    auto hits = [&](int index) {
        if (!canDraw(index))
            return false;
        Rect r = elementRect(index);
        r.right = r.left + drawnWidth(index);
        // A hit must fall kHitShrink pixels inside each edge of the drawn rectangle.
        return contains(
            {r.left + kHitShrink, r.top + kHitShrink, r.right - kHitShrink, r.bottom - kHitShrink}, p);
    };
    if (barCount() == 0)
        return -1;
    // Root-bar elements are tested first, so they win over bar elements under them; bars are then
    // tried in order, skipping any whose rectangle misses the point.
    for (int index : m_model.bars[0].elements) {
        if (hits(index))
            return index;
    }
    for (int k = 1; k < barCount(); ++k) {
        const SkinBar& b = m_model.bars[static_cast<size_t>(k)];
        if (!b.created)
            break;
        if (!b.visible || !contains(barRect(k), p))
            continue;
        for (int index : b.elements) {
            if (hits(index))
                return index;
        }
    }
    return -1;
}

void SkinLayout::setState(int index, int state) {
    if (!element(index))
        return;
    // The element is redrawn even when the state is unchanged; setEnabled below skips that case.
    m_runtime[static_cast<size_t>(index)].state = state;
    redrawElement(index);
}

void SkinLayout::setEnabled(int index, bool enabled) {
    if (!element(index))
        return;
    ElementRuntime& r = m_runtime[static_cast<size_t>(index)];
    if (r.enabled == enabled)
        return;
    r.enabled = enabled;
    redrawElement(index);
}

void SkinLayout::releaseGroup(int group, int exceptIndex) {
    for (int i = 0; i < elementCount(); ++i) {
        const SkinElement& e = m_model.elements[static_cast<size_t>(i)];
        ElementRuntime& r = m_runtime[static_cast<size_t>(i)];
        // Only latched toggles of the same group are released, each redrawn in the normal state;
        // the element being pressed is left alone.
        if (i != exceptIndex && e.group == group && e.toggle && !r.released) {
            r.released = true;
            setState(i, kStateNormal);
        }
    }
}

void SkinLayout::menuClosed(int index, bool pointerOver) {
    if (!element(index))
        return;
    ElementRuntime& r = m_runtime[static_cast<size_t>(index)];
    // Marking the close while the pointer is over the button lets pressElement swallow the press
    // that closed the menu.
    r.released = true;
    r.menuClosedMark = pointerOver;
    setState(index, pointerOver ? kStateHover : kStateNormal);
}

bool SkinLayout::postsOnPress(int index) const {
    const SkinElement* e = element(index);
    // Toggles post their command on the press; other elements post on a release over the element
    // they were pressed on.
    return e && e->toggle;
}

void SkinLayout::post(int message, int index) {
    // The element index travels as the payload of a message the owner posts to itself.
    if (m_owner && message > 0 && element(index))
        m_owner->postToSelf(static_cast<platform::MessageId>(message), static_cast<uint64_t>(index));
}

// ---------------------------------------------------------------------------
// Pointer

void SkinLayout::showCursor(platform::Cursor cursor) {
    m_cursor = cursor;
    if (m_owner)
        m_owner->window().setCursor(cursor);
}

void SkinLayout::onSetCursor(Point p, bool inClient) {
    std::optional<Rect> sizeGrip;
    if (m_sizeGrip >= 0)
        sizeGrip = elementRect(m_sizeGrip);
    // The zone decides both the tracking mode a press will start and the cursor shown.
    WindowTracking::Zone zone = WindowTracking::zoneAt(p, inClient, m_client, m_maximized, sizeGrip);
    m_tracking.setMode(zone.mode);
    showCursor(zone.cursor);
}

void SkinLayout::enter(int index) {
    ElementRuntime& r = m_runtime[static_cast<size_t>(index)];
    // Entering the element already hovered does nothing, so its enter message is posted once per
    // visit.
    if (r.state == kStateHover)
        return;
    // Keep the pressed look while the button is held on the element.
    if (index == m_pressed && r.state == kStatePressed)
        return;
    // The previously hovered element goes back to normal before the new one lights up.
    if (m_hovered >= 0 && m_hovered != index)
        setState(m_hovered, kStateNormal);
    setState(index, kStateHover);
    m_hovered = index;
    post(r.enterMessage, index);
}

void SkinLayout::onMouseMove(Point p, Point screen, int minWidth, int minHeight) {
    // While moving or resizing, pointer moves only update the outline.
    if (m_tracking.isTracking()) {
        std::optional<Rect> outline = m_tracking.follow(screen, minWidth, minHeight);
        if (outline && m_owner && m_owner->outline())
            m_owner->outline()->show(*outline);
        return;
    }
    const int e = hitTest(p);
    const ElementRuntime* r = runtime(e);
    // Elements with a negative enter message act like empty space for hovering and cause a leave.
    if (r && r->enterMessage >= 0) {
        if (m_owner)
            m_owner->pointerOverElement(e);
        // A resize zone under the element keeps its cursor: a press there resizes.
        if (m_tracking.mode() == TrackingMode::None) {
            const SkinElement& el = m_model.elements[static_cast<size_t>(e)];
            // A hand only for elements with a positive command and the hand flag set.
            showCursor(el.command > 0 && r->handCursor ? platform::Cursor::Hand : platform::Cursor::Arrow);
        }
        if (m_hovered >= 0 && m_hovered != e)
            setState(m_hovered, kStateNormal);
        enter(e);
        return;
    }
    if (m_hovered >= 0) {
        if (m_owner)
            m_owner->pointerLeftElements();
        leave();
    }
}

void SkinLayout::onMouseLeave() {
    if (m_tracking.isTracking() || m_hovered < 0)
        return;
    leave();
}

void SkinLayout::leave() {
    // Callers ensure an element is hovered; m_hovered is cleared first, then the element is
    // redrawn normal and its leave message posted.
    int left = m_hovered;
    m_hovered = -1;
    setState(left, kStateNormal);
    post(m_runtime[static_cast<size_t>(left)].leaveMessage, left);
}

bool SkinLayout::pressElement(int index) {
    ElementRuntime& r = m_runtime[static_cast<size_t>(index)];
    const SkinElement& e = m_model.elements[static_cast<size_t>(index)];
    // A press on a disabled element is still recorded and reported handled, so no window drag
    // starts from it.
    m_pressed = index;
    if (!r.enabled)
        return true;
    if (e.toggle) {
        if (e.kind == ElementKind::MenuButton && r.menuClosedMark) {
            // This press closed the button's own menu; it must not open it again.
            r.menuClosedMark = false;
            return true;
        }
        // Group 0 covers menu buttons, so latching one releases any other latched menu button
        // first.
        if (r.released && e.group >= 0)
            releaseGroup(e.group, index);
        // Each press flips a toggle: the first latches it, the second releases it.
        r.released = !r.released;
    }
    setState(index, kStatePressed);
    if (postsOnPress(index))
        post(e.command, index);
    return true;
}

bool SkinLayout::onButtonDown(Point p, Point screen) {
    if (!m_owner)
        return false;
    const bool mayTrack = m_owner->mayTrack();
    const TrackingMode mode = m_tracking.mode();
    // A resize zone starts tracking before the hit test, so a press on an element lying over a
    // resize edge resizes.
    if (mode != TrackingMode::None && mode != TrackingMode::Move && mayTrack) {
        startTracking(screen);
        return true;
    }
    int e = hitTest(p);
    if (e >= 0)
        return pressElement(e);
    // A press on empty space drags the window unless it is maximised or the owner forbids
    // tracking; false leaves the press to the caller as well.
    if (m_maximized || !mayTrack)
        return false;
    m_tracking.setMode(TrackingMode::Move);
    startTracking(screen);
    return false;
}

void SkinLayout::startTracking(Point screen) {
    m_tracking.begin(m_owner->window().frameRect(), screen);
    // Capturing the pointer keeps moves and the release arriving while the pointer is outside the
    // window.
    m_owner->window().capturePointer();
}

void SkinLayout::stopTracking() {
    if (m_owner) {
        m_owner->window().releasePointer();
        if (m_owner->outline())
            m_owner->outline()->hide();
    }
}

void SkinLayout::onButtonUp(Point p, Point) {
    if (m_tracking.isTracking()) {
        stopTracking();
        // The work area is fetched only if finishing needs it.
        auto outcome = m_tracking.finish([this] { return m_owner ? m_owner->workArea() : Rect{}; });
        if (outcome && m_owner)
            m_owner->applyTrackingRect(outcome->rect, outcome->mode);
        // Ending a drag or resize never counts as a click.
        m_pressed = -1;
        return;
    }
    const int pressed = m_pressed;
    m_pressed = -1;
    if (!element(m_hovered))
        return;
    ElementRuntime& r = m_runtime[static_cast<size_t>(m_hovered)];
    // Any release clears the menu-close mark, so later presses open the menu again.
    r.menuClosedMark = false;
    if (!r.enabled)
        return;
    Rect rect = elementRect(m_hovered);
    // A release off the element drops the hover; a release on it returns to hover and posts the
    // command only if the press went down there.
    if (contains(rect, p)) {
        setState(m_hovered, kStateHover);
        // Only a release on the element the press went down on is a click.
        if (m_hovered == pressed && !postsOnPress(m_hovered))
            post(m_model.elements[static_cast<size_t>(m_hovered)].command, m_hovered);
    } else {
        setState(m_hovered, kStateNormal);
        m_hovered = -1;
    }
}

void SkinLayout::onDoubleClick(Point p) {
    int e = hitTest(p);
    if (e >= 0) {
        // No pressed look or toggle flip happens here; only the pending click is set up.
        m_runtime[static_cast<size_t>(e)].menuClosedMark = false;
        // The second press of a double click counts as a press for the release.
        m_pressed = e;
        return;
    }
    // A double click on empty client space asks the frame itself to maximise or restore.
    if (contains(rectAt({0, 0}, m_client), p) && m_owner)
        m_owner->postToSelf(kMaximizeRestore, 0);
}

bool SkinLayout::toggleMaximize(const Rect& workArea, bool savePlacement) {
    // Without an owner nothing changes and the current state is returned.
    if (!m_owner)
        return m_maximized;
    platform::Window& window = m_owner->window();
    m_maximized = !m_maximized;
    m_border.invalidate();
    if (m_maximized) {
        // The normal placement is saved when asked or when none is saved yet, so restore has a
        // rectangle to go back to.
        if (savePlacement || isEmpty(m_normalRect))
            m_normalRect = window.frameRect();
        window.setFrameRect(workArea);
        m_owner->enteredMaximized();
    } else {
        window.setFrameRect(m_normalRect);
        m_owner->leftMaximized(m_normalRect);
    }
    m_owner->invalidateAll();
    return m_maximized;
}

void SkinLayout::onSize(Size client) {
    // An unchanged size keeps the layout and border; otherwise both are redone on the next layout
    // and paint.
    if (client == m_client)
        return;
    m_client = client;
    m_border.invalidate();
    m_dirty = true;
}

} // namespace tolva
