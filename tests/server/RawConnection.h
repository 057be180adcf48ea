#pragma once

// A plain TCP connection to a loopback port, for requests no HTTP client
// library would send: malformed lines, endless chunked bodies, one byte at a
// time.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>

namespace tolva::testing {

class RawConnection {
public:
    explicit RawConnection(int port) {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_fd >= 0 && connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~RawConnection() {
        if (m_fd >= 0)
            close(m_fd);
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return m_fd >= 0; }

    // False once the server has closed or reset the connection.
    bool send(std::string_view bytes) {
        while (!bytes.empty()) {
            ssize_t sent = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }

    // What the server sends until its first reply is complete (by its
    // Content-Length), until it closes the connection, or until nothing more
    // arrives for `quiet`.
    std::string receive(std::chrono::milliseconds quiet = std::chrono::seconds(5)) {
        std::string text;
        char buffer[4096];
        while (!complete(text)) {
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(quiet.count())) <= 0)
                break;
            ssize_t got = recv(m_fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            text.append(buffer, static_cast<std::size_t>(got));
        }
        return text;
    }

    // Whether the server has ended the connection (it reads as closed within `wait`).
    bool closedByServer(std::chrono::milliseconds wait = std::chrono::seconds(5)) {
        char buffer[4096];
        auto deadline = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0)
                continue;
            ssize_t got = recv(m_fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                return true;
        }
        return false;
    }

private:
    static bool complete(const std::string& text) {
        std::size_t end = text.find("\r\n\r\n");
        std::size_t length = text.find("\r\nContent-Length: ");
        if (end == std::string::npos || length == std::string::npos || length > end)
            return false;
        return text.size() >= end + 4 + std::stoul(text.substr(length + 18));
    }

    int m_fd = -1;
};

// The status code of the first reply in the text, 0 when there is none.
inline int statusOf(const std::string& reply) {
    if (!reply.starts_with("HTTP/1.1 ") || reply.size() < 12)
        return 0;
    return std::stoi(reply.substr(9, 3));
}

} // namespace tolva::testing
