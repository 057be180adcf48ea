#include "app/LinkDialog.h"

#include "ids/ControlIds.h"
#include "ids/LanguageResources.h"
#include "ids/Messages.h"
#include "portal/CurrentAccount.h"
#include "portal/FavouritesListing.h"
#include "portal/FavouritesRequests.h"

#include <charconv>

namespace tolva {

LinkDialog::LinkDialog(const platform::DialogEnvironment& environment, Services services, NewLink link)
    : SkinnedDialog(environment, language_dialog::kLink, platform::PaletteSource::Language),
      m_services(std::move(services)), m_new(link),
      m_sink(environment.loop, environment.messageBox, environment.strings), m_request(m_services.portal) {}

LinkDialog::LinkDialog(const platform::DialogEnvironment& environment, Services services, ExistingLink link)
    : SkinnedDialog(environment, language_dialog::kLink, platform::PaletteSource::Language),
      m_services(std::move(services)), m_editing(true), m_id(link.id), m_name(std::move(link.name)),
      m_address(std::move(link.address)),
      m_sink(environment.loop, environment.messageBox, environment.strings), m_request(m_services.portal) {}

LinkDialog::~LinkDialog() {
    m_request.SetSink(nullptr);
}

void LinkDialog::onInit() {
    m_sink.setWindow(windowId());
    m_request.SetSink(&m_sink);
    dialog().setLimit(link_control::kName, link_control::kNameLength);
    dialog().setLimit(link_control::kAddress, link_control::kAddressLength);
    if (m_editing) {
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
    if (!dialog().enabled(link_control::kConfirm) || m_request.Busy())
        return;
    const std::string caption = strings().string(language_string::kPortalErrorCaption);
    std::string name = dialog().text(link_control::kName);
    std::string address = dialog().text(link_control::kAddress);
    if (name.empty()) {
        message(strings().string(language_string::kLinkNameMissing), caption);
        return;
    }
    if (address.empty()) {
        message(strings().string(language_string::kLinkAddressMissing), caption);
        return;
    }
    const std::string uid = m_services.account.get().userId;
    std::string form = m_editing
                           ? favourites_request::editLink(uid, name, address, m_id)
                           : favourites_request::newLink(uid, name, address, m_new.category, m_new.send);
    m_name = std::move(name);
    m_address = std::move(address);
    dialog().setEnabled(link_control::kConfirm, false);
    m_request.Start(m_services.servletPath, "GET", std::move(form), kPortalReplyMessage, false);
}

void LinkDialog::onPosted(platform::Message& message) {
    if (message.id != kPortalReplyMessage)
        return;
    dialog().setEnabled(link_control::kConfirm, true);
    if (m_request.Failed())
        return;
    if (!m_editing) {
        // The new link's id leads the reply.
        std::vector<std::string_view> lines = listingLines(m_request.Body());
        int id = -1;
        if (!lines.empty())
            std::from_chars(lines[0].data(), lines[0].data() + lines[0].size(), id);
        m_id = id;
    }
    this->message(strings().string(m_editing ? language_string::kLinkChanged : language_string::kLinkAdded),
                  strings().string(language_string::kNoticeCaption));
    end(kOk);
}

} // namespace tolva
