#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tolva::test {

// One connection to a ScriptedImapServer, as its script sees it.
class ImapConversation {
public:
    ImapConversation(int fd, const std::atomic<bool>& stopping, std::function<void(std::string)> record)
        : m_fd(fd), m_stopping(stopping), m_record(std::move(record)) {}

    void send(std::string_view bytes);
    // The next line without its CR LF; nothing once the client has closed the connection or the
    // server is stopping.
    std::optional<std::string> readLine();
    // Answers every command with BAD, and "a002 logout" with BYE and OK, until the client leaves.
    void refuseEverything();
    // Stays silent until the client leaves.
    void holdOpen();

private:
    int m_fd;
    const std::atomic<bool>& m_stopping;
    std::function<void(std::string)> m_record;
    std::string m_pending;
};

// An IMAP server for tests that plays a script on each connection it accepts, on a free loopback
// port. Every wait in it watches the stop flag, so destroying it always ends it.
class ScriptedImapServer {
public:
    using Script = std::function<void(ImapConversation&)>;

    explicit ScriptedImapServer(Script script);
    ~ScriptedImapServer();
    ScriptedImapServer(const ScriptedImapServer&) = delete;
    ScriptedImapServer& operator=(const ScriptedImapServer&) = delete;

    std::string address() const { return "127.0.0.1:" + std::to_string(m_port); }
    int connections() const { return m_connections.load(); }
    // Every line the clients sent, in order.
    std::vector<std::string> received() const;

private:
    void serve();

    Script m_script;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_connections{0};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_received;
    std::thread m_thread;
};

} // namespace tolva::test
