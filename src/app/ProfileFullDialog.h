#pragma once

#include "platform/TemplateDialog.h"
#include "settings/ProfileRecord.h"

#include <string>

namespace tolva {

class Settings;
namespace platform {
class LanguageStrings;
class MessageBox;
} // namespace platform

// Shown when a new portal identity arrives and all sixteen profiles are in
// use (the language package's dialog language_dialog::kProfileFull): the user
// deletes profiles, or replaces one with the new identity.
class ProfileFullDialog {
public:
    // The controls of the dialog's template.
    static constexpr int kFirstCheck = 701;
    static constexpr int kFirstName = 721;
    static constexpr int kDeleteCommand = 741;
    static constexpr int kReplaceCommand = 464;

    ProfileFullDialog(platform::TemplateDialog& dialog, Settings& settings, platform::MessageBox& messageBox,
                      const platform::LanguageStrings& strings, ProfileRecord identity);

    // 1 when the identity took a profile's place; otherwise how the dialog was closed.
    int run();
    // The slot the identity now has, or -1.
    int adoptedSlot() const { return m_adopted; }

    void onCommand(int command);

private:
    void deleteTicked();
    void replaceTicked();
    bool confirm(int question);

    platform::TemplateDialog& m_dialog;
    Settings& m_settings;
    platform::MessageBox& m_messageBox;
    const platform::LanguageStrings& m_strings;
    ProfileRecord m_identity;
    int m_adopted = -1;
};

} // namespace tolva
