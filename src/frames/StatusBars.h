#pragma once

#include "platform/Canvas.h"
#include "platform/Window.h"

#include <string>

namespace tolva {

class SkinLayout;
struct SkinSettings;

// The status line's three bars as every skinned frame draws them: the status
// text, the lock (the first small icon) and the progress bar. A skin without
// one of the bars draws nothing for it.
void paintStatusBar(platform::Canvas& canvas, const SkinLayout& layout, const SkinSettings& skin,
                    const std::string& text, const platform::Font& font);
void paintLockBar(platform::Canvas& canvas, const SkinLayout& layout, const SkinSettings& skin, bool shown,
                  const platform::Bitmap* smallIcons);
// `percent`: the part loaded, 0 or less for an empty bar.
void paintProgressBar(platform::Canvas& canvas, const SkinLayout& layout, const SkinSettings& skin,
                      int percent);

} // namespace tolva
