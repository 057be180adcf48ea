/*
 * Parses a mail server setting and carries one TCP connection to it, optionally wrapped in TLS.
 * connect() tries each resolved address with a non-blocking socket, and every wait goes through
 * waitFor(), which honours both a deadline and the stop event. send() and receive() move plain
 * bytes directly, or, after startTls(), pass them through OpenSSL's memory buffers, with
 * flushTls() and fillTls() moving ciphertext between those buffers and the socket. startTls()
 * needs a connected socket, and close() drops the TLS state before the socket.
 */
#include "workers/MailConnection.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace tolva {

namespace {

using namespace std::chrono_literals;

// How often a wait looks at the stop event: the longest the end of the program waits for it.
constexpr auto kStopCheckInterval = 100ms;
// The most bytes one receive returns and one flushTls step moves.
constexpr size_t kReceiveChunk = 4096;

std::optional<int> portOf(std::string_view digits) {
    // Allowing at most five digits keeps the int below 100000, so the range check sees the true
    // value; "0", "65536", "+1" and " 1" are all refused.
    if (digits.empty() || digits.size() > 5)
        return std::nullopt;
    int port = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        port = port * 10 + (c - '0');
    }
    if (port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kBlank = " \t\r\n";
    size_t first = text.find_first_not_of(kBlank);
    if (first == std::string_view::npos)
        return {};
    // The length runs from the first to the last non-blank character inclusive: "  a b \n" gives
    // "a b".
    return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

std::string systemError(std::string_view what) {
    // strerror reads errno at the moment of the call, so this must follow the failing call
    // directly; connect() sets errno from SO_ERROR first for that reason.
    return std::string(what) + ": " + std::strerror(errno) + ".";
}

bool isAddressLiteral(const std::string& host) {
    // A buffer sized for IPv6 also holds an IPv4 address, so both parses can share it.
    std::array<unsigned char, sizeof(in6_addr)> address;
    return ::inet_pton(AF_INET, host.c_str(), address.data()) == 1 ||
           ::inet_pton(AF_INET6, host.c_str(), address.data()) == 1;
}

std::string openSslErrors() {
    std::string text;
    // Drains the thread's OpenSSL error queue and joins the entries with "; "; an empty queue
    // gives a fixed phrase so a message never ends in nothing.
    while (unsigned long code = ::ERR_get_error()) {
        std::array<char, 256> line;
        ::ERR_error_string_n(code, line.data(), line.size());
        text += text.empty() ? "" : "; ";
        text += line.data();
    }
    return text.empty() ? "no further detail" : text;
}

} // namespace

// Examples: "[::1]:993" gives host ::1 and port 993; "mail.test:143" gives port 143; "::1" keeps
// the whole text as host and the port MailServer starts with; "[::1]x", "[]", ":143" and
// "mail.test:" give nothing.
std::optional<MailServer> parseMailServer(std::string_view text) {
    text = trimmed(text);
    MailServer server;
    std::string_view portText;
    bool hasPort = false;
    if (text.starts_with('[')) {
        size_t close = text.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        server.host = std::string(text.substr(1, close - 1));
        std::string_view rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (!rest.starts_with(':'))
                return std::nullopt;
            portText = rest.substr(1);
            hasPort = true;
        }
    } else if (size_t colon = text.find(':'); colon != std::string_view::npos && text.rfind(':') == colon) {
        server.host = std::string(text.substr(0, colon));
        portText = text.substr(colon + 1);
        hasPort = true;
    } else {
        // No colon, or several: an IPv6 address without brackets, which can carry no port.
        server.host = std::string(text);
    }
    if (server.host.empty())
        return std::nullopt;
    if (hasPort) {
        auto port = portOf(portText);
        if (!port)
            return std::nullopt;
        server.port = *port;
    }
    return server;
}

