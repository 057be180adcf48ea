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
    bool fromRight = anchor == kAnchorTopRight || anchor == kAnchorBottomRight;
    bool fromBottom = anchor == kAnchorBottomLeft || anchor == kAnchorBottomRight;
    return {fromRight ? p.right - x : p.left + x, fromBottom ? p.bottom - y : p.top + y};
}

// Widening of a stretching bar for the client width w: the part of each range
// (from, to) that the width covers.
int stretchFor(const SkinBar& bar, int w) {
    int extra = 0;
    for (const StretchRange& range : bar.stretch) {
        if (range.from > 0 && w >= range.from)
            extra += std::min(range.to, w) - range.from;
    }
    return extra;
}

bool anyStretch(const SkinBar& bar) {
    return std::any_of(bar.stretch.begin(), bar.stretch.end(),
                       [](const StretchRange& r) { return r.from != 0 || r.to != 0; });
}

bool isWhite(uint32_t pixel) {
    return (pixel & 0xFFFFFFu) == 0xFFFFFFu;
}

} // namespace

//            not latched      latched
//  normal    0 (3 disabled)   2 (3 disabled)
//  disabled  3                3
//  hover     1 (3 disabled)   2 (3 disabled)
//  pressed   2 (3 disabled)   2 (3 disabled)
int chooseCell(int state, bool enabled, bool latched) {
    if (state == kStateDisabled || !enabled)
        return kCellDisabled;
    if (latched || state == kStatePressed)
        return kCellPressed;
    return state == kStateHover ? kCellHover : kCellNormal;
}

void SkinLayout::setModel(LayoutModel model) {
    m_model = std::move(model);
    m_runtime.clear();
    m_runtime.resize(m_model.elements.size());
    m_barRects.assign(m_model.bars.size(), Rect{});
    m_hovered = -1;
    m_pressed = -1;
    if (!element(m_sizeGrip))
        m_sizeGrip = -1;
    m_dirty = true;
}

void SkinLayout::setPackage(const SkinPackage* package) {
    m_package = package;
    for (ElementRuntime& r : m_runtime) {
        r.image.reset();
        r.imageFailed = false;
        r.image2.reset();
        r.image2Failed = false;
    }
    m_border.reset();
}

void SkinLayout::setFrameBitmap(int index, int number) {
    if (index >= 0 && index < FrameBitmap::Count)
        m_frameBitmaps[static_cast<size_t>(index)] = number;
    m_border.reset();
}

Rect SkinLayout::elementRect(int index) const {
    const ElementRuntime* r = runtime(index);
    return r ? r->rect : Rect{};
}

Rect SkinLayout::barRect(int index) const {
    return index >= 0 && index < static_cast<int>(m_barRects.size()) ? m_barRects[static_cast<size_t>(index)]
                                                                     : Rect{};
}

std::optional<Rect> SkinLayout::barRect(NamedBar which) const {
    int k = m_model.namedBar(which);
    if (!bar(k))
        return std::nullopt;
    return barRect(k);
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
        if (!b.created)
            break;
        if (!b.visible) {
            m_barRects[static_cast<size_t>(k)] = {};
            continue;
        }
        Rect area = client;
        if (k >= 1) {
            Rect r = b.rect;
            if (anyStretch(b)) {
                int extra = stretchFor(b, client.width());
                if (b.anchor1 == kAnchorTopLeft)
                    r.right += extra;
                else if (b.anchor1 == kAnchorTopRight)
                    r.left += extra;
            }
            Point topLeft = placeCorner(r.left, r.top, b.anchor1, client);
            Point bottomRight = placeCorner(r.right, r.bottom, b.anchor2, client);
            area = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
        }
        m_barRects[static_cast<size_t>(k)] = area;
        layoutBar(k, area);
    }
}

