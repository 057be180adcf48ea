#pragma once

#include "platform/ElementList.h"
#include "platform/SkinnedDialog.h"
#include "skin/SkinLayout.h"

#include <cstdint>

namespace tolva {

// The toolbar customisation dialog: two owner-drawn lists of the toolbar's
// buttons, the hidden ones (602) and the shown ones (604), and four buttons
// that move them between the lists. Each entry's data carries the element at
// a toolbar position (from bit 8 up) and the element at the same position of
// the skin's other toolbar (bits 0..7; 0 when there is none), so that OK
// writes the same order and visibility into both toolbars:
//
//   position  0 .. n-1       the shown list, in its order, shown
//             n .. n+m-1     the hidden list, in its order, hidden
//             last           kept (the dialog never offers it)
//
// OK ends the dialog with 1; the frame then lays the toolbar out again.
class ToolbarDialog : public platform::SkinnedDialog {
public:
    // `otherBar` is -1 when the skin has one toolbar only. `mainFrame` hears of
    // the selected entries (the element list's notice).
    ToolbarDialog(const platform::DialogEnvironment& environment, SkinLayout& layout, int toolbarBar,
                  int otherBar, platform::WindowId mainFrame);

    static uint32_t itemData(int element, int otherElement) {
        return static_cast<uint32_t>(element) << 8 | static_cast<uint32_t>(otherElement & 0xFF);
    }

protected:
    void onInit() override;
    void onCommand(int commandId) override;
    void onOk() override;

private:
    void moveSelected(platform::ElementList& from, platform::ElementList& to);
    void moveAll(platform::ElementList& from, platform::ElementList& to);
    void enableTaking(const platform::ElementList& list, bool enabled);

    SkinLayout& m_layout;
    int m_bar;
    int m_otherBar;
    platform::WindowId m_mainFrame;
    platform::ElementList* m_hidden = nullptr;
    platform::ElementList* m_shown = nullptr;
};

} // namespace tolva
