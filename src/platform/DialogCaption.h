#pragma once

#include "platform/Canvas.h"
#include "platform/Geometry.h"
#include "platform/TemplateDialog.h"

#include <functional>
#include <string>
#include <string_view>

namespace tolva::platform {

// The pixel width of a text in a font, as the drawing layer measures it.
using TextMeasure = std::function<int(std::string_view text, const Font& font)>;

// The longest start of `text` (cut between characters) that fits `width` once "…" is added; the
// whole text when it fits as it is, and "" when not even the ellipsis fits.
std::string fitWithEllipsis(std::string_view text, int width, const Font& font, const TextMeasure& measure);

// The caption bar a skinned dialog draws instead of the desktop's: a strip in the palette's
// caption colour with the dialog's icon, its title and a close button the dialog handles itself.
//
//   +--------------------------------------------------------------+
//   | [icon] Title of the dialog, cut with an ellipsis…        [X] |
//   +--------------------------------------------------------------+
//    2 px in                                          2 px from the edge
//
// The icon and the close button are as high as the strip less one pixel above and below; the
// title runs from 2 px after the icon (or the left edge) to 2 px before the close button.
//
// The close button acts like a real button: pressing it pushes it and captures the pointer;
// moving off lets it spring up, moving back pushes it again, and only a release over it closes
// the dialog.
class DialogCaption {
public:
    // Shown while the dialog is not the active window, whatever the palette.
    static constexpr Colour kInactiveBackground = rgb(128, 128, 128);
    static constexpr Colour kInactiveText = rgb(212, 208, 200);

    explicit DialogCaption(DialogPalette palette) : m_palette(palette) {}

    // The strip's size; the parts are laid out again.
    void resize(Size size);
    Size size() const { return m_size; }
    void setTitle(std::string title) { m_title = std::move(title); }
    const std::string& title() const { return m_title; }
    void setHasIcon(bool hasIcon) { m_hasIcon = hasIcon; }
    // True when the state changed (and the strip needs drawing again).
    bool setActive(bool active);
    bool active() const { return m_active; }

    Rect iconRect() const;
    Rect closeRect() const;
    Rect titleRect() const;
    // The caption font: "Book Antiqua" bold when installed, else any serif face, as high as the
    // strip allows.
    Font font() const;

    // Pointer events in the strip's coordinates. press: true when the close button took the
    // press (and with it the pointer); move: true when the button's look changed; release: true
    // when the dialog is to close.
    bool press(Point point);
    bool move(Point point);
    bool release(Point point);
    // The close button is drawn pushed while it is pressed and the pointer is over it.
    bool closePushed() const { return m_pressed && m_hot; }
    bool capturing() const { return m_pressed; }

    // Draws the whole strip; `icon` is drawn when the dialog has one.
    void paint(Canvas& canvas, const TextMeasure& measure, const Bitmap* icon) const;

private:
    void paintCloseButton(Canvas& canvas) const;

    DialogPalette m_palette;
    Size m_size;
    std::string m_title;
    bool m_hasIcon = false;
    bool m_active = true;
    bool m_pressed = false;
    bool m_hot = false;
};

} // namespace tolva::platform
