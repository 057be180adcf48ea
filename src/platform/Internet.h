#pragma once

#include "platform/HttpCookie.h"
#include "platform/Result.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolva::platform {

// How a session reaches the network.
enum class InternetAccess {
    Preconfig = 0,            // the system's own proxy configuration
    Direct = 1,               // no proxy at all
    NamedProxy = 3,           // the proxy named when the session is opened
    PreconfigNoAutoProxy = 4, // the system's configuration without automatic proxy discovery
};

// Which party asks for credentials: the web server (status 401) or a proxy (407).
enum class CredentialKind { Server, Proxy };

// A failure of the platform's HTTP client: its error number and its own description.
struct InternetFailure {
    int code = 0;
    std::string text;
};

// One HTTP request. Used by one thread at a time.
class HttpRequest {
public:
    virtual ~HttpRequest() = default;

    // Credentials offered with the next send().
    virtual void setCredentials(CredentialKind kind, std::string_view user, std::string_view password) = 0;
    // Sends the request with these extra header lines ("Name: value\r\n" each) and this body
    // (empty for none) and waits until the reply's status is known. May be called again to send
    // the same request anew, as after an authentication challenge; the earlier reply is dropped.
    // False: lastFailure() says why.
    virtual bool send(std::string_view headers, std::string_view body) = 0;
    // The reply's status code, 0 before a successful send().
    virtual int status() const = 0;
    // The reason phrase of the status line ("Not Found"), when the reply had one.
    virtual std::optional<std::string> statusText() const = 0;
    // Reads the reply's body. Fills the whole buffer unless the body ends first; returns the
    // number of bytes read, 0 once the body has ended, or -1 on failure (see lastFailure()).
    virtual std::ptrdiff_t read(char* buffer, std::size_t size) = 0;
    virtual const InternetFailure& lastFailure() const = 0;
};

// The requests to one host and port.
class InternetConnection {
public:
    virtual ~InternetConnection() = default;
    // A request for target (path and query on this host, with or without its leading "/").
    // While it waits for the network it watches *cancel (when given) and gives up soon after
    // it becomes true.
    virtual Result<std::unique_ptr<HttpRequest>> openRequest(std::string_view verb, std::string_view target,
                                                             const std::atomic<bool>* cancel) = 0;
};

// A root session: the user agent and proxy choice every request made through it uses.
// Opened sessions hold no per-request state and may be used from several threads.
class InternetSession {
public:
    virtual ~InternetSession() = default;
    virtual Result<std::unique_ptr<InternetConnection>> connect(std::string_view host, int port) = 0;
};

// The platform's HTTP client.
class Internet {
public:
    virtual ~Internet() = default;

    // Opens a session; nothing when the access type cannot be used (for a named proxy: a proxy
    // text that is not a usable address).
    virtual std::unique_ptr<InternetSession> open(std::string_view userAgent, InternetAccess access,
                                                  std::string_view proxy) = 0;
    // The connected state: whether the machine has a route to the host of this address.
    virtual bool connectedState(std::string_view address) = 0;
    // Probes the address by connecting to its host and port.
    virtual bool checkConnection(std::string_view address) = 0;
    // Asks the system to bring the connection to this address up; false when it could not.
    virtual bool goOnline(std::string_view address) = 0;

    // The cookies servers have set that a request to this address would carry now. Every
    // session of one client shares its cookies, so a sign-in holds for all later requests;
    // a client that keeps no cookies has none.
    virtual std::vector<HttpCookie> cookiesFor(std::string_view /*address*/) { return {}; }
};

} // namespace tolva::platform
