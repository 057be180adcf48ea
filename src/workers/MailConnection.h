#pragma once

#include "platform/ManualResetEvent.h"
#include "platform/Result.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tolva {

// IMAP's port.
constexpr int kImapPort = 143;

// Where the mail server is. The settings give "host", "host:port" or "[IPv6 address]:port".
struct MailServer {
    std::string host;
    int port = kImapPort;

    bool operator==(const MailServer&) const = default;
};
// Nothing for an empty host or a port that is not a number from 1 to 65535.
std::optional<MailServer> parseMailServer(std::string_view text);

// One TCP connection to the mail server, plain at first and encrypted once startTls has
// succeeded. Every wait ends at its deadline, and soon after the stop event is set, so that
// neither a silent server nor the end of the program is ever kept waiting.
class MailConnection {
public:
    using Deadline = std::chrono::steady_clock::time_point;

    explicit MailConnection(const platform::ManualResetEvent& stop);
    ~MailConnection();
    MailConnection(const MailConnection&) = delete;
    MailConnection& operator=(const MailConnection&) = delete;

    Status connect(const MailServer& server, Deadline deadline);
    // Sends all the bytes.
    Status send(std::string_view bytes, Deadline deadline);
    // Some bytes, as many as have arrived; an error once the server has closed the connection.
    Result<std::string> receive(Deadline deadline);
    // Negotiates TLS over the connection and checks the server's certificate against the
    // system's trusted authorities (and, when given, the certificates in extraTrustFile) and the
    // host name it was reached by.
    Status startTls(const std::string& host, const std::string& extraTrustFile, Deadline deadline);
    bool encrypted() const { return m_tls != nullptr; }
    void close();

private:
    struct Tls;

    Status waitFor(short events, Deadline deadline);
    Status sendPlain(std::string_view bytes, Deadline deadline);
    Result<std::string> receivePlain(Deadline deadline);
    // Moves what OpenSSL has to send onto the socket, and what the socket brings to OpenSSL.
    Status flushTls(Deadline deadline);
    Status fillTls(Deadline deadline);
    Status tlsFailure(int result, std::string_view what);

    const platform::ManualResetEvent& m_stop;
    int m_fd = -1;
    std::unique_ptr<Tls> m_tls;
};

} // namespace tolva