// An element's rectangle from its anchor corner of the bar; in a flowing row
// the left edge is the running x instead.
Rect SkinLayout::placeElement(const SkinElement& e, const Rect& barArea, std::optional<int> rowX) const {
    int anchor = e.anchor >= kAnchorTopLeft && e.anchor <= kAnchorBottomRight ? e.anchor : kAnchorTopLeft;
    Point corner = placeCorner(e.x, e.y, anchor, barArea);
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
    b.firstOverflow = -1;
    std::vector<int> list;
    for (int index : b.elements) {
        if (element(index))
            list.push_back(index);
    }
    if (list.empty())
        return;
    const bool flowing = b.spacing >= 0;
    const int s = flowing ? b.spacing : 0;
    const bool setShown = k >= 1;

    int more = -1;
    if (b.hasMore) {
        more = list.back();
        list.pop_back();
    }
    int marked = -1;
    if (b.type == BarType::SingleRow && element(b.lastMarked) &&
        std::find(list.begin(), list.end(), b.lastMarked) != list.end()) {
        marked = b.lastMarked;
        list.erase(std::find(list.begin(), list.end(), marked));
    }

    int limit = area.right;
    if (more >= 0)
        limit -= m_model.elements[static_cast<size_t>(more)].width + s;
    if (marked >= 0)
        limit -= m_model.elements[static_cast<size_t>(marked)].width + s;

    int x = area.left + s;
    bool overflowed = false;
    for (int index : list) {
        SkinElement& e = m_model.elements[static_cast<size_t>(index)];
        ElementRuntime& r = m_runtime[static_cast<size_t>(index)];
        r.rect = placeElement(e, area, flowing ? std::optional<int>(x) : std::nullopt);
        if (!setShown)
            continue;
        if (!overflowed) {
            bool drawable = e.visible && e.bitmap != 0;
            if (!drawable || r.rect.left + e.width > limit) {
                overflowed = true;
                b.firstOverflow = index;
            }
        }
        e.shown = !overflowed;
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
    if (!m_package || !m_owner || number < 0)
        return nullptr;
    auto dib = m_package->loadBitmap(number);
    if (!dib)
        return nullptr;
    return m_owner->graphics().createBitmap(*dib);
}

//   (0,0) TL ===== TM TM TM ===== TR (W,0)
//         LT                      RT
//         LM                      RM      the middle tiles repeat, the last
//         LM                      RM      copy cut to fit
//         LB                      RB
//         BL ===== BM BM BM ===== BR (W,H)
void SkinLayout::paintBorder() {
    if (m_border || !m_owner || m_client.empty())
        return;
    const int w = m_client.width;
    const int h = m_client.height;
    m_border = m_owner->graphics().createBitmap(m_client);
    m_borderSizes = {};
    std::unique_ptr<platform::Canvas> canvas = m_border ? m_owner->graphics().canvasOn(*m_border) : nullptr;
    if (canvas && m_drawBorder) {
        platform::Colour fill = m_package ? m_package->settings().colour(SkinColourString::WindowFill) : 0;
        canvas->fillRect({0, 0, w, h}, fill);
        std::array<std::unique_ptr<platform::Bitmap>, 12> piece;
        for (int i = 0; i < 12; ++i)
            piece[static_cast<size_t>(i)] = loadBitmap(m_frameBitmaps[static_cast<size_t>(i)]);
        auto size = [&](int i) {
            return piece[static_cast<size_t>(i)] ? piece[static_cast<size_t>(i)]->size() : Size{};
        };
        auto draw = [&](int i, int x, int y) {
            if (piece[static_cast<size_t>(i)])
                canvas->drawBitmap(*piece[static_cast<size_t>(i)], rectAt({0, 0}, size(i)), {x, y});
        };
        // A tile repeated along one axis between from and to, the last copy cut.
        auto tile = [&](int i, bool horizontal, int fixed, int from, int to) {
            Size t = size(i);
            int step = horizontal ? t.width : t.height;
            if (step <= 0)
                return;
            for (int at = from; at < to; at += step) {
                int length = std::min(step, to - at);
                if (horizontal)
                    canvas->drawBitmap(*piece[static_cast<size_t>(i)], {0, 0, length, t.height}, {at, fixed});
                else
                    canvas->drawBitmap(*piece[static_cast<size_t>(i)], {0, 0, t.width, length}, {fixed, at});
            }
        };
        using namespace FrameBitmap;
        draw(TopLeft, 0, 0);
        draw(TopRight, w - size(TopRight).width, 0);
        tile(TopMiddle, true, 0, size(TopLeft).width, w - size(TopRight).width);
        const int top = size(TopLeft).height;

        draw(BottomLeft, 0, h - size(BottomLeft).height);
        draw(BottomRight, w - size(BottomRight).width, h - size(BottomRight).height);
        tile(BottomMiddle, true, h - size(BottomMiddle).height, size(BottomLeft).width,
             w - size(BottomRight).width);
        const int bottom = size(BottomLeft).height;

        draw(LeftTop, 0, top);
        draw(LeftBottom, 0, h - bottom - size(LeftBottom).height);
        tile(LeftMiddle, false, 0, top + size(LeftTop).height, h - bottom - size(LeftBottom).height);

        draw(RightTop, w - size(RightTop).width, top);
        draw(RightBottom, w - size(RightBottom).width, h - bottom - size(RightBottom).height);
        tile(RightMiddle, false, w - size(RightMiddle).width, top + size(RightTop).height,
             h - bottom - size(RightBottom).height);
        m_borderSizes = {top, bottom, size(LeftTop).width, size(RightTop).width};
    }
    if (m_shapeWindow)
        m_owner->window().setShape(windowShape());
}

Region SkinLayout::windowShape() const {
    Region shape(rectAt({0, 0}, m_client));
    if (m_maximized || !m_package)
        return shape;
    using namespace FrameBitmap;
    for (int corner = MaskTopLeft; corner <= MaskBottomRight; ++corner) {
        int number = m_frameBitmaps[static_cast<size_t>(corner)];
        if (number < 0)
            continue;
        auto mask = m_package->loadBitmap(number);
        if (!mask)
            continue;
        bool right = corner == MaskTopRight || corner == MaskBottomRight;
        bool bottom = corner == MaskBottomLeft || corner == MaskBottomRight;
        int ox = right ? m_client.width - mask->width : 0;
        int oy = bottom ? m_client.height - mask->height : 0;
        // White runs of each row come out as one rectangle.
        for (int y = 0; y < mask->height; ++y) {
            int x = 0;
            while (x < mask->width) {
                if (!isWhite(mask->at(x, y))) {
                    ++x;
                    continue;
                }
                int start = x;
                while (x < mask->width && isWhite(mask->at(x, y)))
                    ++x;
                shape.subtract({ox + start, oy + y, ox + x, oy + y + 1});
            }
        }
    }
    return shape;
}

// ---------------------------------------------------------------------------
// Drawing

bool SkinLayout::canDraw(int index) const {
    const SkinElement* e = element(index);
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
    if (!r.image && !r.imageFailed) {
        const SkinElement& e = m_model.elements[static_cast<size_t>(index)];
        if (e.width > 0 && e.height > 0)
            r.image = loadBitmap(e.bitmap);
        r.imageFailed = !r.image;
    }
    return r.image.get();
}

const platform::Bitmap* SkinLayout::secondImageOf(int index) {
    ElementRuntime* r = runtime(index);
    if (!r)
        return nullptr;
    if (!r->image2 && !r->image2Failed) {
        const SkinElement& e = m_model.elements[static_cast<size_t>(index)];
        if (e.cellWidth2 > 0 && e.cellHeight2 > 0)
            r->image2 = loadBitmap(e.bitmap2);
        r->image2Failed = !r->image2;
    }
    return r->image2.get();
}

void SkinLayout::drawElement(platform::Canvas& canvas, int index) {
    if (!canDraw(index))
        return;
    const platform::Bitmap* image = imageOf(index);
    if (!image)
        return;
    const SkinElement& e = m_model.elements[static_cast<size_t>(index)];
    const ElementRuntime& r = m_runtime[static_cast<size_t>(index)];
    int cell = chooseCell(r.state, r.enabled, e.toggle && !r.released);
    // A strip with fewer pictures than the state asks for shows its first.
    if ((cell + 1) * e.width > image->width())
        cell = 0;
    std::optional<platform::Colour> key;
    if (e.masked && m_package)
        key = m_package->settings().colour(SkinColourString::Mask);
    canvas.drawBitmap(*image, {cell * e.width, 0, cell * e.width + drawnWidth(index), e.height},
                      {r.rect.left, r.rect.top}, key);
}

void SkinLayout::paintBars(platform::Canvas& canvas) {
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
    rect.right = rect.left + drawnWidth(index);
    background->pushClip(rect);
    if (m_border)
        background->drawBitmap(*m_border, rect, {rect.left, rect.top});
    for (int k = 1; k < barCount(); ++k) {
        const SkinBar& b = m_model.bars[static_cast<size_t>(k)];
        if (!b.created)
            break;
        if (b.visible && b.hasColour && !isEmpty(intersect(barRect(k), rect)))
            background->fillRect(intersect(barRect(k), rect), b.colour);
    }
    drawElement(*background, index);
    background->popClip();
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
        return contains(
            {r.left + kHitShrink, r.top + kHitShrink, r.right - kHitShrink, r.bottom - kHitShrink}, p);
    };
    if (barCount() == 0)
        return -1;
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
    ElementRuntime* r = runtime(index);
    if (!r)
        return;
    r->state = state;
    redrawElement(index);
}

