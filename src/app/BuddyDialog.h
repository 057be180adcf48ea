#pragma once

#include "platform/SkinnedDialog.h"
#include "portal/PortalRequest.h"
#include "portal/ReplySink.h"

#include <functional>
#include <string>

namespace tolva {

class CurrentAccount;
class PortalClient;

// Adds one of the user's buddies, or changes a buddy's description, on the portal.
// run(): 1 when the portal took it (buddyId() and description() say what), 2 cancelled.
class BuddyDialog : public platform::SkinnedDialog {
public:
    struct Services {
        PortalClient& portal;
        const CurrentAccount& account;
        std::string servletPath;
        // Whether the user already has this buddy (add mode only).
        std::function<bool(const std::string&)> isBuddy;
    };
    enum class Mode { Add, Edit };

    BuddyDialog(const platform::DialogEnvironment& environment, Services services, Mode mode,
                std::string buddyId = {}, std::string description = {});
    ~BuddyDialog() override;

    const std::string& buddyId() const { return m_buddyId; }
    const std::string& description() const { return m_description; }
    // The dialog's check box as it was when confirmed.
    bool share() const { return m_share; }

protected:
    void onInit() override;
    void onCommand(int commandId) override;
    void onOk() override { confirm(); }
    void onPosted(platform::Message& message) override;

private:
    void confirm();

    Services m_services;
    Mode m_mode;
    std::string m_buddyId;
    std::string m_description;
    bool m_share = false;
    ReplySink m_sink;
    PortalRequest m_request;
};

} // namespace tolva
