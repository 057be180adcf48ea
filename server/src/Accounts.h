#pragma once

#include "PasswordHash.h"
#include "Portal.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolva::server {

class Connection;

struct UserRecord {
    std::string uid; // as registered (look-ups ignore letter case)
    PasswordHash password;
    std::string rpassw;
    std::string email;
    std::string token; // the identity token of the portal cookie
    std::string community;
    std::string phone;
    std::int64_t notices = 0;
};

std::optional<UserRecord> findUser(Connection& db, std::string_view uid);
std::optional<UserRecord> findUserByToken(Connection& db, std::string_view token);
std::optional<UserRecord> authenticate(Connection& db, std::string_view uid, std::string_view password);
bool userExists(Connection& db, std::string_view uid);
// The ids of the accounts made last, newest first.
std::vector<std::string> newestMembers(Connection& db, int limit);

// The portal identity cookie: "tqvid=" + 14-character token + user id.
std::string identityCookie(const UserRecord& user);

// e=log&f=l and e=log&f=r: sign in; the first section holds the account's
// four lines, the second the top level of the user's favourites.
OperationReply login(PortalContext& portal, const OperationRequest& request);
// e=reg&f=r: a new account.
OperationReply registerAccount(PortalContext& portal, const OperationRequest& request);
// e=reg&f=l: sign in before changing the account.
OperationReply signInForUpdate(PortalContext& portal, const OperationRequest& request);
// e=reg&f=u: new password, rpassw value and e-mail address.
OperationReply updateAccount(PortalContext& portal, const OperationRequest& request);

} // namespace tolva::server