// OpenSSL works on two memory buffers here, never on the socket itself: the connection moves the
// bytes, so every wait stays one of its own (deadline and stop event), and a server that has gone
// can never raise SIGPIPE in the program.
struct MailConnection::Tls {
    std::unique_ptr<SSL_CTX, decltype(&::SSL_CTX_free)> context{nullptr, ::SSL_CTX_free};
    std::unique_ptr<SSL, decltype(&::SSL_free)> session{nullptr, ::SSL_free};
    BIO* incoming = nullptr; // owned by the session
    // OpenSSL writes outgoing ciphertext here for flushTls to send.
    BIO* outgoing = nullptr;
};

MailConnection::MailConnection(const platform::ManualResetEvent& stop) : m_stop(stop) {}

MailConnection::~MailConnection() {
    close();
}

// m_fd becomes -1, so a second call, as the destructor and connect make, has no further effect.
void MailConnection::close() {
    m_tls.reset();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

// Addresses are tried in the order getaddrinfo gives them; the first that connects keeps m_fd, and
// otherwise outcome carries the last failure.
Status MailConnection::connect(const MailServer& server, Deadline deadline) {
    close();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(server.port);
    if (int failure = ::getaddrinfo(server.host.c_str(), port.c_str(), &hints, &found); failure != 0)
        return Error{"The mail server " + server.host + " cannot be found: " + ::gai_strerror(failure) + "."};
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, ::freeaddrinfo);

    Status outcome = Error{"The mail server " + server.host + " has no address."};
    for (addrinfo* address = found; address; address = address->ai_next) {
        // A non-blocking socket makes connect return EINPROGRESS, so the wait runs through waitFor
        // with its deadline and stop checks.
        m_fd = ::socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                        address->ai_protocol);
        if (m_fd < 0) {
            outcome = Error{systemError("No socket for the mail server")};
            continue;
        }
        if (::connect(m_fd, address->ai_addr, address->ai_addrlen) == 0)
            return Status::success();
        if (errno == EINPROGRESS) {
            outcome = waitFor(POLLOUT, deadline);
            int failure = 0;
            socklen_t length = sizeof failure;
            // Once the socket is writable, SO_ERROR tells whether the pending connect succeeded; a
            // non-zero value is reported below.
            if (outcome && ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &failure, &length) == 0 && failure == 0)
                return Status::success();
            if (outcome) {
                errno = failure;
                outcome = Error{systemError("The mail server " + server.host + " cannot be reached")};
            }
        } else {
            outcome = Error{systemError("The mail server " + server.host + " cannot be reached")};
        }
        close();
        // A set stop event ends the search early instead of trying further addresses.
        if (m_stop.isSet())
            break;
    }
    return outcome;
}

// Polls in slices of at most 100 ms so the stop event is seen promptly: with 350 ms left it polls
// for 100, 100, 100, then 50 ms; a timeout or EINTR simply loops.
Status MailConnection::waitFor(short events, Deadline deadline) {
    for (;;) {
        if (m_stop.isSet())
            return Error{"The mail check is stopping."};
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return Error{"The mail server did not answer in time."};
        pollfd watched{m_fd, events, 0};
        int ready = ::poll(&watched, 1, static_cast<int>(std::min(left, kStopCheckInterval).count()));
        if (ready > 0)
            return Status::success(); // an error or hang-up is reported by the read or write that follows
        if (ready < 0 && errno != EINTR)
            return Error{systemError("Waiting for the mail server failed")};
    }
}

Status MailConnection::sendPlain(std::string_view bytes, Deadline deadline) {
    // A partial send shortens the view and loops; MSG_NOSIGNAL keeps a closed peer from raising
    // SIGPIPE.
    while (!bytes.empty()) {
        if (m_fd < 0)
            return Error{"The connection to the mail server is closed."};
        ssize_t sent = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<size_t>(sent));
        } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            if (Status ready = waitFor(POLLOUT, deadline); !ready)
                return ready;
        } else {
            return Error{systemError("Sending to the mail server failed")};
        }
    }
    return Status::success();
}

