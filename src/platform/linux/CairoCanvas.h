#pragma once

#include "platform/Canvas.h"
#include "platform/linux/CairoHandles.h"

namespace tolva::platform {

class CairoBitmap;

// A Canvas over a cairo context: a window's paint context (borrowed) or a
// context of its own on an off-screen bitmap.
class CairoCanvas : public Canvas {
public:
    // Borrows cr for the canvas's life; size is the target's size.
    CairoCanvas(cairo_t* cr, Size size);
    // Draws into bitmap.
    explicit CairoCanvas(CairoBitmap& bitmap);
    ~CairoCanvas() override;

    Size size() const override { return m_size; }
    void fillRect(const Rect& rect, Colour colour) override;
    void drawBitmap(const Bitmap& bitmap, const Rect& source, Point dest, std::optional<Colour> key) override;
    void drawText(const Rect& box, std::string_view text, const Font& font, Colour colour) override;
    void pushClip(const Rect& rect) override;
    void popClip() override;

private:
    ContextPtr m_owned;
    cairo_t* m_cr;
    Size m_size;
    CairoBitmap* m_target = nullptr;
    int m_clipDepth = 0;
};

class CairoGraphics : public Graphics {
public:
    std::unique_ptr<Bitmap> createBitmap(const Dib& dib) override;
    std::unique_ptr<Bitmap> createBitmap(Size size) override;
    std::unique_ptr<Canvas> canvasOn(Bitmap& bitmap) override;
};

} // namespace tolva::platform
