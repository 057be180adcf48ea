#pragma once

#include "app/PortalDialog.h"

#include <string>

namespace tolva {

// A new link in one of the user's categories (or sent on), or a link's name and address
// changed, on the portal. run(): 1 when the portal took it, 2 cancelled.
class LinkDialog : public PortalDialog {
public:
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

    LinkDialog(const platform::DialogEnvironment& environment, PortalAccess access, NewLink link);
    LinkDialog(const platform::DialogEnvironment& environment, PortalAccess access, ExistingLink link);

    // After run() returned 1: the link as the portal holds it (a new link's id from its reply).
    int id() const { return m_id; }
    const std::string& name() const { return m_name; }
    const std::string& address() const { return m_address; }

protected:
    void onInit() override;
    void onCommand(int commandId) override;
    void onOk() override { confirm(); }
    void onReply(bool failed) override;

private:
    void confirm();

    bool m_editing = false;
    NewLink m_new;
    int m_id = -1;
    std::string m_name;
    std::string m_address;
    // What was sent, until the portal took it.
    std::string m_typedName;
    std::string m_typedAddress;
};

} // namespace tolva
