/*
 * Checks the add or edit form, sends a save-buddy request to the portal and reports the portal's
 * answer. The caller builds the dialog, and onInit fills the fields from the constructor's values.
 * confirm runs from the confirm button or from onOk, sends the request and disables that button.
 * onReply re-enables it and, on success, shows a notice and ends the dialog with kOk. buddyId()
 * and description() then hold what was sent.
 */
#include "app/BuddyDialog.h"

#include "ids/ControlIds.h"
#include "ids/LanguageResources.h"
#include "portal/FavouritesRequests.h"
#include "portal/IsPortalText.h"

namespace tolva {

BuddyDialog::BuddyDialog(const platform::DialogEnvironment& environment, PortalAccess access, Mode mode,
                         BuddyTest isBuddy, std::string buddyId, std::string description)
    : PortalDialog(environment, language_dialog::kBuddy, std::move(access)), m_mode(mode),
      m_isBuddy(std::move(isBuddy)), m_buddyId(std::move(buddyId)), m_description(std::move(description)) {}

void BuddyDialog::onInit() {
    dialog().setText(buddy_control::kUserId, m_buddyId);
    dialog().setText(buddy_control::kDescription, m_description);
    // A buddy's id is what the entry is about: an edit changes the description only.
    dialog().setEnabled(buddy_control::kUserId, m_mode == Mode::Add);
}

void BuddyDialog::onCommand(int commandId) {
    if (commandId == buddy_control::kConfirm)
        confirm();
}

void BuddyDialog::confirm() {
    // A disabled confirm button means a request is already out, so a second press does nothing
    // until onReply.
    if (!dialog().enabled(buddy_control::kConfirm) || busy())
        return;
    const std::string caption = strings().string(language_string::kNoticeCaption);
    // In edit mode the id is the entry's, whatever the (disabled) field holds.
    std::string id = m_mode == Mode::Add ? trimmedText(buddy_control::kUserId) : m_buddyId;
    if (m_mode == Mode::Add) {
        if (!IsPortalText(id))
            return showError(language_string::kUserIdUnusable, language_string::kUsableCharacters);
        // The test is optional and is only called when one was given.
        if (m_isBuddy && m_isBuddy(id)) {
            message(strings().string(language_string::kUserIdTaken), caption);
            return;
        }
    }
    // Reached in both modes, so an edit opened with an empty id also stops here.
    if (id.empty())
        return showError(language_string::kUserIdMissing);
    std::string description = trimmedText(buddy_control::kDescription);
    // A blank description takes the id: id "kim" with no description is saved as "kim".
    if (description.empty())
        description = id;
    const std::string uid = userId();
    if (id == uid) {
        message(strings().string(language_string::kNotYourOwnBuddy), caption);
        return;
    }
    // If the send is refused, nothing is recorded and the confirm button stays enabled.
    if (!send(favourites_request::saveBuddy(m_mode == Mode::Add, uid, id, description)))
        return;
    // The values are kept only once the request is out, so onReply's notice names the id that was
    // sent.
    m_share = dialog().checked(buddy_control::kShare);
    m_buddyId = id;
    m_description = description;
    dialog().setEnabled(buddy_control::kConfirm, false);
}

void BuddyDialog::onReply(bool failed) {
    // Re-enabled even on failure, so the user can correct the form and try again.
    dialog().setEnabled(buddy_control::kConfirm, true);
    if (failed)
        return;
    const std::string caption = strings().string(language_string::kNoticeCaption);
    if (m_mode == Mode::Edit)
        message(strings().string(language_string::kBuddyUpdated), caption);
    else
        message(m_buddyId + strings().string(language_string::kNowYourBuddy), caption);
    end(kOk);
}

} // namespace tolva
