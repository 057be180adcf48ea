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
    // The reminder answer in the clear, as stores made before its hash kept
    // it; a sign-in replaces it with its hash.
    std::string rpassw;
    std::string email;
    std::string token; // the identity token of the portal cookie
    std::string community;
    std::string phone;
    std::int64_t notices = 0;
};

std::optional<UserRecord> findUser(Connection& db, std::string_view uid);
std::optional<UserRecord> findUserByToken(Connection& db, std::string_view token);
// A password check: the account when the password is right, else the text of
// the refusal (kInvalidId, or kTooManyFailures while the user id or the
// address has failed too often). A right password hashed with fewer rounds
// than `iterations` (or the reminder answer kept in the clear) is hashed anew.
struct SignInCheck {
    std::optional<UserRecord> user;
    std::string_view refusal;
};
SignInCheck checkSignIn(Connection& db, std::int64_t iterations, std::string_view uid,
                        std::string_view password, std::string_view address);
bool userExists(Connection& db, std::string_view uid);
// The ids of the accounts made last, newest first.
std::vector<std::string> newestMembers(Connection& db, int limit);

// The portal identity cookie: "tqvid=" + 14-character token + user id.
std::string identityCookie(const UserRecord& user);

// e=log&f=l and e=log&f=r: sign in; the first section holds the account's
// four lines, the second the top level of the user's favourites. The program
// keeps the second line as the password of its later requests, so it is the
// password it sent; the third (the reminder answer) is empty, as the store
// keeps only its hash. Replies to a registration and to the sign-in before an
// account change leave the password out: the program does not read it there.
OperationReply login(PortalContext& portal, const OperationRequest& request);
// e=reg&f=r: a new account.
OperationReply registerAccount(PortalContext& portal, const OperationRequest& request);
// e=reg&f=l: sign in before changing the account.
OperationReply signInForUpdate(PortalContext& portal, const OperationRequest& request);
// e=reg&f=u: new password, rpassw value and e-mail address.
OperationReply updateAccount(PortalContext& portal, const OperationRequest& request);

} // namespace tolva::server
