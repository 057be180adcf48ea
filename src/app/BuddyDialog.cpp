#include "app/BuddyDialog.h"

#include "ids/ControlIds.h"
#include "ids/LanguageResources.h"
#include "ids/Messages.h"
#include "portal/CurrentAccount.h"
#include "portal/FavouritesRequests.h"
#include "portal/IsPortalText.h"

namespace tolva {

BuddyDialog::BuddyDialog(const platform::DialogEnvironment& environment, Services services, Mode mode,
                         std::string buddyId, std::string description)
    : SkinnedDialog(environment, language_dialog::kBuddy, platform::PaletteSource::Language),
      m_services(std::move(services)), m_mode(mode), m_buddyId(std::move(buddyId)),
      m_description(std::move(description)),
      m_sink(environment.loop, environment.messageBox, environment.strings), m_request(m_services.portal) {}

BuddyDialog::~BuddyDialog() {
    m_request.SetSink(nullptr);
}

void BuddyDialog::onInit() {
    m_sink.setWindow(windowId());
    m_request.SetSink(&m_sink);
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
    if (!dialog().enabled(buddy_control::kConfirm) || m_request.Busy())
        return;
    const std::string caption = strings().string(language_string::kNoticeCaption);
    std::string id = trimmedText(buddy_control::kUserId);
    if (m_mode == Mode::Add) {
        if (!IsPortalText(id))
            return showError(language_string::kUserIdUnusable, language_string::kUsableCharacters);
        if (m_services.isBuddy && m_services.isBuddy(id)) {
            message(strings().string(language_string::kUserIdTaken), caption);
            return;
        }
    }
    if (id.empty())
        return showError(language_string::kUserIdMissing);
    std::string description = trimmedText(buddy_control::kDescription);
    if (description.empty())
        description = id;
    const AccountState account = m_services.account.get();
    if (id == account.userId) {
        message(strings().string(language_string::kNotYourOwnBuddy), caption);
        return;
    }
    m_share = dialog().checked(buddy_control::kShare);
    m_buddyId = id;
    m_description = description;
    dialog().setEnabled(buddy_control::kConfirm, false);
    m_request.Start(m_services.servletPath, "GET",
                    favourites_request::saveBuddy(m_mode == Mode::Add, account.userId, id, description),
                    kPortalReplyMessage, false);
}

void BuddyDialog::onPosted(platform::Message& message) {
    if (message.id != kPortalReplyMessage)
        return;
    dialog().setEnabled(buddy_control::kConfirm, true);
    if (m_request.Failed())
        return;
    const std::string caption = strings().string(language_string::kNoticeCaption);
    if (m_mode == Mode::Edit)
        this->message(strings().string(language_string::kBuddyUpdated), caption);
    else
        this->message(m_buddyId + strings().string(language_string::kNowYourBuddy), caption);
    end(kOk);
}

} // namespace tolva
