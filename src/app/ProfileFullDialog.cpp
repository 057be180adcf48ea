#include "app/ProfileFullDialog.h"

#include "ids/LanguageResources.h"
#include "platform/LanguageStrings.h"
#include "platform/Log.h"
#include "platform/MessageBox.h"
#include "settings/Settings.h"

namespace tolva {

ProfileFullDialog::ProfileFullDialog(platform::TemplateDialog& dialog, Settings& settings,
                                     platform::MessageBox& messageBox,
                                     const platform::LanguageStrings& strings, ProfileRecord identity)
    : m_dialog(dialog), m_settings(settings), m_messageBox(messageBox), m_strings(strings),
      m_identity(std::move(identity)) {
    for (int slot = 0; slot < kProfileSlotCount; ++slot) {
        bool occupied = m_settings.slotOccupied(slot);
        m_dialog.setText(kFirstName + slot, m_settings.displayName(slot));
        m_dialog.setVisible(kFirstName + slot, occupied);
        m_dialog.setVisible(kFirstCheck + slot, occupied);
    }
}

int ProfileFullDialog::run() {
    return m_dialog.runModal([this](int command) { onCommand(command); });
}

void ProfileFullDialog::onCommand(int command) {
    if (command == kDeleteCommand)
        deleteTicked();
    else if (command == kReplaceCommand)
        replaceTicked();
}

bool ProfileFullDialog::confirm(int question) {
    return m_messageBox.show(platform::kNoWindow, m_strings.string(question),
                             m_strings.string(language_string::kNoticeCaption),
                             platform::MessageBoxButtons::YesNo,
                             platform::MessageBoxIcon::Question) == platform::MessageBoxResult::Yes;
}

void ProfileFullDialog::deleteTicked() {
    bool any = false;
    for (int slot = 0; slot < kProfileSlotCount; ++slot)
        any = any || m_dialog.checked(kFirstCheck + slot);
    if (!any || !confirm(language_string::kConfirmDeleteProfiles))
        return;
    for (int slot = 0; slot < kProfileSlotCount; ++slot) {
        if (!m_dialog.checked(kFirstCheck + slot) || !m_settings.clearProfileSlot(slot).ok())
            continue;
        // The slot is free either way; a stale current-profile number only leaves
        // the next start without an account, as the slot holds no record.
        if (m_settings.currentProfile() == slot) {
            if (Status stored = m_settings.writeField(field::kCurrentProfile, "-1"); !stored.ok())
                platform::logLine("the deleted profile is still stored as the current one: " +
                                  stored.error());
        }
        m_dialog.setChecked(kFirstCheck + slot, false);
        m_dialog.setEnabled(kFirstCheck + slot, false);
        m_dialog.setText(kFirstName + slot, m_strings.string(language_string::kDeletedProfile));
    }
}

// Only one profile takes the new identity: the first ticked one the user
// agrees to give up. Writing it into every ticked slot would leave copies of
// the same account behind.
void ProfileFullDialog::replaceTicked() {
    for (int slot = 0; slot < kProfileSlotCount; ++slot) {
        if (!m_dialog.checked(kFirstCheck + slot))
            continue;
        if (!confirm(language_string::kConfirmReplaceProfile))
            return;
        if (!m_settings.clearProfileSlot(slot).ok() || !m_settings.writeProfileRecord(m_identity, slot).ok())
            return;
        // The identity has its slot either way; only making it the current
        // profile failed, and the dialog's answer still names the slot.
        if (Status selected = m_settings.selectProfile(slot); !selected.ok())
            platform::logLine("the new profile was not made the current one: " + selected.error());
        m_adopted = slot;
        m_dialog.end(1);
        return;
    }
}

} // namespace tolva
