/*
 * Lays out and draws the caption strip of a skinned dialog, and runs its close button. The
 * rectangle methods all derive from m_size: the close button and the icon are placed first, and
 * the title takes the space between them. paint uses those rectangles and draws the fill, the
 * icon, the button, then the title cut by fitWithEllipsis. press, move and release share m_pressed
 * and m_hot: a press on the button sets both, move only toggles m_hot while pressed, and release
 * clears both.
 */
#include "platform/DialogCaption.h"

#include <algorithm>
#include <vector>

namespace tolva::platform {
namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6"; // "…"
constexpr int kMargin = 2;

} // namespace

// Each call to measure sees a whole candidate, the start plus "…", so kerning and the ellipsis
// itself are counted and not summed from parts.
std::string fitWithEllipsis(std::string_view text, int width, const Font& font, const TextMeasure& measure) {
    if (measure(text, font) <= width)
        return std::string(text);
    if (measure(kEllipsis, font) > width)
        return {};
    // Cuts only where a character starts, so none is split; the widths grow with the length,
    // so the longest start that fits is found by halving.
    std::vector<size_t> cuts;
    // A byte of the form 10xxxxxx continues a UTF-8 character; every other byte starts one, and
    // cuts[0] is always 0.
    for (size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            cuts.push_back(i);
    auto shortened = [&](size_t cut) {
        std::string start(text.substr(0, cut));
        while (!start.empty() && start.back() == ' ')
            start.pop_back();
        return start + std::string(kEllipsis);
    };
    size_t low = 0; // cuts[low] fits: the empty start always does
    size_t high = cuts.size() - 1;
    while (low < high) {
        // Rounding the middle up keeps the loop moving. With low 3 and high 4, middle is 4, and
        // either low becomes 4 or high becomes 3.
        const size_t middle = (low + high + 1) / 2;
        if (measure(shortened(cuts[middle]), font) <= width)
            low = middle;
        else
            high = middle - 1;
    }
    return shortened(cuts[low]);
}

void DialogCaption::resize(Size size) {
    m_size = size;
}

bool DialogCaption::setActive(bool active) {
    if (active == m_active)
        return false;
    m_active = active;
    return true;
}

// Without an icon this is a zero-width rectangle at kMargin, so the title starts at 2 + 2 = 4.
Rect DialogCaption::iconRect() const {
    if (!m_hasIcon)
        return {kMargin, 1, kMargin, m_size.height - 1};
    const int side = std::max(0, m_size.height - 2);
    return {kMargin, 1, kMargin + side, 1 + side};
}

Rect DialogCaption::closeRect() const {
    // A strip 20 px high gives an 18 px square spanning from width - 20 to width - 2, and from 1
    // to 19 vertically.
    const int side = std::max(0, m_size.height - 2);
    const int right = m_size.width - kMargin;
    return {right - side, 1, right, 1 + side};
}

Rect DialogCaption::titleRect() const {
    const int left = iconRect().right + kMargin;
    // Clamped so that the title box never gets a negative width when the strip is too narrow for
    // the icon and the button.
    const int right = std::max(left, closeRect().left - kMargin);
    return {left, 0, right, m_size.height};
}

// The size is 3/5 of the strip height, at least 8: a 20 px strip gives 12.
Font DialogCaption::font() const {
    // Pango takes a list of families: the first one installed is used.
    return Font{"Book Antiqua,serif", std::max(8, m_size.height * 3 / 5), true};
}

// A press outside the button is left to the caller and changes no state.
bool DialogCaption::press(Point point) {
    if (!contains(closeRect(), point))
        return false;
    m_pressed = true;
    m_hot = true;
    return true;
}

// While pressed, only crossing the button's edge reports a change; moves within it or outside it
// return false.
bool DialogCaption::move(Point point) {
    if (!m_pressed)
        return false;
    const bool hot = contains(closeRect(), point);
    if (hot == m_hot)
        return false;
    m_hot = hot;
    return true;
}

// The press ends wherever the pointer is released, so capturing() is false afterwards.
bool DialogCaption::release(Point point) {
    if (!m_pressed)
        return false;
    const bool over = contains(closeRect(), point);
    m_pressed = false;
    m_hot = false;
    return over;
}

void DialogCaption::paint(Canvas& canvas, const TextMeasure& measure, const Bitmap* icon) const {
    const Rect strip{0, 0, m_size.width, m_size.height};
    canvas.fillRect(strip, m_active ? m_palette.activeCaption() : kInactiveBackground);
    // The bitmap is clipped to the icon square from its top-left corner and is never scaled.
    if (m_hasIcon && icon) {
        const Rect place = iconRect();
        canvas.drawBitmap(*icon,
                          {0, 0, std::min(place.width(), icon->size().width),
                           std::min(place.height(), icon->size().height)},
                          {place.left, place.top});
    }
    paintCloseButton(canvas);
    const Rect box = titleRect();
    const Font captionFont = font();
    canvas.drawText(box, fitWithEllipsis(m_title, box.width(), captionFont, measure), captionFont,
                    m_active ? m_palette.activeCaptionText() : kInactiveText);
}

// A raised square with an "X"; pushed, its edges swap their shades and the
// cross moves one pixel down and right.
void DialogCaption::paintCloseButton(Canvas& canvas) const {
    // For an 18 px button, inset is max(3, 4) = 4 and span is 10. Each of the 10 steps moves y by
    // one pixel and draws a 2x2 dot on each diagonal.
    constexpr Colour kFace = rgb(212, 208, 200);
    constexpr Colour kLight = rgb(255, 255, 255);
    constexpr Colour kShadow = rgb(64, 64, 64);
    constexpr Colour kGlyph = rgb(0, 0, 0);
    const Rect r = closeRect();
    if (r.width() < 4 || r.height() < 4)
        return;
    const bool pushed = closePushed();
    canvas.fillRect(r, kFace);
    const Colour topLeft = pushed ? kShadow : kLight;
    const Colour bottomRight = pushed ? kLight : kShadow;
    // The bottom and right edges are drawn last, so they cover the top-left shade at the two far
    // corners.
    canvas.fillRect({r.left, r.top, r.right, r.top + 1}, topLeft);
    canvas.fillRect({r.left, r.top, r.left + 1, r.bottom}, topLeft);
    canvas.fillRect({r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    canvas.fillRect({r.right - 1, r.top, r.right, r.bottom}, bottomRight);
    const int shift = pushed ? 1 : 0;
    const int inset = std::max(3, r.width() / 4);
    const int span = r.width() - 2 * inset;
    for (int i = 0; i < span; ++i) {
        const int x1 = r.left + inset + i + shift;
        const int x2 = r.right - inset - 1 - i + shift;
        const int y = r.top + inset + i * (r.height() - 2 * inset) / std::max(1, span) + shift;
        canvas.fillRect({x1, y, x1 + 2, y + 2}, kGlyph);
        canvas.fillRect({x2 - 1, y, x2 + 1, y + 2}, kGlyph);
    }
}

} // namespace tolva::platform
