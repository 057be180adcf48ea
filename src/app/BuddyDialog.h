#pragma once

#include "app/PortalDialog.h"

#include <functional>
#include <string>

namespace tolva {

// Adds one of the user's buddies, or changes a buddy's description, on the portal.
// run(): 1 when the portal took it (buddyId() and description() say what), 2 cancelled.
class BuddyDialog : public PortalDialog {
public:
    enum class Mode { Add, Edit };
    // Whether the user already has this buddy (asked in add mode only).
    using BuddyTest = std::function<bool(const std::string&)>;

    // Edit mode shows `buddyId` and `description`; add mode starts with them (mostly empty).
    BuddyDialog(const platform::DialogEnvironment& environment, PortalAccess access, Mode mode,
                BuddyTest isBuddy = {}, std::string buddyId = {}, std::string description = {});

    const std::string& buddyId() const { return m_buddyId; }
    const std::string& description() const { return m_description; }
    // The dialog's check box as it was when confirmed.
    bool share() const { return m_share; }

protected:
    void onInit() override;
    void onCommand(int commandId) override;
    void onOk() override { confirm(); }
    void onReply(bool failed) override;

private:
    void confirm();

    Mode m_mode;
    BuddyTest m_isBuddy;
    std::string m_buddyId;
    std::string m_description;
    bool m_share = false;
};

} // namespace tolva
