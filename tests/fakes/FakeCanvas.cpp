/*
 * Implements FakeCanvas drawing by writing straight into the target FakeBitmap's pixels. Each
 * operation is clipped to the bitmap bounds and to every pushed clip, and the clipped area is then
 * logged through note().
 */
#include "fakes/FakeCanvas.h"

namespace tolva::test {

// Starts from the whole bitmap and intersects it with each pushed rectangle, so nested clips only
// narrow. With no clip pushed, the clip is the whole bitmap.
Rect FakeCanvas::clip() const {
    Rect c = rectAt({0, 0}, m_target.size());
    for (const Rect& r : m_clips)
        c = intersect(c, r);
    return c;
}

void FakeCanvas::note(OpKind kind, const Rect& dest, std::string text) {
    ops.push_back({kind, dest, std::move(text)});
    // An empty area is still logged as an op, but it counts no pixels and adds nothing to written.
    if (!isEmpty(dest)) {
        pixelsWritten += int64_t{dest.width()} * dest.height();
        written.unite(dest);
    }
}

void FakeCanvas::fillRect(const Rect& rect, platform::Colour colour) {
    Rect dest = intersect(rect, clip());
    for (int y = dest.top; y < dest.bottom; ++y)
        for (int x = dest.left; x < dest.right; ++x)
            m_target.at(x, y) = platform::dibPixelOf(colour);
    note(OpKind::Fill, dest);
}

void FakeCanvas::drawBitmap(const platform::Bitmap& bitmap, const Rect& source, Point dest,
                            std::optional<platform::Colour> key) {
    // Only a FakeBitmap has pixels that can be read. Any other bitmap is logged as an empty blit
    // and draws nothing.
    const auto* fake = dynamic_cast<const FakeBitmap*>(&bitmap);
    if (!fake) {
        note(OpKind::Blit, {});
        return;
    }
    Rect src = intersect(source, rectAt({0, 0}, fake->size()));
    // The source is first cut to the bitmap, then shifted to the destination. For example, source
    // {2,2,6,6} drawn at (10,10) gives dx=dy=8, so target pixel (10,10) reads source pixel (2,2).
    Rect area = intersect(offsetBy(src, dest.x - source.left, dest.y - source.top), clip());
    const int dx = dest.x - source.left;
    const int dy = dest.y - source.top;
    // The colour key is compared on the RGB bits only, and copied pixels are forced opaque. The
    // whole area is logged even when keyed pixels were skipped.
    const uint32_t keyPixel = key ? platform::dibPixelOf(*key) & 0xFFFFFFu : 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            uint32_t pixel = fake->at(x - dx, y - dy);
            if (key && (pixel & 0xFFFFFFu) == keyPixel)
                continue;
            m_target.at(x, y) = pixel | 0xFF000000u;
        }
    }
    note(OpKind::Blit, area);
}

void FakeCanvas::drawText(const Rect& box, std::string_view text, const platform::Font& font,
                          platform::Colour colour) {
    // Text is drawn as a solid box kCharWidth wide per character, no taller than the font and
    // centred vertically. For example, 3 characters with pixelHeight 10 in a box 20 high fill
    // 18×10, starting 5 pixels below the box top.
    int width = static_cast<int>(text.size()) * kCharWidth;
    int height = std::min(font.pixelHeight, box.height());
    int top = box.top + (box.height() - height) / 2;
    Rect dest = intersect(intersect({box.left, top, box.left + width, top + height}, box), clip());
    for (int y = dest.top; y < dest.bottom; ++y)
        for (int x = dest.left; x < dest.right; ++x)
            m_target.at(x, y) = platform::dibPixelOf(colour);
    note(OpKind::Text, dest, std::string(text));
}

void FakeCanvas::pushClip(const Rect& rect) {
    m_clips.push_back(rect);
}

void FakeCanvas::popClip() {
    // Popping when no clip has been pushed does nothing.
    if (!m_clips.empty())
        m_clips.pop_back();
}

void FakeCanvas::resetLog() {
    ops.clear();
    pixelsWritten = 0;
    written = Region();
}

bool FakeCanvas::wroteOnlyInside(const Rect& rect) const {
    Region outside = written;
    outside.subtract(rect);
    return outside.empty();
}

} // namespace tolva::test