void SkinLayout::setEnabled(int index, bool enabled) {
    ElementRuntime* r = runtime(index);
    if (!r || r->enabled == enabled)
        return;
    r->enabled = enabled;
    redrawElement(index);
}

void SkinLayout::releaseGroup(int group, int exceptIndex) {
    for (int i = 0; i < elementCount(); ++i) {
        const SkinElement& e = m_model.elements[static_cast<size_t>(i)];
        ElementRuntime& r = m_runtime[static_cast<size_t>(i)];
        if (i != exceptIndex && e.group == group && e.toggle && !r.released) {
            r.released = true;
            setState(i, kStateNormal);
        }
    }
}

void SkinLayout::menuClosed(int index, bool pointerOver) {
    ElementRuntime* r = runtime(index);
    if (!r)
        return;
    r->released = true;
    r->menuClosedMark = pointerOver;
    setState(index, pointerOver ? kStateHover : kStateNormal);
}

bool SkinLayout::postsOnPress(int index) const {
    const SkinElement* e = element(index);
    return e && e->toggle;
}

void SkinLayout::post(int message, int index) {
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
    if (m_maximized || !inClient) {
        m_mode = TrackingMode::None;
        showCursor(platform::Cursor::Arrow);
        return;
    }
    const int w = m_client.width;
    const int h = m_client.height;
    if (m_sizeGrip >= 0 && contains(elementRect(m_sizeGrip), p)) {
        m_mode = TrackingMode::SizeGrip;
        showCursor(platform::Cursor::SizeNWSE);
    } else if (p.y <= kEdgeZone || p.y >= h - kEdgeZone) {
        m_mode = p.y <= kEdgeZone ? TrackingMode::Top : TrackingMode::Bottom;
        showCursor(platform::Cursor::SizeNS);
    } else if (p.x <= kEdgeZone || p.x >= w - kEdgeZone) {
        m_mode = p.x <= kEdgeZone ? TrackingMode::Left : TrackingMode::Right;
        showCursor(platform::Cursor::SizeWE);
    } else {
        m_mode = TrackingMode::None;
        showCursor(platform::Cursor::Arrow);
    }
}

