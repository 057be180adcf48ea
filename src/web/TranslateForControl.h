#pragma once

#include "platform/Window.h"

namespace tolva {

class CWebBrowser;

// Keyboard routing of a frame: true when the key belongs to the page in
// `browser` (it has the focus and the key is Tab, Delete or an editing key).
// The frame then leaves the key to the control instead of acting on it, so
// tab navigation and editing keep working inside pages.
bool TranslateForControl(const platform::KeyEvent& key, const CWebBrowser& browser);

} // namespace tolva
