#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>

namespace tolva {

class PortalClient;

// Fetches one address whole with a GET, on the calling thread (a worker, as a rule). An address
// that names no host goes to the portal. Nothing when the request fails, the server answers
// anything but 200, the body grows past maxSize, or *cancel (when given) is set before the end:
// a caller never sees a page cut short.
std::optional<std::string> FetchWhole(PortalClient& client, const std::string& address, std::size_t maxSize,
                                      const std::atomic<bool>* cancel = nullptr);

} // namespace tolva
