#pragma once

#include "platform/SkinnedDialog.h"
#include "portal/PortalRequest.h"
#include "portal/ReplySink.h"

#include <string>

namespace tolva {

class CurrentAccount;
class PortalClient;

// A new link in one of the user's categories (or sent on), or a link's name and address
// changed, on the portal. run(): 1 when the portal took it, 2 cancelled.
class LinkDialog : public platform::SkinnedDialog {
public:
    struct Services {
        PortalClient& portal;
        const CurrentAccount& account;
        std::string servletPath;
    };
    // A new link: its category (-1: none) and whether it is sent on ("send=s").
    struct NewLink {
        int category = -1;
        bool send = false;
    };
    // A link being changed.
    struct ExistingLink {
        int id = 0;
        std::string name;
        std::string address;
    };

    LinkDialog(const platform::DialogEnvironment& environment, Services services, NewLink link);
    LinkDialog(const platform::DialogEnvironment& environment, Services services, ExistingLink link);
    ~LinkDialog() override;

    // After run() returned 1: the link as the portal holds it (a new link's id from its reply).
    int id() const { return m_id; }
    const std::string& name() const { return m_name; }
    const std::string& address() const { return m_address; }

protected:
    void onInit() override;
    void onCommand(int commandId) override;
    void onOk() override { confirm(); }
    void onPosted(platform::Message& message) override;

private:
    void confirm();

    Services m_services;
    bool m_editing = false;
    NewLink m_new;
    int m_id = -1;
    std::string m_name;
    std::string m_address;
    ReplySink m_sink;
    PortalRequest m_request;
};

} // namespace tolva
