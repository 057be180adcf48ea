#pragma once

#include "platform/CredentialsDialog.h"
#include "platform/Internet.h"

#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace tolva::test {

// An HTTP client that sends nothing: it records what would have been sent and answers each send
// with the next scripted reply (200 with an empty body once the script has run out). Its
// connectivity answers are plain switches. Safe to use from a request's worker thread.
class FakeInternet : public platform::Internet {
public:
    struct Reply {
        bool sendFails = false;
        int failureCode = 7;
        int status = 200;
        std::optional<std::string> statusText = "OK";
        std::string body;
        // Set: reading fails with this code once the body has been handed out.
        std::optional<int> readFailureCode;

        static Reply withStatus(int status, std::optional<std::string> statusText) {
            Reply reply;
            reply.status = status;
            reply.statusText = std::move(statusText);
            return reply;
        }
        static Reply sendFailure(int code) {
            Reply reply;
            reply.sendFails = true;
            reply.failureCode = code;
            return reply;
        }
    };
    struct Sent {
        std::string headers;
        std::string body;
        platform::Credentials server;
        platform::Credentials proxy;
    };
    struct Opened {
        std::string host;
        int port = 0;
        std::string verb;
        std::string target;
        std::vector<Sent> sends;
    };
    struct Session {
        std::string userAgent;
        platform::InternetAccess access;
        std::string proxy;
    };

    // Script and switches; set them before the code under test runs.
    void script(Reply reply);
    bool connected = true;
    bool probeSucceeds = false;
    bool goOnlineSucceeds = true;
    bool goOnlineConnects = false; // a successful goOnline() sets `connected`
    bool namedProxyOpens = true;

    std::unique_ptr<platform::InternetSession>
    open(std::string_view userAgent, platform::InternetAccess access, std::string_view proxy) override;
    bool connectedState(std::string_view address) override;
    bool checkConnection(std::string_view address) override;
    bool goOnline(std::string_view address) override;

    // What happened, in order.
    std::vector<Session> sessions() const;
    std::vector<Opened> requests() const;
    int connectedStateCalls() const;
    int probes() const;
    int goOnlineCalls() const;

private:
    friend class FakeHttpRequest;
    friend class FakeInternetConnection;
    Reply nextReply();
    void recordSend(std::size_t request, Sent sent);
    std::size_t recordOpen(Opened opened);

    mutable std::mutex m_mutex;
    std::deque<Reply> m_script;
    std::vector<Session> m_sessions;
    std::vector<Opened> m_requests;
    int m_connectedStateCalls = 0;
    int m_probes = 0;
    int m_goOnlineCalls = 0;
};

} // namespace tolva::test