Result<std::string> MailConnection::receivePlain(Deadline deadline) {
    std::string chunk(kReceiveChunk, '\0');
    for (;;) {
        if (m_fd < 0)
            return Error{"The connection to the mail server is closed."};
        // Returns as soon as any bytes arrive, at most kReceiveChunk of them; 0 from recv is the
        // peer's orderly close.
        ssize_t got = ::recv(m_fd, chunk.data(), chunk.size(), 0);
        if (got > 0) {
            chunk.resize(static_cast<size_t>(got));
            return chunk;
        }
        if (got == 0)
            return Error{"The mail server closed the connection."};
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return Error{systemError("Receiving from the mail server failed")};
        if (Status ready = waitFor(POLLIN, deadline); !ready)
            return Error{ready.error()};
    }
}

Status MailConnection::send(std::string_view bytes, Deadline deadline) {
    if (!m_tls)
        return sendPlain(bytes, deadline);
    while (!bytes.empty()) {
        size_t written = 0;
        // Whatever OpenSSL wrote to the outgoing buffer is flushed after every attempt, including
        // records produced before a failure.
        int result = ::SSL_write_ex(m_tls->session.get(), bytes.data(), bytes.size(), &written);
        if (Status flushed = flushTls(deadline); !flushed)
            return flushed;
        if (result == 1) {
            bytes.remove_prefix(written);
        } else if (::SSL_get_error(m_tls->session.get(), result) == SSL_ERROR_WANT_READ) {
            if (Status filled = fillTls(deadline); !filled)
                return filled;
        } else {
            return tlsFailure(result, "Sending to the mail server");
        }
    }
    return Status::success();
}

Result<std::string> MailConnection::receive(Deadline deadline) {
    if (!m_tls)
        return receivePlain(deadline);
    std::string chunk(kReceiveChunk, '\0');
    for (;;) {
        size_t got = 0;
        int result = ::SSL_read_ex(m_tls->session.get(), chunk.data(), chunk.size(), &got);
        // Reading may have produced an answer of the protocol's own (a key update, say).
        if (Status flushed = flushTls(deadline); !flushed)
            return Error{flushed.error()};
        if (result == 1) {
            chunk.resize(got);
            return chunk;
        }
        int failure = ::SSL_get_error(m_tls->session.get(), result);
        // ZERO_RETURN is the server's TLS close notification, reported like a plain close.
        if (failure == SSL_ERROR_ZERO_RETURN)
            return Error{"The mail server closed the connection."};
        // Only WANT_READ leads to reading more; any other error ends the receive.
        if (failure != SSL_ERROR_WANT_READ)
            return Error{tlsFailure(result, "Receiving from the mail server").error()};
        if (Status filled = fillTls(deadline); !filled)
            return Error{filled.error()};
    }
}

Status MailConnection::flushTls(Deadline deadline) {
    std::array<char, kReceiveChunk> chunk;
    // Drains the outgoing memory buffer to the socket chunk by chunk until it is empty.
    while (::BIO_ctrl_pending(m_tls->outgoing) > 0) {
        int got = ::BIO_read(m_tls->outgoing, chunk.data(), static_cast<int>(chunk.size()));
        if (got <= 0)
            break;
        if (Status sent = sendPlain(std::string_view(chunk.data(), static_cast<size_t>(got)), deadline);
            !sent)
            return sent;
    }
    return Status::success();
}

Status MailConnection::fillTls(Deadline deadline) {
    // Each call makes one plain receive; the caller retries its TLS operation and calls again if
    // OpenSSL still wants more.
    auto bytes = receivePlain(deadline);
    if (!bytes)
        return Error{bytes.error()};
    // A short write into the memory buffer is treated as a failure.
    if (::BIO_write(m_tls->incoming, bytes->data(), static_cast<int>(bytes->size())) !=
        static_cast<int>(bytes->size()))
        return Error{"The encrypted connection to the mail server has no room: " + openSslErrors() + "."};
    return Status::success();
}

Status MailConnection::tlsFailure(int result, std::string_view what) {
    // SSL_ERROR_SYSCALL is reported as a broken connection; other codes take their text from the
    // error queue.
    std::string detail = ::SSL_get_error(m_tls->session.get(), result) == SSL_ERROR_SYSCALL
                             ? std::string("the connection broke off")
                             : openSslErrors();
    return Error{std::string(what) + " over the encrypted connection failed: " + detail + "."};
}

