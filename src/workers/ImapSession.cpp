#include "workers/ImapSession.h"

#include <utility>

namespace tolva {

Result<ImapReplyReader::State> ImapSession::readOn(ImapReplyReader& reader, Deadline deadline) {
    using State = ImapReplyReader::State;
    State state = reader.feed(std::exchange(m_leftover, {}));
    while (state == State::NeedMore) {
        auto bytes = m_connection.receive(deadline);
        if (!bytes)
            return Error{bytes.error()};
        state = reader.feed(*bytes);
    }
    if (state == State::Failed)
        return Error{reader.error()};
    return state;
}

Result<ImapReply> ImapSession::greeting() {
    ImapReplyReader reader("");
    auto state = readOn(reader, deadline());
    if (!state)
        return Error{state.error()};
    m_leftover = reader.takeLeftover();
    return reader.takeReply();
}

Result<ImapReply> ImapSession::exchange(const ImapCommand& command) {
    using State = ImapReplyReader::State;
    const Deadline until = deadline();
    ImapReplyReader reader(command.tag);
    State state = State::NeedMore;
    for (size_t part = 0; part < command.parts.size(); ++part) {
        if (Status sent = m_connection.send(command.parts[part], until); !sent)
            return Error{sent.error()};
        if (part + 1 == command.parts.size())
            break;
        // A literal waits for the server's "+"; a completion instead means it refused the command.
        auto next = readOn(reader, until);
        if (!next)
            return Error{next.error()};
        state = *next;
        if (state == State::Complete)
            break;
    }
    while (state != State::Complete) {
        // A "+" nobody asked for is ignored: the command is already whole.
        auto next = readOn(reader, until);
        if (!next)
            return Error{next.error()};
        state = *next;
    }
    m_leftover = reader.takeLeftover();
    return reader.takeReply();
}

Status ImapSession::startTls(const std::string& host, const std::string& extraTrustFile) {
    auto reply = exchange(startTlsCommand());
    if (!reply)
        return Error{reply.error()};
    if (!reply->ok())
        return Error{"The mail server would not start TLS: " + reply->completionText};
    // Anything the server sent before encryption began could have been put there by someone on
    // the way; a server that keeps to the protocol sends nothing.
    if (!m_leftover.empty())
        return Error{"The mail server sent more than its answer before TLS began."};
    return m_connection.startTls(host, extraTrustFile, deadline());
}

} // namespace tolva
