/*
 * Draws rectangles, bitmaps and single-line text on a cairo context, either one borrowed from a
 * window's paint or one the canvas creates over a CairoBitmap. Clips nest through cairo save and
 * restore and are counted, so the destructor can unwind whatever the caller left pushed. Drawing
 * on a bitmap clears its keyed copies at the start and flushes its surface at the end.
 * CairoGraphics makes CairoBitmaps and canvases on them, and refuses bitmaps of any other kind.
 */
#include "platform/linux/CairoCanvas.h"

#include "platform/linux/CairoBitmap.h"

#include <pango/pangocairo.h>

#include <string>

namespace tolva::platform {

namespace {

void setColour(cairo_t* cr, Colour colour) {
    cairo_set_source_rgb(cr, redOf(colour) / 255.0, greenOf(colour) / 255.0, blueOf(colour) / 255.0);
}

struct FontDescriptionRelease {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};

} // namespace

CairoCanvas::CairoCanvas(cairo_t* cr, Size size) : m_cr(cr), m_size(size) {}

CairoCanvas::CairoCanvas(CairoBitmap& bitmap)
    : m_owned(cairo_create(bitmap.surface())), m_cr(m_owned.get()), m_size(bitmap.size()), m_target(&bitmap) {
    // Keyed copies made before this canvas would show old pixels once it draws.
    bitmap.contentChanged();
}

// Unwinds leftover clips so a borrowed context is left in the state it came in; the flush lets
// later direct reads of the bitmap's pixels see what was drawn.
CairoCanvas::~CairoCanvas() {
    while (m_clipDepth > 0)
        popClip();
    if (m_target)
        cairo_surface_flush(m_target->surface());
}

void CairoCanvas::fillRect(const Rect& rect, Colour colour) {
    if (isEmpty(rect))
        return;
    setColour(m_cr, colour);
    cairo_rectangle(m_cr, rect.left, rect.top, rect.width(), rect.height());
    cairo_fill(m_cr);
}

void CairoCanvas::drawBitmap(const Bitmap& bitmap, const Rect& source, Point dest,
                             std::optional<Colour> key) {
    const auto* cairoBitmap = dynamic_cast<const CairoBitmap*>(&bitmap);
    // A bitmap of another kind is skipped without drawing.
    if (!cairoBitmap)
        return;
    Rect src = intersect(source, rectAt({0, 0}, bitmap.size()));
    if (isEmpty(src))
        return;
    // A source cut at its top-left moves the destination with it.
    dest.x += src.left - source.left;
    dest.y += src.top - source.top;
    cairo_surface_t* surface = key ? cairoBitmap->keyedSurface(*key) : cairoBitmap->surface();
    if (!surface)
        return;
    // The surface is offset so that pixel (src.left, src.top) falls on dest, and the rectangle
    // limits the fill to the source's size.
    cairo_set_source_surface(m_cr, surface, dest.x - src.left, dest.y - src.top);
    cairo_rectangle(m_cr, dest.x, dest.y, src.width(), src.height());
    cairo_fill(m_cr);
}

void CairoCanvas::drawText(const Rect& box, std::string_view text, const Font& font, Colour colour) {
    if (isEmpty(box) || text.empty())
        return;
    GObjectPtr<PangoLayout> layout(pango_cairo_create_layout(m_cr));
    std::unique_ptr<PangoFontDescription, FontDescriptionRelease> description(pango_font_description_new());
    pango_font_description_set_family(description.get(), font.family.c_str());
    pango_font_description_set_absolute_size(description.get(), font.pixelHeight * PANGO_SCALE);
    pango_font_description_set_weight(description.get(), font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout.get(), description.get());
    // With single paragraph mode and no width set, the text is laid out on one line.
    pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
    pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(layout.get(), &width, &height);

    cairo_save(m_cr);
    cairo_rectangle(m_cr, box.left, box.top, box.width(), box.height());
    cairo_clip(m_cr);
    setColour(m_cr, colour);
    // Centred vertically by integer division: a box 20 high and text 14 high put the text 3 pixels
    // below the top; text taller than the box starts above it and is clipped.
    cairo_move_to(m_cr, box.left, box.top + (box.height() - height) / 2);
    pango_cairo_show_layout(m_cr, layout.get());
    cairo_restore(m_cr);
}

void CairoCanvas::pushClip(const Rect& rect) {
    cairo_save(m_cr);
    // Negative sizes become zero, so an inverted rectangle clips everything away; cairo intersects
    // the new clip with the one already in force.
    cairo_rectangle(m_cr, rect.left, rect.top, std::max(0, rect.width()), std::max(0, rect.height()));
    cairo_clip(m_cr);
    ++m_clipDepth;
}

void CairoCanvas::popClip() {
    // Pops beyond the pushes are ignored, so the context is never restored past the state it came
    // in with.
    if (m_clipDepth == 0)
        return;
    cairo_restore(m_cr);
    --m_clipDepth;
}

std::unique_ptr<Bitmap> CairoGraphics::createBitmap(const Dib& dib) {
    return std::make_unique<CairoBitmap>(dib);
}

std::unique_ptr<Bitmap> CairoGraphics::createBitmap(Size size) {
    return std::make_unique<CairoBitmap>(size);
}

std::unique_ptr<Canvas> CairoGraphics::canvasOn(Bitmap& bitmap) {
    auto* cairoBitmap = dynamic_cast<CairoBitmap*>(&bitmap);
    if (!cairoBitmap)
        return nullptr;
    return std::make_unique<CairoCanvas>(*cairoBitmap);
}

} // namespace tolva::platform