void SkinLayout::enter(int index) {
    ElementRuntime& r = m_runtime[static_cast<size_t>(index)];
    if (r.state == kStateHover)
        return;
    // Keep the pressed look while the button is held on the element.
    if (index == m_pressed && r.state == kStatePressed)
        return;
    if (m_hovered >= 0 && m_hovered != index)
        setState(m_hovered, kStateNormal);
    setState(index, kStateHover);
    m_hovered = index;
    post(r.enterMessage, index);
}

void SkinLayout::onMouseMove(Point p, Point screen, int minWidth, int minHeight) {
    if (m_tracking) {
        trackTo(screen, minWidth, minHeight);
        return;
    }
    const bool mainMode = m_package && m_package->launchMode() == LaunchMode::Primary;
    const int e = hitTest(p);
    const ElementRuntime* r = runtime(e);
    if (r && r->enterMessage >= 0) {
        if (mainMode && e == kMailStateElement && m_owner)
            m_owner->loop().post(m_owner->mainFrame(),
                                 {kMailState, static_cast<uint64_t>(m_owner->mailState()), 0, nullptr});
        // A resize zone under the element keeps its cursor: a press there resizes.
        if (m_mode == TrackingMode::None) {
            const SkinElement& el = m_model.elements[static_cast<size_t>(e)];
            showCursor(el.command > 0 && r->handCursor ? platform::Cursor::Hand : platform::Cursor::Arrow);
        }
        if (m_hovered >= 0 && m_hovered != e)
            setState(m_hovered, kStateNormal);
        enter(e);
        return;
    }
    if (m_hovered >= 0) {
        if (mainMode && m_owner)
            m_owner->loop().post(m_owner->mainFrame(),
                                 {kMailState, static_cast<uint64_t>(m_owner->mailState()), 0, nullptr});
        int left = m_hovered;
        m_hovered = -1;
        setState(left, kStateNormal);
        post(m_runtime[static_cast<size_t>(left)].leaveMessage, left);
    }
}

void SkinLayout::onMouseLeave() {
    if (m_tracking || m_hovered < 0)
        return;
    int left = m_hovered;
    m_hovered = -1;
    setState(left, kStateNormal);
    post(m_runtime[static_cast<size_t>(left)].leaveMessage, left);
}

