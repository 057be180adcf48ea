#pragma once

#include "frames/PopupFrames.h"

#include <string>

namespace tolva::platform {
class Registry;
} // namespace tolva::platform

namespace tolva {

class Settings;

// The distribution's web mail in a popup frame of its own: found again by its
// title (settings field 26) and brought forward, else opened at the place it
// had when it last closed, showing settings field 17 followed by field 19.
class WebMail {
public:
    // The page's function that opens the compose form, in the web mail's
    // frame set (the second frame's first frame).
    static constexpr const char* kComposeScript = "javascript:window.frames[1].frames[0].OnPhoenixCompose()";

    WebMail(PopupFrames& popups, const Settings& settings, platform::Registry* registry)
        : m_popups(popups), m_settings(settings), m_registry(registry) {}

    // The web mail window, brought forward or opened; null when it could not be made.
    // `minimised`: a window opened now shows minimised (an open one still comes forward).
    PopupFrame* open(bool minimised = false);
    // The compose form: when the web mail window is open, the compose window
    // (settings field 27) comes forward, the web mail window is minimised and
    // its page opens the form. Otherwise the web mail only opens.
    void compose();

    // Where the web mail window opens when it has no saved place.
    static constexpr Rect kDefaultPlacement{60, 60, 60 + 820, 60 + 620};

private:
    PopupFrame* find();
    Rect savedPlacement() const;
    void savePlacement(const Rect& rect);

    PopupFrames& m_popups;
    const Settings& m_settings;
    platform::Registry* m_registry;
};

} // namespace tolva
