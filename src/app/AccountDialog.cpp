/*
 * Runs the account dialog's two modes over one portal request. submit() checks the fields, keeps
 * what it sends in the m_ members, disables the submit button and starts a GET to the servlet
 * path. The answer comes back as kPortalReplyMessage through the sink, and onPosted() hands it to
 * reply(), which acts on m_kind. In existing-account mode a good sign-in reply turns on
 * m_updatePhase, so the next submit() sends an update instead of a sign-in.
 */
#include "app/AccountDialog.h"

#include "ids/ControlIds.h"
#include "ids/LanguageResources.h"
#include "ids/Messages.h"
#include "portal/CurrentAccount.h"
#include "portal/IsPortalText.h"

namespace tolva {
namespace {

// The texts of the submit button in existing-account mode: before and after signing in.
constexpr const char* kSignInLabel = "Login";
constexpr const char* kUpdateLabel = "Update";

} // namespace

// m_request is built from m_services.portal, which is declared, and so constructed, before it.
AccountDialog::AccountDialog(const platform::DialogEnvironment& environment, AccountServices services,
                             bool existingAccount)
    : SkinnedDialog(environment, language_dialog::kAccount, platform::PaletteSource::Language),
      m_services(std::move(services)), m_existing(existingAccount),
      m_sink(environment.loop, environment.messageBox, environment.strings), m_request(m_services.portal) {}

AccountDialog::~AccountDialog() {
    // Detaches the sink from the request before either member is destroyed.
    m_request.SetSink(nullptr);
}

void AccountDialog::onInit() {
    using namespace account_control;
    // The sink needs the window id, which exists only once the dialog does, so it is attached here
    // rather than in the constructor.
    m_sink.setWindow(windowId());
    m_request.SetSink(&m_sink);
    for (int edit : {kUserId, kPassword, kRepeatedPassword, kHint})
        dialog().setLimit(edit, kCredentialLength);
    dialog().setLimit(kEmail, kEmailLength);
    // In existing-account mode only user id and password can be typed until the sign-in succeeds;
    // reply() opens the rest.
    if (m_existing) {
        for (int edit : {kRepeatedPassword, kHint, kEmail})
            dialog().setEnabled(edit, false);
        dialog().setText(kSubmit, kSignInLabel);
    }
}

void AccountDialog::onCommand(int commandId) {
    if (commandId == account_control::kSubmit)
        submit();
    else if (commandId == account_control::kHelp)
        message(strings().string(language_string::kAccountHelp), "Help");
}

void AccountDialog::onHelp(int controlId) {
    // Ids at or below the offset have no help text; a higher id shows the string that many places
    // past the offset, e.g. offset + 5 shows string 5.
    if (controlId <= language_string::kControlHelpOffset)
        return;
    message(strings().string(controlId - language_string::kControlHelpOffset), "Error");
}

void AccountDialog::onPosted(platform::Message& message) {
    if (message.id == kPortalReplyMessage)
        reply();
}

void AccountDialog::submit() {
    using namespace account_control;
    // A second press right after the sign-in's reply waits for its request to end.
    if (!dialog().enabled(kSubmit) || m_request.Busy())
        return;
    const std::string userId = trimmedText(kUserId);
    if (userId.empty())
        return showError(language_string::kUserIdMissing);
    if (!IsPortalText(userId))
        return showError(language_string::kUserIdUnusable, language_string::kUsableCharacters);
    const std::string password = trimmedText(kPassword);
    if (password.empty())
        return showError(language_string::kPasswordMissing);
    if (!IsPortalText(password))
        return showError(language_string::kPasswordUnusable, language_string::kUsableCharacters);
    // True for registration and for the second press in existing-account mode; the first press, a
    // sign-in, skips the repeated-password and e-mail text checks.
    const bool sendsEverything = !m_existing || m_updatePhase;
    if (sendsEverything && trimmedText(kRepeatedPassword) != password)
        return showError(language_string::kPasswordsDiffer);
    const std::string hint = trimmedText(kHint);
    if (!IsPortalText(hint))
        return showError(language_string::kHintUnusable, language_string::kUsableCharacters);
    const std::string email = dialog().text(kEmail);
    // emailRequired() is false during the sign-in press of existing-account mode, because
    // AccountDialogRunner::showAccount() clears it; reply() sets it again, so the update press
    // needs an address with "@".
    if (m_services.account.emailRequired() && (email.empty() || email.find('@') == std::string::npos))
        return showError(language_string::kEmailInvalid);
    // Form data is never escaped: a value that could end its field ("&", "=") or the request
    // line is refused rather than sent.
    if (sendsEverything && !IsPortalText(email))
        return showError(language_string::kEmailInvalid);

    // Kept for reply(), which fills the account state from what was sent rather than from the
    // fields.
    m_userId = userId;
    m_password = password;
    m_hint = hint;
    m_email = email;
    // Example: a sign-in as "ann" with password "pw" sends "e=reg&f=l&uid=ann&wpassw=pw".
    std::string request = "e=reg&f=";
    if (!m_existing) {
        request += "r&uid=" + userId + "&wpassw=" + password + "&rpassw=" + hint + "&email=" + email;
        m_kind = Kind::Register;
    } else if (!m_updatePhase) {
        request += "l&uid=" + userId + "&wpassw=" + password;
        m_kind = Kind::SignIn;
    } else {
        request += "u&uid=" + userId + "&wpassw=" + password + "&rpassw=" + hint + "&email=" + email;
        m_kind = Kind::Update;
    }
    // Stays disabled until reply() runs, so a second request cannot start while one is under way.
    dialog().setEnabled(kSubmit, false);
    m_request.Start(m_services.servletPath, "GET", std::move(request), kPortalReplyMessage, false);
}

void AccountDialog::reply() {
    using namespace account_control;
    // Set back on every reply, failed or not.
    m_services.account.setEmailRequired(true);
    dialog().setEnabled(kSubmit, true);
    // A failed request leaves the dialog open as it was, with submit enabled again for another
    // try.
    if (m_request.Failed())
        return;
    switch (m_kind) {
    case Kind::Register: {
        AccountState state = m_services.account.get();
        // Registering a different user replaces the state, signed in with its data cleared; the
        // same user keeps its data and only the credentials change.
        if (state.userId != m_userId) {
            state.userId = m_userId;
            state.signedIn = true;
            state.data.clear();
        }
        state.password = m_password;
        state.hint = m_hint;
        state.email = m_email;
        state.passwordDiffers = false;
        m_services.account.set(std::move(state));
        message(strings().string(language_string::kRegistered),
                strings().string(language_string::kNoticeCaption));
        end(kOk);
        break;
    }
    case Kind::SignIn: {
        // From here each submit() sends an update; the user id is locked so the update goes to the
        // account just signed in.
        m_updatePhase = true;
        dialog().setText(kSubmit, kUpdateLabel);
        dialog().setEnabled(kUserId, false);
        dialog().setEnabled(kRepeatedPassword, true);
        // Filled with the password that signed in, so the update passes the match check unless the
        // user changes either field.
        dialog().setText(kRepeatedPassword, m_password);
        // A fresh state only parses the reply body for its hint and e-mail lines; the current
        // account is left unchanged.
        AccountState lines;
        lines.takeLoginLines(m_request.Body());
        dialog().setText(kHint, lines.hint);
        dialog().setEnabled(kHint, true);
        dialog().setText(kEmail, lines.email);
        dialog().setEnabled(kEmail, true);
        dialog().setFocus(kPassword);
        break;
    }
    case Kind::Update:
        message(strings().string(language_string::kAccountUpdated),
                strings().string(language_string::kNoticeCaption));
        end(kOk);
        break;
    case Kind::None:
        break;
    }
}

} // namespace tolva
