#include "app/PortalDialog.h"

#include "ids/Messages.h"
#include "portal/CurrentAccount.h"

namespace tolva {

PortalDialog::PortalDialog(const platform::DialogEnvironment& environment, int templateId,
                           PortalAccess access)
    : SkinnedDialog(environment, templateId, platform::PaletteSource::Language), m_access(std::move(access)),
      m_sink(environment.loop, environment.messageBox, environment.strings), m_request(m_access.portal) {}

PortalDialog::~PortalDialog() {
    m_request.SetSink(nullptr);
}

std::string PortalDialog::userId() const {
    return m_access.account.get().userId;
}

bool PortalDialog::send(std::string form) {
    if (m_awaiting)
        return false;
    // The request stops being busy before its reply is posted, so a command given right
    // after a reply goes out.
    if (m_request.Busy())
        return false;
    // The dialog's window exists only while it runs: the sink learns it at each request.
    m_sink.setWindow(windowId());
    m_request.SetSink(&m_sink);
    m_request.Start(m_access.servletPath, "GET", std::move(form), kPortalReplyMessage, false);
    m_awaiting = true;
    return true;
}

void PortalDialog::onPosted(platform::Message& message) {
    if (message.id != kPortalReplyMessage || !m_awaiting)
        return;
    m_awaiting = false;
    onReply(m_request.Failed());
}

} // namespace tolva
