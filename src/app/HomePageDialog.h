#pragma once

#include "platform/SkinnedDialog.h"

namespace tolva {

class Settings;

// The user's own home page (the current profile's field 47): a check box that turns it on
// and the address, which can be typed only while the box is ticked. OK stores it; an unticked
// box (or an empty address) leaves the field unset, so the portal's home page is used.
//
// run(): 1 stored; 2 cancelled (nothing changes).
class HomePageDialog : public platform::SkinnedDialog {
public:
    HomePageDialog(const platform::DialogEnvironment& environment, Settings& settings);

protected:
    void onInit() override;
    void onCommand(int commandId) override;
    void onOk() override;

    Settings& m_settings;
};

} // namespace tolva