bool SkinLayout::pressElement(int index) {
    ElementRuntime& r = m_runtime[static_cast<size_t>(index)];
    const SkinElement& e = m_model.elements[static_cast<size_t>(index)];
    m_pressed = index;
    if (!r.enabled)
        return true;
    if (e.toggle) {
        if (e.kind == ElementKind::MenuButton && r.menuClosedMark) {
            // This press closed the button's own menu; it must not open it again.
            r.menuClosedMark = false;
            return true;
        }
        if (r.released && e.group >= 0)
            releaseGroup(e.group, index);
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
    if (m_mode != TrackingMode::None && m_mode != TrackingMode::Move && mayTrack) {
        Rect frame = m_owner->window().frameRect();
        if (m_mode == TrackingMode::SizeGrip)
            m_offset = {frame.right - screen.x, frame.bottom - screen.y};
        m_trackRect = frame;
        m_trackStart = frame;
        m_tracking = true;
        m_owner->window().capturePointer();
        return true;
    }
    int e = hitTest(p);
    if (e >= 0)
        return pressElement(e);
    if (m_maximized || !mayTrack)
        return false;
    Rect frame = m_owner->window().frameRect();
    m_mode = TrackingMode::Move;
    m_offset = {screen.x - frame.left, screen.y - frame.top};
    m_trackRect = frame;
    m_trackStart = frame;
    m_tracking = true;
    m_owner->window().capturePointer();
    return false;
}

// The tracking rectangle follows the pointer, never below the minimum size:
//   Left/Top      move that edge; the opposite edge stays
//   Right/Bottom  move that edge (a pointer at or before the opposite edge is ignored)
//   Move          the whole rectangle, keeping the pointer's offset
//   SizeGrip      the bottom-right corner, keeping the pointer's offset from it
void SkinLayout::trackTo(Point screen, int minWidth, int minHeight) {
    Rect r = m_trackRect;
    auto fitsW = [&](int width) {
        return width > 0 && width >= minWidth;
    };
    auto fitsH = [&](int height) {
        return height > 0 && height >= minHeight;
    };
    switch (m_mode) {
    case TrackingMode::Left:
        if (fitsW(r.right - screen.x))
            r.left = screen.x;
        break;
    case TrackingMode::Right:
        if (fitsW(screen.x - r.left))
            r.right = screen.x;
        break;
    case TrackingMode::Top:
        if (fitsH(r.bottom - screen.y))
            r.top = screen.y;
        break;
    case TrackingMode::Bottom:
        if (fitsH(screen.y - r.top))
            r.bottom = screen.y;
        break;
    case TrackingMode::Move:
        r = offsetBy(r, screen.x - m_offset.x - r.left, screen.y - m_offset.y - r.top);
        break;
    case TrackingMode::SizeGrip:
        if (fitsW(screen.x + m_offset.x - r.left))
            r.right = screen.x + m_offset.x;
        if (fitsH(screen.y + m_offset.y - r.top))
            r.bottom = screen.y + m_offset.y;
        break;
    case TrackingMode::None:
        return;
    }
    m_trackRect = r;
    if (m_owner && m_owner->outline())
        m_owner->outline()->show(r);
}

void SkinLayout::stopTracking() {
    m_tracking = false;
    if (m_owner) {
        m_owner->window().releasePointer();
        if (m_owner->outline())
            m_owner->outline()->hide();
    }
}

void SkinLayout::onButtonUp(Point p, Point) {
    if (m_tracking) {
        stopTracking();
        if (m_trackRect != m_trackStart && m_owner) {
            Rect r = m_trackRect;
            if (m_mode != TrackingMode::Move) {
                Rect work = m_owner->workArea();
                if (!isEmpty(work))
                    r = intersect(r, work);
            }
            if (!isEmpty(r))
                m_owner->applyTrackingRect(r, m_mode);
        }
        m_mode = TrackingMode::None;
        m_pressed = -1;
        return;
    }
    const int pressed = m_pressed;
    m_pressed = -1;
    ElementRuntime* r = runtime(m_hovered);
    if (!r)
        return;
    r->menuClosedMark = false;
    if (!r->enabled)
        return;
    Rect rect = elementRect(m_hovered);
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
        m_runtime[static_cast<size_t>(e)].menuClosedMark = false;
        // The second press of a double click counts as a press for the release.
        m_pressed = e;
        return;
    }
    if (contains(rectAt({0, 0}, m_client), p) && m_owner)
        m_owner->postToSelf(kMaximizeRestore, 0);
}

bool SkinLayout::toggleMaximize(const Rect& workArea, bool savePlacement) {
    if (!m_owner)
        return m_maximized;
    platform::Window& window = m_owner->window();
    m_maximized = !m_maximized;
    m_border.reset();
    if (m_maximized) {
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
    if (client == m_client)
        return;
    m_client = client;
    m_border.reset();
    m_dirty = true;
}

} // namespace tolva
