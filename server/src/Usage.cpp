/*
 * Handles two portal operations on the database. One stores a new random identity for a valid
 * distribution code. The other records a reported online period for an identity that is already
 * stored. A failed insert answers kServerError.
 */
#include "Usage.h"

#include "Database.h"
#include "FormData.h"
#include "PasswordHash.h"
#include "Reply.h"
#include "Text.h"

#include <cstdint>
#include <ctime>

namespace tolva::server {

namespace {

constexpr std::size_t kMaxCode = 15;
constexpr std::size_t kMaxTime = 32;

// Gives the body with an empty second member.
OperationReply reply(std::string body) {
    return {std::move(body), {}};
}

} // namespace

OperationReply registerInstallation(PortalContext& portal, const OperationRequest& request) {
    const std::string& code = request.form.value("sos");
    // The code must be 1 to 15 characters from the portal set. An empty code, or one of 16
    // characters, answers kInvalidId.
    if (code.empty() || code.size() > kMaxCode || !isPortalText(code))
        return reply(errorReply(kInvalidId));
    // 16 characters: the program keeps the identity in a field of 18.
    std::string id = "i" + randomText(15, "abcdefghijklmnopqrstuvwxyz0123456789");
    Connection& db = portal.database.connection();
    Statement insert = db.prepare("INSERT INTO installations (id, code, created) VALUES (?1, ?2, ?3)");
    insert.bind(1, id).bind(2, code).bind(3, static_cast<std::int64_t>(std::time(nullptr)));
    if (!insert.run())
        return reply(errorReply(kServerError));
    // The program drops the reply's last character and keeps what follows "OK".
    return reply("OK" + id + "\n");
}

OperationReply reportUsage(PortalContext& portal, const OperationRequest& request) {
    const FormData& form = request.form;
    const std::string& started = form.value("d");
    const std::string& ended = form.value("t");
    // Only the lengths of the two times are checked, and either may be empty. oneLine below turns
    // any line breaks in them into blanks.
    if (started.size() > kMaxTime || ended.size() > kMaxTime)
        return reply(errorReply("The period is malformed"));
    Connection& db = portal.database.connection();
    Statement known = db.prepare("SELECT 1 FROM installations WHERE id = ?1");
    known.bind(1, form.value("id"));
    // An empty id is refused first, and the short-circuit means the lookup is never stepped for
    // it.
    if (form.value("id").empty() || !known.next())
        return reply(errorReply(kInvalidId));
    Statement insert = db.prepare("INSERT INTO usage_periods (installation, started, ended, received)"
                                  " VALUES (?1, ?2, ?3, ?4)");
    insert.bind(1, form.value("id"))
        .bind(2, oneLine(started))
        .bind(3, oneLine(ended))
        .bind(4, static_cast<std::int64_t>(std::time(nullptr)));
    if (!insert.run())
        return reply(errorReply(kServerError));
    return reply(okReply(""));
}

} // namespace tolva::server
