/*
 * Splits an address into the host and request target an exchange needs, and releases an exchange's
 * request and connection.
 */
#include "portal/HttpExchange.h"

namespace tolva {

HttpExchange HttpExchange::forAddress(platform::InternetSession* root, std::string_view address) {
    HttpExchange exchange;
    exchange.root = root;
    std::size_t scheme = address.find("://");
    if (scheme == 4 || scheme == 5) {
        std::string_view rest = address.substr(scheme + 3);
        std::size_t slash = rest.find('/');
        exchange.host = rest.substr(0, slash);
        exchange.object = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        return exchange;
    }
    std::size_t slash = address.find('/');
    // A slash at index 0 names no host, so "/p" is kept whole as the object and FetchWhole fills
    // in the portal's host.
    if (slash != std::string_view::npos && slash > 0) {
        exchange.host = address.substr(0, slash);
        exchange.object = address.substr(slash + 1);
        return exchange;
    }
    exchange.object = address;
    return exchange;
}

void HttpExchange::Close() {
    request.reset();
    connection.reset();
}

} // namespace tolva
