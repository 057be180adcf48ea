/*
 * Drives the update progress window. UpdateProgressMessages opens it once, on the first
 * program-transfer progress message, passes each percentage to it, and closes it when the
 * check-done message arrives.
 */
#include "app/UpdateProgressDialog.h"

#include "ids/ControlIds.h"
#include "ids/LanguageResources.h"
#include "ids/Messages.h"

#include <algorithm>

namespace tolva {

UpdateProgressDialog::UpdateProgressDialog(const platform::DialogEnvironment& environment)
    : SkinnedDialog(environment, language_dialog::kUpdateProgress, platform::PaletteSource::Language) {}

void UpdateProgressDialog::onInit() {
    dialog().setProgress(kUpdateProgressBar, 0);
}

void UpdateProgressDialog::setPercent(int percent) {
    // Calls after the dialog has closed are ignored, so late progress messages do nothing.
    if (isOpen())
        dialog().setProgress(kUpdateProgressBar, std::clamp(percent, 0, 100));
}

void UpdateProgressDialog::close() {
    if (isOpen())
        end(kOk);
}

void UpdateProgressMessages::onMessage(platform::Message& message) {
    if (message.id == kUpdateProgress) {
        // m_opened is set before the dialog is built, so one that failed to open or was closed is
        // never made again.
        if (message.lparam == kUpdateProgramTransfer && !m_opened) {
            m_opened = true;
            m_dialog = m_make ? m_make() : nullptr;
            if (m_dialog && !m_dialog->open())
                m_dialog.reset();
        }
        if (m_dialog && m_dialog->isOpen())
            m_dialog->setPercent(static_cast<int>(std::min<uint64_t>(message.wparam, 100)));
    } else if (message.id == kUpdateCheckDone) {
        if (m_dialog)
            m_dialog->close();
    }
}

} // namespace tolva