Status MailConnection::startTls(const std::string& host, const std::string& extraTrustFile,
                                Deadline deadline) {
    if (m_fd < 0)
        return Error{"The connection to the mail server is closed."};
    ::ERR_clear_error();
    // The error queue was just cleared, so openSslErrors below reports only what this attempt
    // adds.
    auto tls = std::make_unique<Tls>();
    tls->context.reset(::SSL_CTX_new(::TLS_client_method()));
    if (!tls->context)
        return Error{"No encrypted connection can be made: " + openSslErrors() + "."};
    ::SSL_CTX_set_min_proto_version(tls->context.get(), TLS1_2_VERSION);
    ::SSL_CTX_set_verify(tls->context.get(), SSL_VERIFY_PEER, nullptr);
    // Peer verification checks against the system store here, and the optional file adds further
    // trusted certificates; TLS 1.2 is the lowest version accepted.
    if (::SSL_CTX_set_default_verify_paths(tls->context.get()) != 1)
        return Error{"The system's trusted certificates cannot be read: " + openSslErrors() + "."};
    if (!extraTrustFile.empty() &&
        ::SSL_CTX_load_verify_locations(tls->context.get(), extraTrustFile.c_str(), nullptr) != 1)
        return Error{"The certificates in " + extraTrustFile + " cannot be read: " + openSslErrors() + "."};

    tls->session.reset(::SSL_new(tls->context.get()));
    tls->incoming = ::BIO_new(::BIO_s_mem());
    tls->outgoing = ::BIO_new(::BIO_s_mem());
    // Before SSL_set_bio the session does not own the buffers yet, so they are freed here by hand.
    if (!tls->session || !tls->incoming || !tls->outgoing) {
        ::BIO_free(tls->incoming);
        ::BIO_free(tls->outgoing);
        return Error{"No encrypted connection can be made: " + openSslErrors() + "."};
    }
    // An empty buffer means "more to come", not the end of the connection.
    BIO_set_mem_eof_return(tls->incoming, -1);
    ::SSL_set_bio(tls->session.get(), tls->incoming, tls->outgoing);
    SSL* session = tls->session.get();
    // An IP literal is checked against the certificate's IP entries and sent without a server name
    // indication; a host name is both checked and sent as SNI.
    bool named = isAddressLiteral(host)
                     ? ::X509_VERIFY_PARAM_set1_ip_asc(::SSL_get0_param(session), host.c_str()) == 1
                     : ::SSL_set1_host(session, host.c_str()) == 1 &&
                           SSL_set_tlsext_host_name(session, host.c_str()) == 1;
    if (!named)
        return Error{"The mail server's name " + host + " cannot be checked: " + openSslErrors() + "."};
    ::SSL_set_connect_state(session);
    // m_tls is set before the handshake because flushTls and fillTls reach the buffers through it;
    // every failure below resets it.
    m_tls = std::move(tls);

    for (;;) {
        int result = ::SSL_do_handshake(session);
        if (Status flushed = flushTls(deadline); !flushed) {
            m_tls.reset();
            return flushed;
        }
        if (result == 1)
            return Status::success();
        int failure = ::SSL_get_error(session, result);
        // Only WANT_READ reads more ciphertext and retries the handshake step; a failed read or
        // any other error ends negotiation.
        Status filled = failure == SSL_ERROR_WANT_READ ? fillTls(deadline) : Status::success();
        if (failure != SSL_ERROR_WANT_READ || !filled) {
            // The error blames a failed read first, then a rejected certificate with its own
            // reason, then the generic OpenSSL text.
            long verified = ::SSL_get_verify_result(session);
            Status outcome =
                !filled ? filled
                : verified != X509_V_OK
                    ? Status(Error{std::string("The mail server's certificate is not trusted: ") +
                                   ::X509_verify_cert_error_string(verified) + "."})
                    : tlsFailure(result, "Negotiating");
            m_tls.reset();
            return outcome;
        }
    }
}

} // namespace tolva
