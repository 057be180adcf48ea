// The notification service's reply and address as any bytes: a reply that
// parses has a count of three digits and an interval of at least five minutes;
// an address always splits into a host, a port and a path that begins with "/".

#include "FuzzCheck.h"

#include "workers/NotificationPoll.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (auto reply = tolva::parseNotificationReply(bytes)) {
        FUZZ_CHECK(reply->count >= 0 && reply->count <= 999);
        FUZZ_CHECK(reply->interval >= tolva::NotificationPoll::kMinimumInterval);
    }
    tolva::NotificationTarget target = tolva::splitNotificationAddress(bytes);
    FUZZ_CHECK(target.port > 0 && target.port < 65536);
    FUZZ_CHECK(target.path.starts_with('/'));
    return 0;
}
