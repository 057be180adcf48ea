/*
 * Runs the scripted IMAP test server. A background thread polls a loopback listener, accepts one
 * connection at a time, hands it to the script as an ImapConversation and closes it when the
 * script returns. A conversation buffers the bytes it receives and splits them into CR LF lines.
 * It records each line through a callback that appends to the server's mutex-guarded list. Every
 * wait is a 20 ms poll that checks the shared stopping flag, which lets the destructor end the
 * thread.
 */
#include "ScriptedImapServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tolva::test {

namespace {

// Waits for the socket until it is readable or the server stops.
bool readable(int fd, const std::atomic<bool>& stopping) {
    while (!stopping) {
        pollfd watched{fd, POLLIN, 0};
        // The 20 ms timeout bounds how late a stop is noticed; a timeout of 0 simply loops again.
        int ready = ::poll(&watched, 1, 20);
        if (ready > 0)
            return true;
        // A poll error ends the wait as if the socket would never become readable.
        if (ready < 0)
            return false;
    }
    return false;
}

} // namespace

void ImapConversation::send(std::string_view bytes) {
    while (!bytes.empty()) {
        // send may write only part of the bytes, so the rest is resent; MSG_NOSIGNAL keeps a
        // closed peer from raising SIGPIPE, and an error or zero write gives up quietly.
        ssize_t sent = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            return;
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
}

std::optional<std::string> ImapConversation::readLine() {
    for (;;) {
        // One recv can bring several lines, so buffered lines are handed out before anything more
        // is read.
        if (size_t end = m_pending.find("\r\n"); end != std::string::npos) {
            std::string line = m_pending.substr(0, end);
            // Removes the line together with its two CR LF bytes.
            m_pending.erase(0, end + 2);
            // Recorded before it is returned, so received() holds the line even if the script
            // stops reading.
            m_record(line);
            return line;
        }
        char chunk[1024];
        // The readability check keeps recv from blocking after the server begins stopping.
        if (!readable(m_fd, m_stopping))
            return std::nullopt;
        ssize_t got = ::recv(m_fd, chunk, sizeof chunk, 0);
        // A result of 0 means the client closed the connection.
        if (got <= 0)
            return std::nullopt;
        m_pending.append(chunk, static_cast<size_t>(got));
    }
}

void ImapConversation::refuseEverything() {
    while (auto line = readLine()) {
        // With no space in the line, find gives npos and the tag is the whole line.
        std::string tag = line->substr(0, line->find(' '));
        // The match is exact and case-sensitive, so only a lowercase logout with tag a002 ends the
        // loop.
        if (*line == "a002 logout") {
            send("* BYE\r\na002 OK\r\n");
            return;
        }
        send(tag + " BAD not here\r\n");
    }
}

void ImapConversation::holdOpen() {
    while (readLine()) {
    }
}

ScriptedImapServer::ScriptedImapServer(Script script) : m_script(std::move(script)) {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Binding port 0 lets the system choose; on any failure no thread starts and m_port stays 0.
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 8) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    m_port = ntohs(address.sin_port);
    // Started only after m_port is set.
    m_thread = std::thread([this] { serve(); });
}

ScriptedImapServer::~ScriptedImapServer() {
    // The serve thread notices the flag within one 20 ms poll, and the listener is closed only
    // after it has joined.
    m_stopping = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0)
        ::close(m_listener);
}

std::vector<std::string> ScriptedImapServer::received() const {
    // Copied under the lock because the serve thread may be appending.
    std::lock_guard lock(m_mutex);
    return m_received;
}

void ScriptedImapServer::serve() {
    // Accepts only once the listener is readable, so accept never blocks past a stop.
    while (readable(m_listener, m_stopping)) {
        int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // Counted before the script runs, so a connection the script ignores still counts.
        ++m_connections;
        ImapConversation conversation(fd, m_stopping, [this](std::string line) {
            std::lock_guard lock(m_mutex);
            m_received.push_back(std::move(line));
        });
        // The script runs on the serve thread, so connections are played one after another and a
        // second client waits in the backlog.
        m_script(conversation);
        ::close(fd);
    }
}

} // namespace tolva::test
