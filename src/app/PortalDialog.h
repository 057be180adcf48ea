#pragma once

#include "platform/SkinnedDialog.h"
#include "portal/PortalRequest.h"
#include "portal/ReplySink.h"

#include <string>

namespace tolva {

class CurrentAccount;
class PortalClient;

// What a dialog needs to act on the signed-in user's portal data.
struct PortalAccess {
    PortalClient& portal;
    const CurrentAccount& account;
    std::string servletPath;
};

// A skinned dialog that sends the signed-in user's requests to the portal's servlet, one at a
// time, without the progress notice. The portal's errors are shown by the dialog's own sink
// before onReply runs; replies that arrive after the dialog has closed are dropped.
class PortalDialog : public platform::SkinnedDialog {
public:
    PortalDialog(const platform::DialogEnvironment& environment, int templateId, PortalAccess access);
    ~PortalDialog() override;

protected:
    // The reply to the last send() arrived; `failed` when the portal or the network refused it.
    virtual void onReply(bool failed) = 0;

    // Starts a request; false while the last one's reply has not been handled yet.
    bool send(std::string form);
    bool busy() const { return m_awaiting; }
    // The reply's body and its second section (the listing) while onReply runs.
    std::string_view replyBody() const { return m_request.Body(); }
    std::string_view replyListing() const { return m_request.SecondSection(); }
    const PortalAccess& access() const { return m_access; }
    std::string userId() const;

    void onPosted(platform::Message& message) override;

private:
    PortalAccess m_access;
    ReplySink m_sink;
    PortalRequest m_request;
    bool m_awaiting = false; // a request was sent and its reply not handled yet
};

} // namespace tolva
