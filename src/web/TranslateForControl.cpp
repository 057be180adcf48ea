#include "web/TranslateForControl.h"

#include "web/CWebBrowser.h"

#include <array>

namespace tolva {

namespace {

// X keysyms.
struct KeyEntry {
    unsigned key;
    bool withControl; // only with Control held (editing shortcuts)
};
constexpr std::array<KeyEntry, 24> kPageKeys = {{
    {0xff09, false}, // Tab
    {0xfe20, false}, // Shift+Tab
    {0xffff, false}, // Delete
    {0xff08, false}, // BackSpace
    {0xff63, false}, // Insert
    {0xff50, false}, // Home
    {0xff51, false}, // Left
    {0xff52, false}, // Up
    {0xff53, false}, // Right
    {0xff54, false}, // Down
    {0xff55, false}, // Page Up
    {0xff56, false}, // Page Down
    {0xff57, false}, // End
    {'a', true},     // select all
    {'c', true},     // copy
    {'v', true},     // paste
    {'x', true},     // cut
    {'z', true},     // undo
    {'y', true},     // redo
    {'A', true},     {'C', true}, {'V', true}, {'X', true}, {'Z', true},
}};

} // namespace

bool TranslateForControl(const platform::KeyEvent& key, const CWebBrowser& browser) {
    if (!browser.hasFocus() || (key.modifiers & platform::Modifier::Alt))
        return false;
    bool control = key.modifiers & platform::Modifier::Control;
    for (const KeyEntry& entry : kPageKeys)
        if (entry.key == key.key && (!entry.withControl || control))
            return true;
    return false;
}

} // namespace tolva
