#pragma once

#include "platform/SkinnedDialog.h"
#include "settings/ProfileRecord.h"

#include <string>

namespace tolva {

class Settings;

// Shown when a new portal identity arrives and all sixteen profiles are in
// use (the language package's dialog language_dialog::kProfileFull): the user
// deletes profiles, or replaces one with the new identity.
class ProfileFullDialog : public platform::SkinnedDialog {
public:
    // The controls of the dialog's template.
    static constexpr int kFirstCheck = 701;
    static constexpr int kFirstName = 721;
    static constexpr int kDeleteCommand = 741;
    static constexpr int kReplaceCommand = 464;

    ProfileFullDialog(const platform::DialogEnvironment& environment, Settings& settings,
                      ProfileRecord identity);

    // run(): 1 when the identity took a profile's place; otherwise how the dialog was closed.
    // The slot the identity now has, or -1.
    int adoptedSlot() const { return m_adopted; }

protected:
    void onInit() override;
    void onCommand(int command) override;

private:
    void deleteTicked();
    void replaceTicked();
    bool confirm(int question);

    Settings& m_settings;
    ProfileRecord m_identity;
    int m_adopted = -1;
};

} // namespace tolva
