/*
 * Signs the user in to the portal. login() checks the typed id and password, or falls back to the
 * profile's remembered sign-in, and starts the request. Its reply arrives as a posted message.
 * loginReply() builds the account state from it, stores the sign-in when asked and ends the dialog
 * with 1.
 */
#include "app/LoginDialog.h"

#include "ids/ControlIds.h"
#include "ids/LanguageResources.h"
#include "ids/Messages.h"
#include "platform/Log.h"
#include "portal/CurrentAccount.h"
#include "portal/IsPortalText.h"
#include "settings/Settings.h"

namespace tolva {
namespace {

// Keeps the sign-in in the current profile's record. Without a current profile the first free
// slot becomes one: a remembered sign-in that is stored nowhere would be lost without a word.
void rememberSignIn(Settings& settings, ProfileRecord record, const AccountState& state) {
    int slot = settings.currentProfile();
    // Example: with no current profile and slots 0 and 1 occupied, slot 2 is taken. The loop stops
    // at the first free slot because slot is then no longer negative.
    for (int free = 0; slot < 0 && free < kProfileSlotCount; ++free)
        if (!settings.slotOccupied(free))
            slot = free;
    if (slot < 0) {
        platform::logLine("the sign-in is not remembered: every profile is in use and none is current");
        return;
    }
    // The record starts as the stored one, so its other fields are kept; only the id, password and
    // remember flag change.
    record.userId = state.userId;
    record.password = state.password;
    record.remember = true;
    Status stored = settings.writeProfileRecord(record, slot);
    // The slot is selected only after a successful write, and only when it is not already current.
    if (stored.ok() && settings.currentProfile() != slot)
        stored = settings.selectProfile(slot);
    // The message names the settings file, never the password.
    if (!stored.ok())
        platform::logLine("the sign-in is not remembered: " + stored.error());
}

} // namespace

LoginDialog::LoginDialog(const platform::DialogEnvironment& environment, AccountServices services)
    : SkinnedDialog(environment, language_dialog::kLogin, platform::PaletteSource::Language),
      m_services(std::move(services)), m_sink(environment.loop, environment.messageBox, environment.strings),
      m_request(m_services.portal) {
    // Without a current profile m_stored stays default, so there is no remembered sign-in to fall
    // back on.
    m_slot = m_services.settings.currentProfile();
    if (m_slot >= 0)
        m_stored = m_services.settings.readProfileRecord(m_slot).value_or(ProfileRecord{});
}

LoginDialog::~LoginDialog() {
    // The request stops reporting to the sink before the sink is destroyed with the dialog.
    m_request.SetSink(nullptr);
}

void LoginDialog::onInit() {
    using namespace login_control;
    // The sink gets its window before the request can report to it.
    m_sink.setWindow(windowId());
    m_request.SetSink(&m_sink);
    dialog().setLimit(kUserId, kCredentialLength);
    dialog().setLimit(kPassword, kCredentialLength);
    dialog().setChecked(kRemember, m_stored.remember);
    dialog().setTopmost(true);
}

void LoginDialog::onCommand(int commandId) {
    if (commandId == login_control::kSignIn)
        login();
    else if (commandId == login_control::kRegister && !m_request.Busy())
        end(login_control::kRegister);
}

void LoginDialog::onPosted(platform::Message& message) {
    if (message.id == kPortalReplyMessage)
        loginReply();
}

void LoginDialog::setBusy(bool busy) {
    dialog().setEnabled(login_control::kSignIn, !busy);
    dialog().setEnabled(login_control::kRegister, !busy);
}

void LoginDialog::login() {
    using namespace login_control;
    if (!dialog().enabled(kSignIn) || m_request.Busy())
        return;
    const std::string userId = trimmedText(kUserId);
    if (!IsPortalText(userId))
        return showError(language_string::kUserIdUnusable, language_string::kUsableCharacters);
    const std::string password = trimmedText(kPassword);
    if (!IsPortalText(password))
        return showError(language_string::kPasswordUnusable, language_string::kUsableCharacters);
    m_remember = dialog().checked(kRemember);

    std::string sentUser = userId;
    std::string sentPassword = password;
    // If either field is empty, both values come from the stored record. That record must hold an
    // id and a password, and the box must be ticked.
    if (userId.empty() || password.empty()) {
        if (!m_remember || m_stored.userId.empty() || m_stored.password.empty()) {
            message(strings().string(language_string::kLoginMissing),
                    strings().string(language_string::kPortalErrorCaption));
            return;
        }
        // The remembered sign-in; what the portal returns is compared with the profile's token.
        sentUser = m_stored.userId;
        sentPassword = m_stored.password;
        m_comparePassword = m_stored.identityToken;
    } else {
        m_comparePassword = password;
    }
    m_sentPassword = sentPassword;
    setBusy(true);
    m_request.Start(m_services.servletPath, "GET", "e=log&f=l&uid=" + sentUser + "&wpassw=" + sentPassword,
                    kPortalReplyMessage, false);
}

void LoginDialog::loginReply() {
    setBusy(false);
    // A failed request leaves the dialog open with its buttons enabled again.
    if (m_request.Failed())
        return;
    AccountState state = AccountState::fromLoginReply(m_request.Body(), m_request.SecondSection(),
                                                      m_sentPassword, m_comparePassword);
    state.remember = m_remember;
    if (m_remember)
        rememberSignIn(m_services.settings, m_stored, state);
    m_services.account.set(std::move(state));
    end(kOk);
}

} // namespace tolva
