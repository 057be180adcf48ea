#pragma once

#include "platform/Bitmap.h"
#include "platform/Dib.h"
#include "platform/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tolva::platform {

// Colours as the packages and settings store them: red + green*256 + blue*65536.
using Colour = uint32_t;
constexpr Colour rgb(int red, int green, int blue) {
    return static_cast<Colour>(red & 0xFF) | static_cast<Colour>(green & 0xFF) << 8 |
           static_cast<Colour>(blue & 0xFF) << 16;
}
constexpr int redOf(Colour c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int greenOf(Colour c) {
    return static_cast<int>(c >> 8 & 0xFF);
}
constexpr int blueOf(Colour c) {
    return static_cast<int>(c >> 16 & 0xFF);
}
// The same colour as a DIB pixel (0xAARRGGBB, opaque).
constexpr uint32_t dibPixelOf(Colour c) {
    return 0xFF000000u | static_cast<uint32_t>(redOf(c)) << 16 | static_cast<uint32_t>(greenOf(c)) << 8 |
           static_cast<uint32_t>(blueOf(c));
}

// A font asked for by family name; fontconfig picks what is installed.
struct Font {
    std::string family = "Sans";
    int pixelHeight = 12;
    bool bold = false;
};

// Drawing onto a window or an off-screen bitmap. Coordinates are pixels of the
// target; everything is clipped to the target and to the current clip.
class Canvas {
public:
    virtual ~Canvas() = default;

    virtual Size size() const = 0;

    virtual void fillRect(const Rect& rect, Colour colour) = 0;
    // Copies the part `source` of the bitmap to `dest`; pixels equal to the key
    // colour are left out when one is given (the skins' masked images).
    virtual void drawBitmap(const Bitmap& bitmap, const Rect& source, Point dest,
                            std::optional<Colour> key = std::nullopt) = 0;
    // One line of text, left-aligned in the box and centred vertically in it,
    // on a transparent background and cut at the box.
    virtual void drawText(const Rect& box, std::string_view text, const Font& font, Colour colour) = 0;

    // Narrows drawing to rect (within any clip already in force) until the
    // matching popClip.
    virtual void pushClip(const Rect& rect) = 0;
    virtual void popClip() = 0;
};

// Makes bitmaps and the canvases that draw into them.
class Graphics {
public:
    virtual ~Graphics() = default;
    virtual std::unique_ptr<Bitmap> createBitmap(const Dib& dib) = 0;
    // A blank off-screen bitmap, for composing a picture before it is shown.
    virtual std::unique_ptr<Bitmap> createBitmap(Size size) = 0;
    // A canvas drawing into a bitmap made by this Graphics; it must not outlive it.
    virtual std::unique_ptr<Canvas> canvasOn(Bitmap& bitmap) = 0;
};

} // namespace tolva::platform
