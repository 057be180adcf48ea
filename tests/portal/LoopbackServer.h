#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tolva::test {

// A web server on a free loopback port, for tests: it takes one connection at a time, reads one
// request from it and lets the handler answer on the socket (or not). Every loop in it is bounded
// by short waits on the stop flag, so destroying it always ends it.
class LoopbackServer {
public:
    // fd: the connection; request: what was received (head and body); stopping: set once the
    // server is being destroyed, which a handler that waits must watch.
    using Handler =
        std::function<void(int fd, const std::string& request, const std::atomic<bool>& stopping)>;

    explicit LoopbackServer(Handler handler);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return m_port; }
    std::string baseAddress() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    std::vector<std::string> requests() const;
    int connections() const { return m_connections.load(); }

    // Handlers.
    static Handler replyWith(std::string bytes);         // sends the bytes, closes
    static Handler okReply(std::string body);            // a 200 reply carrying body
    static Handler neverAnswers();                       // keeps the connection open, silent
    static void sendAll(int fd, std::string_view bytes); // best effort

private:
    void serve();

    int m_listener = -1;
    int m_port = 0;
    Handler m_handler;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_connections{0};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};

} // namespace tolva::test
