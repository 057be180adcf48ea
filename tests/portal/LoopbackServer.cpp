/*
 * Runs a small HTTP server for tests on a loopback port the system picks. The constructor binds
 * and listens, then starts a thread whose serve loop accepts one connection at a time, reads a
 * request with readRequest, stores a copy under m_mutex and hands the socket to the handler before
 * closing it. m_stopping is shared by the destructor, serve, readRequest and the handlers, and
 * every wait is a poll or sleep of kWaitMilliseconds, so setting the flag ends the thread. The
 * destructor sets the flag, joins the thread and only then closes the listener. The static
 * factories build common handlers on top of sendAll.
 */
#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace tolva::test {

namespace {

// Every poll and sleep uses this step, so the stop flag goes unseen for at most about 20 ms at a
// time.
constexpr int kWaitMilliseconds = 20;
// Reading stops once this much has arrived, whatever Content-Length says.
constexpr std::size_t kMaxRequest = 1024 * 1024;

// Reads one request: the head, then as many body bytes as its Content-Length says. Gives up
// after two seconds of silence.
std::string readRequest(int fd, const std::atomic<bool>& stopping) {
    std::string request;
    // npos until the blank line ending the head is seen; after that it is the total byte count to
    // wait for.
    std::size_t wanted = std::string::npos;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!stopping && std::chrono::steady_clock::now() < deadline && request.size() < kMaxRequest) {
        if (wanted == std::string::npos) {
            std::size_t end = request.find("\r\n\r\n");
            if (end != std::string::npos) {
                std::size_t length = 0;
                // Matching "ontent-" covers "Content-length" and "content-length", and the next
                // search covers "Content-Length". Both patterns are 14 bytes long, so at + 14 is
                // where the number starts.
                std::size_t at = request.find("ontent-length:");
                if (at == std::string::npos)
                    at = request.find("ontent-Length:");
                // The header counts only if it sits before the head's end, so a body containing
                // the same text is ignored. Example: the head ends at index 100 with length 5, so
                // wanted = 100 + 4 + 5 = 109.
                if (at != std::string::npos && at < end)
                    length = std::stoul(request.substr(at + 14, 20));
                wanted = end + 4 + length;
            }
        }
        if (wanted != std::string::npos && request.size() >= wanted)
            break;
        pollfd p{fd, POLLIN, 0};
        // A timeout or poll error only loops again; the deadline, the stop flag and the size cap
        // end the loop.
        if (poll(&p, 1, kWaitMilliseconds) <= 0)
            continue;
        char buffer[4096];
        ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        // 0 means the client closed; the request read so far is returned.
        if (got <= 0)
            break;
        request.append(buffer, static_cast<std::size_t>(got));
    }
    return request;
}

} // namespace

LoopbackServer::LoopbackServer(Handler handler) : m_handler(std::move(handler)) {
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, and getsockname reads it back below.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listener, 16) != 0 ||
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("the loopback server cannot listen");
    m_port = ntohs(address.sin_port);
    // The thread starts last, after the listener and m_port are set up.
    m_thread = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer() {
    m_stopping = true;
    // Joined before closing, so serve never polls a closed descriptor.
    m_thread.join();
    close(m_listener);
}

// Returns a copy under the lock, because serve appends from its own thread.
std::vector<std::string> LoopbackServer::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void LoopbackServer::serve() {
    while (!m_stopping) {
        pollfd p{m_listener, POLLIN, 0};
        if (poll(&p, 1, kWaitMilliseconds) <= 0)
            continue;
        int fd = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // Counted before reading, so a client that sends nothing still shows as a connection.
        ++m_connections;
        std::string request = readRequest(fd, m_stopping);
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(request);
        }
        // The handler runs on the serve thread, so the next connection waits until it returns.
        m_handler(fd, request, m_stopping);
        close(fd);
    }
}

void LoopbackServer::sendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a peer that has gone into an error return instead of SIGPIPE. A
        // partial send loops on the remaining bytes, and any failure just stops.
        ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            return;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

LoopbackServer::Handler LoopbackServer::replyWith(std::string bytes) {
    // bytes is captured by value, so each call of the handler sends the same copy.
    return [bytes](int fd, const std::string&, const std::atomic<bool>&) {
        sendAll(fd, bytes);
    };
}

LoopbackServer::Handler LoopbackServer::okReply(std::string body) {
    // Content-Length and Connection: close both tell the client where the body ends.
    return replyWith("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                     "\r\nConnection: close\r\n\r\n" + body);
}

LoopbackServer::Handler LoopbackServer::neverAnswers() {
    return [](int, const std::string&, const std::atomic<bool>& stopping) {
        // Returns only once the destructor sets stopping, holding the connection open until then.
        while (!stopping)
            std::this_thread::sleep_for(std::chrono::milliseconds(kWaitMilliseconds));
    };
}

} // namespace tolva::test
