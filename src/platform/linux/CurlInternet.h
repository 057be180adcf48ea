#pragma once

#include "platform/Internet.h"

#include <chrono>
#include <filesystem>
#include <memory>

namespace tolva::platform {

class CurlCookieJar;

// The HTTP client on libcurl. Construct it on the main thread before any other thread starts:
// it sets up the library for the whole process.
//
// Each request is one easy handle driven by a multi handle of its own, so that the request can
// be sent, its status read and then its body read in pieces, while the waiting stays responsive
// to cancellation. Received data is held back (the transfer is paused) while the reader lags,
// so a request never buffers more than a little of its reply. All requests share one cookie jar
// (CurlCookieJar): the portal's session cookie goes with every request after the sign-in.
class CurlInternet : public Internet {
public:
    struct Timeouts {
        std::chrono::milliseconds connect{30000}; // to connect to a server
        std::chrono::seconds stall{30};           // without a byte from the server
        std::chrono::milliseconds probe{5000};    // to connect in checkConnection()
    };

    // The program's client: cookies persist in the user's data folder (CurlCookieJar::userFile()).
    CurlInternet();
    // Cookies persist in the given file, or live in memory only when the path is empty.
    explicit CurlInternet(Timeouts timeouts, std::filesystem::path cookieFile = {});
    ~CurlInternet() override;
    CurlInternet(const CurlInternet&) = delete;
    CurlInternet& operator=(const CurlInternet&) = delete;

    std::unique_ptr<InternetSession> open(std::string_view userAgent, InternetAccess access,
                                          std::string_view proxy) override;
    bool connectedState(std::string_view address) override;
    bool checkConnection(std::string_view address) override;
    // There is nothing to dial on this system: the network is up or it is not.
    bool goOnline(std::string_view address) override;
    std::vector<HttpCookie> cookiesFor(std::string_view address) override;

private:
    Timeouts m_timeouts;
    // Shared with every session and request, which may outlive this object.
    std::shared_ptr<CurlCookieJar> m_cookies;
};

} // namespace tolva::platform
