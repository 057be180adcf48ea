/*
 * Implements the scripted HTTP client. open records the session and returns a FakeInternetSession,
 * whose connect returns a FakeInternetConnection. That connection's openRequest appends an Opened
 * record and gives the FakeHttpRequest the record's index. Each send appends a Sent entry under
 * that index and takes the next scripted Reply, which read then hands out in pieces. The shared
 * records sit behind FakeInternet's mutex, but each request's own state has no lock.
 */
#include "fakes/FakeInternet.h"

#include <cstring>

namespace tolva::test {

class FakeHttpRequest : public platform::HttpRequest {
public:
    // The request refers to its record by index rather than by pointer, because later opens can
    // grow the vector and move records.
    FakeHttpRequest(FakeInternet& internet, std::size_t index) : m_internet(internet), m_index(index) {}

    void setCredentials(platform::CredentialKind kind, std::string_view user,
                        std::string_view password) override {
        (kind == platform::CredentialKind::Server ? m_server : m_proxy) = {std::string(user),
                                                                           std::string(password)};
    }
    bool send(std::string_view headers, std::string_view body) override {
        m_internet.recordSend(m_index, {std::string(headers), std::string(body), m_server, m_proxy});
        // Each send, retries included, uses up one scripted reply and restarts reading from the
        // start of the body.
        m_reply = m_internet.nextReply();
        m_at = 0;
        // A failed send is still recorded and has still used up its reply.
        if (m_reply.sendFails) {
            m_failure = {m_reply.failureCode, "scripted failure"};
            return false;
        }
        return true;
    }
    int status() const override { return m_reply.status; }
    std::optional<std::string> statusText() const override { return m_reply.statusText; }
    std::ptrdiff_t read(char* buffer, std::size_t size) override {
        // The read failure fires only after the whole body has been returned. A 10-byte body read
        // in 4-byte pieces yields 4, 4, 2, then -1; without a failure code the last read gives 0.
        if (m_at == m_reply.body.size() && m_reply.readFailureCode) {
            m_failure = {*m_reply.readFailureCode, "scripted read failure"};
            return -1;
        }
        std::size_t n = std::min(size, m_reply.body.size() - m_at);
        std::memcpy(buffer, m_reply.body.data() + m_at, n);
        m_at += n;
        return static_cast<std::ptrdiff_t>(n);
    }
    const platform::InternetFailure& lastFailure() const override { return m_failure; }

private:
    FakeInternet& m_internet;
    std::size_t m_index;
    platform::Credentials m_server;
    platform::Credentials m_proxy;
    FakeInternet::Reply m_reply;
    std::size_t m_at = 0;
    platform::InternetFailure m_failure;
};

class FakeInternetConnection : public platform::InternetConnection {
public:
    FakeInternetConnection(FakeInternet& internet, std::string host, int port)
        : m_internet(internet), m_host(std::move(host)), m_port(port) {}
    Result<std::unique_ptr<platform::HttpRequest>> openRequest(std::string_view verb, std::string_view target,
                                                               const std::atomic<bool>*) override;

private:
    FakeInternet& m_internet;
    std::string m_host;
    int m_port;
};

class FakeInternetSession : public platform::InternetSession {
public:
    explicit FakeInternetSession(FakeInternet& internet) : m_internet(internet) {}
    Result<std::unique_ptr<platform::InternetConnection>> connect(std::string_view host, int port) override {
        // Rejects an empty host or a port that is zero or negative.
        if (host.empty() || port <= 0)
            return Error{"bad host or port"};
        return std::unique_ptr<platform::InternetConnection>(
            std::make_unique<FakeInternetConnection>(m_internet, std::string(host), port));
    }

private:
    FakeInternet& m_internet;
};

Result<std::unique_ptr<platform::HttpRequest>> FakeInternetConnection::openRequest(std::string_view verb,
                                                                                   std::string_view target,
                                                                                   const std::atomic<bool>*) {
    // The request is recorded when it is opened, before any send.
    std::size_t index = m_internet.recordOpen({m_host, m_port, std::string(verb), std::string(target), {}});
    return std::unique_ptr<platform::HttpRequest>(std::make_unique<FakeHttpRequest>(m_internet, index));
}

void FakeInternet::script(Reply reply) {
    std::lock_guard lock(m_mutex);
    m_script.push_back(std::move(reply));
}

FakeInternet::Reply FakeInternet::nextReply() {
    std::lock_guard lock(m_mutex);
    if (m_script.empty())
        return {};
    Reply reply = std::move(m_script.front());
    m_script.pop_front();
    return reply;
}

void FakeInternet::recordSend(std::size_t request, Sent sent) {
    std::lock_guard lock(m_mutex);
    // at() throws for an index that recordOpen never handed out.
    m_requests.at(request).sends.push_back(std::move(sent));
}

std::size_t FakeInternet::recordOpen(Opened opened) {
    std::lock_guard lock(m_mutex);
    m_requests.push_back(std::move(opened));
    // The index stays valid because records are only ever appended.
    return m_requests.size() - 1;
}

std::unique_ptr<platform::InternetSession>
FakeInternet::open(std::string_view userAgent, platform::InternetAccess access, std::string_view proxy) {
    std::lock_guard lock(m_mutex);
    // Every open is recorded, including those that fail.
    m_sessions.push_back({std::string(userAgent), access, std::string(proxy)});
    // Only named-proxy access can be made to fail; every other access kind always gets a session.
    if (access == platform::InternetAccess::NamedProxy && !namedProxyOpens)
        return nullptr;
    return std::make_unique<FakeInternetSession>(*this);
}

bool FakeInternet::connectedState(std::string_view) {
    std::lock_guard lock(m_mutex);
    ++m_connectedStateCalls;
    return connected;
}

bool FakeInternet::checkConnection(std::string_view) {
    std::lock_guard lock(m_mutex);
    ++m_probes;
    return probeSucceeds;
}

bool FakeInternet::goOnline(std::string_view) {
    std::lock_guard lock(m_mutex);
    ++m_goOnlineCalls;
    // connected changes only when both switches are on; a failed goOnline leaves it as it was.
    if (goOnlineSucceeds && goOnlineConnects)
        connected = true;
    return goOnlineSucceeds;
}

// Accessors return copies taken under the lock, so tests can read them while other threads are
// still recording.
std::vector<FakeInternet::Session> FakeInternet::sessions() const {
    std::lock_guard lock(m_mutex);
    return m_sessions;
}

std::vector<FakeInternet::Opened> FakeInternet::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

int FakeInternet::connectedStateCalls() const {
    std::lock_guard lock(m_mutex);
    return m_connectedStateCalls;
}

int FakeInternet::probes() const {
    std::lock_guard lock(m_mutex);
    return m_probes;
}

int FakeInternet::goOnlineCalls() const {
    std::lock_guard lock(m_mutex);
    return m_goOnlineCalls;
}

} // namespace tolva::test
