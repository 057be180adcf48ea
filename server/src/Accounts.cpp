#include "Accounts.h"

#include "Database.h"
#include "Favourites.h"
#include "FormData.h"
#include "Reply.h"
#include "Sessions.h"
#include "SignInLimits.h"
#include "Text.h"

#include <ctime>

namespace tolva::server {

namespace {

constexpr std::size_t kMaxUid = 32;
constexpr std::size_t kMaxPassword = 32;
constexpr std::size_t kMaxEmail = 100;
constexpr std::size_t kTokenLength = 14;

constexpr const char* kSelectUser =
    "SELECT uid, salt, hash, rpassw, email, token, community, phone, notices, "
    "iterations FROM users WHERE uid = ?1";
constexpr const char* kSelectUserByToken = "SELECT uid, salt, hash, rpassw, email, token, community, phone, "
                                           "notices, iterations FROM users WHERE token = ?1";

UserRecord readUser(const Statement& row) {
    UserRecord user;
    user.uid = row.text(0);
    user.password.salt = row.blob(1);
    user.password.hash = row.blob(2);
    user.rpassw = row.text(3);
    user.email = row.text(4);
    user.token = row.text(5);
    user.community = row.text(6);
    user.phone = row.text(7);
    user.notices = row.integer(8);
    user.password.iterations = row.integer(9);
    return user;
}

// The token's first character is a letter: the program takes a token that
// has a lower-case letter among its first 14 characters to be 14 long.
std::string newToken() {
    return randomText(1, "abcdefghijklmnopqrstuvwxyz") +
           randomText(kTokenLength - 1, "abcdefghijklmnopqrstuvwxyz0123456789");
}

// The account's four lines: user id, password (as given, or empty), reminder
// answer (never: only its hash is kept) and e-mail address.
std::string accountLines(const UserRecord& user, std::string_view password) {
    std::string lines = oneLine(user.uid) + "\n";
    lines += oneLine(password);
    lines += "\n\n";
    lines += oneLine(user.email) + "\n";
    return lines;
}

// Hashes a right password anew when its hash has fewer rounds than the
// server's, and the reminder answer when the store still holds it in the clear.
void upgradeHashes(Connection& db, const UserRecord& user, std::string_view password,
                   std::int64_t iterations) {
    if (user.password.iterations >= iterations && user.rpassw.empty())
        return;
    PasswordHash hash =
        user.password.iterations >= iterations ? user.password : hashPassword(password, iterations);
    Statement update = db.prepare("UPDATE users SET salt = ?2, hash = ?3, iterations = ?4, rpassw = '',"
                                  " rpassw_hash = CASE WHEN rpassw = '' THEN rpassw_hash ELSE ?5 END"
                                  " WHERE uid = ?1");
    update.bind(1, user.uid)
        .bindBlob(2, hash.salt)
        .bindBlob(3, hash.hash)
        .bind(4, hash.iterations)
        .bindBlob(5, sealedSecret(user.rpassw, iterations));
    // The sign-in holds even when the store keeps the old hash a while longer.
    update.run();
}

// Checks the account fields of a registration or update; empty when fine.
std::string checkAccountFields(const FormData& form, bool checkUid) {
    const std::string& uid = form.value("uid");
    const std::string& password = form.value("wpassw");
    const std::string& rpassw = form.value("rpassw");
    const std::string& email = form.value("email");
    if (checkUid && (uid.empty() || uid.size() > kMaxUid || !isPortalText(uid)))
        return "The user id must be 1 to 32 letters, digits or _ . @ -";
    if (password.empty() || password.size() > kMaxPassword || !isPortalText(password))
        return "The password must be 1 to 32 letters, digits or _ . @ -";
    if (rpassw.size() > kMaxPassword || !isPortalText(rpassw))
        return "The rpassw value must be up to 32 letters, digits or _ . @ -";
    if (email.size() > kMaxEmail || email.find_first_of("\r\n") != std::string::npos)
        return "The e-mail address is too long";
    return {};
}

// A sign-in ends the session the browser held and starts a new one, so that a
// session somebody planted in the browser before never becomes a signed-in one.
OperationReply signedIn(Connection& db, const OperationRequest& request, const UserRecord& user,
                        std::string_view passwordLine, std::string listing, bool proven = false) {
    endSession(db, request.cookieHeader);
    std::string session = startSession(db, user.uid, proven);
    if (session.empty())
        return {errorReply(kServerError), {}};
    return {sectionsReply(accountLines(user, passwordLine), listing), {identityCookie(user), session}};
}

} // namespace

std::optional<UserRecord> findUser(Connection& db, std::string_view uid) {
    Statement row = db.prepare(kSelectUser);
    row.bind(1, uid);
    if (!row.next())
        return std::nullopt;
    return readUser(row);
}

std::optional<UserRecord> findUserByToken(Connection& db, std::string_view token) {
    Statement row = db.prepare(kSelectUserByToken);
    row.bind(1, token);
    if (!row.next())
        return std::nullopt;
    return readUser(row);
}

SignInCheck checkSignIn(Connection& db, std::int64_t iterations, std::string_view uid,
                        std::string_view password, std::string_view address) {
    // The count is kept for the id as typed, up to the longest id there can be.
    std::string_view counted = utf8Prefix(uid, kMaxUid + 1);
    if (!signInAllowed(db, counted, address))
        return {std::nullopt, kTooManyFailures};
    auto user = !uid.empty() && uid.size() <= kMaxUid && password.size() <= kMaxPassword ? findUser(db, uid)
                                                                                         : std::nullopt;
    if (!user) {
        // An unknown id takes as long as a wrong password: the reply's time
        // does not tell which ids exist.
        hashPassword(password, iterations);
    }
    if (!user || !passwordMatches(user->password, password)) {
        recordFailedSignIn(db, counted, address);
        return {std::nullopt, kInvalidId};
    }
    upgradeHashes(db, *user, password, iterations);
    return {user, {}};
}

bool userExists(Connection& db, std::string_view uid) {
    if (uid.empty() || uid.size() > kMaxUid)
        return false;
    Statement row = db.prepare("SELECT 1 FROM users WHERE uid = ?1");
    row.bind(1, uid);
    return row.next();
}

std::vector<std::string> newestMembers(Connection& db, int limit) {
    std::vector<std::string> members;
    Statement rows = db.prepare("SELECT uid FROM users ORDER BY created DESC LIMIT ?1");
    rows.bind(1, static_cast<std::int64_t>(limit));
    while (rows.next())
        members.push_back(rows.text(0));
    return members;
}

std::string identityCookie(const UserRecord& user) {
    return std::string(kIdentityCookie) + "=" + user.token + user.uid + "; Path=/; Max-Age=31536000";
}

OperationReply login(PortalContext& portal, const OperationRequest& request) {
    Connection& db = portal.database.connection();
    const std::string& password = request.form.value("wpassw");
    SignInCheck check = checkSignIn(db, portal.passwordIterations, request.form.value("uid"), password,
                                    request.remoteAddress);
    if (!check.user)
        return {errorReply(check.refusal), {}};
    return signedIn(db, request, *check.user, password, ownTopLevelListing(db, check.user->uid));
}

OperationReply registerAccount(PortalContext& portal, const OperationRequest& request) {
    const FormData& form = request.form;
    if (std::string problem = checkAccountFields(form, true); !problem.empty())
        return {errorReply(problem), {}};
    Connection& db = portal.database.connection();
    if (userExists(db, form.value("uid")))
        return {errorReply("The user id is already taken"), {}};
    PasswordHash hash = hashPassword(form.value("wpassw"), portal.passwordIterations);
    std::string rpassw = sealedSecret(form.value("rpassw"), portal.passwordIterations);
    for (int attempt = 0; attempt < 3; ++attempt) {
        Statement insert = db.prepare(
            "INSERT INTO users (uid, salt, hash, iterations, rpassw_hash, email, token, community, created) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?1, ?8)");
        insert.bind(1, form.value("uid"))
            .bindBlob(2, hash.salt)
            .bindBlob(3, hash.hash)
            .bind(4, hash.iterations)
            .bindBlob(5, rpassw)
            .bind(6, form.value("email"))
            .bind(7, newToken())
            .bind(8, static_cast<std::int64_t>(std::time(nullptr)));
        if (insert.run()) {
            auto user = findUser(db, form.value("uid"));
            if (!user)
                break;
            return signedIn(db, request, *user, {}, {});
        }
        // A unique clash: the same id registered a moment ago, or (rarely) the token.
        if (userExists(db, form.value("uid")))
            return {errorReply("The user id is already taken"), {}};
    }
    return {errorReply(kServerError), {}};
}

OperationReply signInForUpdate(PortalContext& portal, const OperationRequest& request) {
    Connection& db = portal.database.connection();
    SignInCheck check = checkSignIn(db, portal.passwordIterations, request.form.value("uid"),
                                    request.form.value("wpassw"), request.remoteAddress);
    if (!check.user)
        return {errorReply(check.refusal), {}};
    return signedIn(db, request, *check.user, {}, {}, true);
}

OperationReply updateAccount(PortalContext& portal, const OperationRequest& request) {
    const FormData& form = request.form;
    Connection& db = portal.database.connection();
    auto user = findUser(db, form.value("uid"));
    if (!user)
        return {errorReply(kInvalidId), {}};
    if (std::string problem = checkAccountFields(form, false); !problem.empty())
        return {errorReply(problem), {}};
    // The request names the new password only: it must follow a sign-in made
    // for it, or leave the password as it is.
    bool allowed =
        consumeProof(db, request.cookieHeader) || passwordMatches(user->password, form.value("wpassw"));
    if (!allowed)
        return {errorReply(kInvalidId), {}};
    PasswordHash hash = hashPassword(form.value("wpassw"), portal.passwordIterations);
    // The program cannot show the stored reminder answer (only its hash is
    // kept), so an empty one leaves it as it is rather than erasing it.
    const std::string& rpassw = form.value("rpassw");
    Statement update = db.prepare("UPDATE users SET salt = ?2, hash = ?3, iterations = ?4, email = ?5,"
                                  " rpassw_hash = CASE WHEN ?6 = 1 THEN ?7 ELSE rpassw_hash END,"
                                  " rpassw = CASE WHEN ?6 = 1 THEN '' ELSE rpassw END WHERE uid = ?1");
    update.bind(1, user->uid)
        .bindBlob(2, hash.salt)
        .bindBlob(3, hash.hash)
        .bind(4, hash.iterations)
        .bind(5, form.value("email"))
        .bind(6, static_cast<std::int64_t>(!rpassw.empty()))
        .bindBlob(7, sealedSecret(rpassw, portal.passwordIterations));
    if (!update.run())
        return {errorReply(kServerError), {}};
    return {okReply(""), {}};
}

} // namespace tolva::server
