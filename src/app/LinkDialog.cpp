/*
 * Creates or edits a link on the portal. confirm() checks the fields and sends the form. onReply()
 * reads the reply and only then makes the typed name and address the dialog's result, ending with
 * 1.
 */
#include "app/LinkDialog.h"

#include "ids/ControlIds.h"
#include "ids/LanguageResources.h"
#include "portal/FavouritesListing.h"
#include "portal/FavouritesRequests.h"

#include <charconv>

namespace tolva {

LinkDialog::LinkDialog(const platform::DialogEnvironment& environment, PortalAccess access, NewLink link)
    : PortalDialog(environment, language_dialog::kLink, std::move(access)), m_new(link) {}

LinkDialog::LinkDialog(const platform::DialogEnvironment& environment, PortalAccess access, ExistingLink link)
    : PortalDialog(environment, language_dialog::kLink, std::move(access)), m_editing(true), m_id(link.id),
      m_name(std::move(link.name)), m_address(std::move(link.address)) {}

void LinkDialog::onInit() {
    dialog().setLimit(link_control::kName, link_control::kNameLength);
    dialog().setLimit(link_control::kAddress, link_control::kAddressLength);
    if (m_editing) {
        // Editing relabels the confirm button with the save text and shows the link's current name
        // and address.
        dialog().setText(link_control::kConfirm, strings().string(language_string::kSaveButton));
        dialog().setText(link_control::kName, m_name);
        dialog().setText(link_control::kAddress, m_address);
    }
}

void LinkDialog::onCommand(int commandId) {
    if (commandId == link_control::kConfirm)
        confirm();
}

void LinkDialog::confirm() {
    // A press while a request runs, or while the button is disabled, does nothing.
    if (!dialog().enabled(link_control::kConfirm) || busy())
        return;
    const std::string caption = strings().string(language_string::kPortalErrorCaption);
    std::string name = dialog().text(link_control::kName);
    std::string address = dialog().text(link_control::kAddress);
    // The name is checked before the address, so only one notice shows.
    if (name.empty()) {
        message(strings().string(language_string::kLinkNameMissing), caption);
        return;
    }
    if (address.empty()) {
        message(strings().string(language_string::kLinkAddressMissing), caption);
        return;
    }
    const std::string uid = userId();
    std::string form = m_editing
                           ? favourites_request::editLink(uid, name, address, m_id)
                           : favourites_request::newLink(uid, name, address, m_new.category, m_new.send);
    // When send() fails, nothing is disabled or taken over.
    if (!send(std::move(form)))
        return;
    dialog().setEnabled(link_control::kConfirm, false);
    // Taken over only now: a refused edit leaves the link as the portal holds it.
    m_typedName = std::move(name);
    m_typedAddress = std::move(address);
}

void LinkDialog::onReply(bool failed) {
    // The button comes back even on failure, so the user can try again. A failed reply keeps the
    // earlier name and address.
    dialog().setEnabled(link_control::kConfirm, true);
    if (failed)
        return;
    if (!m_editing) {
        // The new link's id leads the reply's listing.
        std::vector<std::string_view> lines = listingLines(replyBody());
        int id = -1;
        // If the first line is not a number, from_chars leaves id at -1; a reply leading with "57"
        // gives id 57.
        if (!lines.empty())
            std::from_chars(lines[0].data(), lines[0].data() + lines[0].size(), id);
        m_id = id;
    }
    m_name = std::move(m_typedName);
    m_address = std::move(m_typedAddress);
    message(strings().string(m_editing ? language_string::kLinkChanged : language_string::kLinkAdded),
            strings().string(language_string::kNoticeCaption));
    end(kOk);
}

} // namespace tolva
