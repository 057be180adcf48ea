/*
 * Paints the status, lock and progress bars into the rectangles the layout names. Each fills its
 * bar with the skin's background colour before drawing its content. Each returns early when the
 * layout has no such bar or gives an empty one.
 */
#include "frames/StatusBars.h"

#include "ids/SkinResources.h"
#include "skin/SkinLayout.h"
#include "skin/SkinSettings.h"

#include <algorithm>
#include <cstdint>

namespace tolva {

void paintStatusBar(platform::Canvas& canvas, const SkinLayout& layout, const SkinSettings& skin,
                    const std::string& text, const platform::Font& font) {
    std::optional<Rect> bar = layout.barRect(NamedBar::Status);
    if (!bar || isEmpty(*bar))
        return;
    canvas.fillRect(*bar, skin.colour(SkinColourString::StatusBackground));
    canvas.drawText(*bar, text, font, skin.colour(SkinColourString::StatusText));
}

void paintLockBar(platform::Canvas& canvas, const SkinLayout& layout, const SkinSettings& skin, bool shown,
                  const platform::Bitmap* smallIcons) {
    std::optional<Rect> bar = layout.barRect(NamedBar::Lock);
    if (!bar || isEmpty(*bar))
        return;
    canvas.fillRect(*bar, skin.colour(SkinColourString::LockBackground));
    if (shown && smallIcons) {
        // The lock is the first 16-pixel picture of the small icons, magenta transparent.
        const int cell = std::min({16, smallIcons->width(), smallIcons->height()});
        canvas.drawBitmap(*smallIcons, {0, 0, cell, cell}, {bar->left, bar->top}, platform::rgb(255, 0, 255));
    }
}

void paintProgressBar(platform::Canvas& canvas, const SkinLayout& layout, const SkinSettings& skin,
                      int percent) {
    // +-- progress bar --------------------------------+
    // |################ p% of the width |  background  |
    // +------------------------------------------------+
    std::optional<Rect> bar = layout.barRect(NamedBar::Progress);
    if (!bar || isEmpty(*bar))
        return;
    canvas.fillRect(*bar, skin.colour(SkinColourString::ProgressBackground));
    // Zero or a negative percent leaves just the background.
    if (percent <= 0)
        return;
    // The product is taken in 64 bits so that it cannot overflow, and values above 100 fill the
    // whole width; a 200-pixel bar at 37 percent fills 74 pixels.
    const int filled = static_cast<int>(int64_t{bar->width()} * std::min(percent, 100) / 100);
    canvas.fillRect({bar->left, bar->top, bar->left + filled, bar->bottom},
                    skin.colour(SkinColourString::ProgressBar));
}

} // namespace tolva
