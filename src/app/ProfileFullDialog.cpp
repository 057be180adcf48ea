#include "app/ProfileFullDialog.h"

#include "ids/LanguageResources.h"
#include "platform/LanguageStrings.h"
#include "platform/Log.h"
#include "platform/MessageBox.h"
#include "settings/Settings.h"

namespace tolva {

ProfileFullDialog::ProfileFullDialog(const platform::DialogEnvironment& environment, Settings& settings,
                                     ProfileRecord identity)
    : SkinnedDialog(environment, language_dialog::kProfileFull, platform::PaletteSource::Language),
      m_settings(settings), m_identity(std::move(identity)) {}

void ProfileFullDialog::onInit() {
    for (int slot = 0; slot < kProfileSlotCount; ++slot) {
        bool occupied = m_settings.slotOccupied(slot);
        dialog().setText(kFirstName + slot, m_settings.displayName(slot));
        dialog().setVisible(kFirstName + slot, occupied);
        dialog().setVisible(kFirstCheck + slot, occupied);
    }
}

void ProfileFullDialog::onCommand(int command) {
    if (command == kDeleteCommand)
        deleteTicked();
    else if (command == kReplaceCommand)
        replaceTicked();
}

bool ProfileFullDialog::confirm(int question) {
    return message(strings().string(question), strings().string(language_string::kNoticeCaption),
                   platform::MessageBoxButtons::YesNo,
                   platform::MessageBoxIcon::Question) == platform::MessageBoxResult::Yes;
}

void ProfileFullDialog::deleteTicked() {
    bool any = false;
    for (int slot = 0; slot < kProfileSlotCount; ++slot)
        any = any || dialog().checked(kFirstCheck + slot);
    if (!any || !confirm(language_string::kConfirmDeleteProfiles))
        return;
    for (int slot = 0; slot < kProfileSlotCount; ++slot) {
        if (!dialog().checked(kFirstCheck + slot) || !m_settings.clearProfileSlot(slot).ok())
            continue;
        // The slot is free either way; a stale current-profile number only leaves
        // the next start without an account, as the slot holds no record.
        if (m_settings.currentProfile() == slot) {
            if (Status stored = m_settings.writeField(field::kCurrentProfile, "-1"); !stored.ok())
                platform::logLine("the deleted profile is still stored as the current one: " +
                                  stored.error());
        }
        dialog().setChecked(kFirstCheck + slot, false);
        dialog().setEnabled(kFirstCheck + slot, false);
        dialog().setText(kFirstName + slot, strings().string(language_string::kDeletedProfile));
    }
}

// Only one profile takes the new identity: the first ticked one the user
// agrees to give up. Writing it into every ticked slot would leave copies of
// the same account behind.
void ProfileFullDialog::replaceTicked() {
    for (int slot = 0; slot < kProfileSlotCount; ++slot) {
        if (!dialog().checked(kFirstCheck + slot))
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
        end(kOk);
        return;
    }
}

} // namespace tolva
