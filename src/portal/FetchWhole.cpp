/*
 * Fetches one address into a string: splits it with HttpExchange::forAddress, sends it with Send,
 * then reads the body in 4 KB chunks until the end, the cancel flag or the size limit stops it.
 */
#include "portal/FetchWhole.h"

#include "portal/HttpExchange.h"
#include "portal/OpenInternet.h"
#include "portal/PortalClient.h"
#include "portal/Send.h"

#include <array>

namespace tolva {

std::optional<std::string> FetchWhole(PortalClient& client, const std::string& address, std::size_t maxSize,
                                      const std::atomic<bool>* cancel) {
    auto root = OpenInternet(client);
    if (!root)
        return std::nullopt;
    HttpExchange exchange = HttpExchange::forAddress(root.get(), address);
    PortalHost portal = client.host();
    if (exchange.host.empty())
        exchange.host = portal.host;
    // The port is always the portal's, whatever host the address named.
    exchange.port = portal.port; // a host that names its own port carries it after a colon
    if (!Send(exchange, client, cancel))
        return std::nullopt;

    std::string body;
    std::array<char, 4096> chunk;
    for (;;) {
        // Checked before each read, so a cancel takes effect within one chunk; the exchange is
        // closed on every way out.
        if (cancel && cancel->load()) {
            exchange.Close();
            return std::nullopt;
        }
        std::ptrdiff_t got = exchange.request->read(chunk.data(), chunk.size());
        // Checked before appending: with maxSize 10000, two full chunks make 8192, and a third
        // full one (12288) fails the whole fetch instead of returning a cut body.
        if (got < 0 || body.size() + static_cast<std::size_t>(got) > maxSize) {
            exchange.Close();
            return std::nullopt;
        }
        if (got == 0) {
            exchange.Close();
            return body;
        }
        body.append(chunk.data(), static_cast<std::size_t>(got));
    }
}

} // namespace tolva
