#pragma once

#include <string>

namespace tolva {

class CurrentAccount;
class PortalClient;
class Settings;

// What the sign-in and account dialogs work with: the settings store (the current profile
// remembers a sign-in), the portal client and its servlet path, and the process's account.
struct AccountServices {
    Settings& settings;
    PortalClient& portal;
    CurrentAccount& account;
    std::string servletPath; // "/servlet/my"
};

} // namespace tolva
