#include "portal/PortalConfigFetcher.h"

#include "portal/CheckConnection.h"
#include "portal/HttpExchange.h"
#include "portal/OpenInternet.h"
#include "portal/PortalClient.h"
#include "portal/Send.h"

#include <array>

namespace tolva {

bool PortalConfigFetcher::online() {
    return !m_client.workOffline().IsWorkOffline() && CheckConnection(m_client, /*allowProbe=*/false);
}

std::optional<std::string> PortalConfigFetcher::fetch(const std::string& url) {
    auto root = OpenInternet(m_client);
    if (!root)
        return std::nullopt;
    HttpExchange exchange = HttpExchange::forAddress(root.get(), url);
    PortalHost portal = m_client.host();
    if (exchange.host.empty())
        exchange.host = portal.host;
    exchange.port = portal.port;
    if (!Send(exchange, m_client))
        return std::nullopt;

    std::string body;
    std::array<char, 4096> chunk;
    for (;;) {
        std::ptrdiff_t got = exchange.request->read(chunk.data(), chunk.size());
        if (got < 0 || body.size() + static_cast<std::size_t>(got) > kMaxSize)
            return std::nullopt;
        if (got == 0)
            return body;
        body.append(chunk.data(), static_cast<std::size_t>(got));
    }
}

} // namespace tolva
