#pragma once

#include "platform/Result.h"
#include "workers/ImapCommand.h"
#include "workers/ImapReply.h"
#include "workers/MailConnection.h"

#include <chrono>
#include <string>

namespace tolva {

// The IMAP conversation over one connection: each command goes out and its reply is read until
// the command's tagged completion arrives, across as many receives as that takes, or until the
// reply time-out has passed since the command was sent.
class ImapSession {
public:
    ImapSession(MailConnection& connection, std::chrono::milliseconds replyTimeout)
        : m_connection(connection), m_replyTimeout(replyTimeout) {}

    // The server's first line.
    Result<ImapReply> greeting();
    // Sends the command (its literals once the server asks for them) and reads its reply. A reply
    // that completes with NO or BAD is a reply too; errors are failures to send or receive one.
    Result<ImapReply> exchange(const ImapCommand& command);
    // Asks the server to start TLS and negotiates it (see MailConnection::startTls).
    Status startTls(const std::string& host, const std::string& extraTrustFile);

private:
    using Deadline = MailConnection::Deadline;
    Result<ImapReplyReader::State> readOn(ImapReplyReader& reader, Deadline deadline);
    Deadline deadline() const { return std::chrono::steady_clock::now() + m_replyTimeout; }

    MailConnection& m_connection;
    std::chrono::milliseconds m_replyTimeout;
    std::string m_leftover; // bytes the server sent after the last reply's completion
};

} // namespace tolva
