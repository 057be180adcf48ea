#pragma once

#include "platform/Internet.h"

#include <memory>
#include <string>
#include <string_view>

namespace tolva {

// One exchange with a web server, built by the thread that runs it: where it goes and, after
// Send, the open request whose body the caller reads.
struct HttpExchange {
    // The error code of an exchange refused because the user works offline.
    static constexpr int kWorkOfflineCode = 2;

    platform::InternetSession* root = nullptr;
    std::unique_ptr<platform::InternetConnection> connection;
    std::unique_ptr<platform::HttpRequest> request;
    std::string object; // the request target: the text after the host
    std::string host;   // may carry a port after a colon
    int port = 80;
    std::string errorText;
    int errorCode = 0; // the platform's error number, the HTTP status, or kWorkOfflineCode
    bool failed = false;

    // Splits an address into host and object:
    //   "http://host:port/path?query" -> "host:port", "path?query"
    //   "host/path?query"             -> "host", "path?query"
    //   "/path?query"                 -> "", "/path?query"
    static HttpExchange forAddress(platform::InternetSession* root, std::string_view address);

    void Close();
};

} // namespace tolva
