#include "portal/PortalReply.h"

#include "ids/LanguageResources.h"

#include <algorithm>
#include <cctype>

namespace tolva {

bool PortalReply::mayBeOk(std::string_view received) {
    std::string_view ok = "OK";
    std::size_t n = std::min(received.size(), ok.size());
    return received.substr(0, n) == ok.substr(0, n);
}

// The number written at the start of text, as the C library's atoi reads it, clamped so that a
// hostile reply cannot overflow it.
static long long leadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<long long>(value * 10 + (text[i] - '0'), 1LL << 40);
    return negative ? -value : value;
}

PortalReply PortalReply::locate(std::string_view reply) {
    PortalReply parts;
    parts.bodyOffset = 3;
    parts.sectionEnd = 3;
    if (reply.size() > 2 && reply[2] != '\n') {
        for (std::size_t p = 2; p <= 9 && p < reply.size(); ++p) {
            if (reply[p] == '\n') {
                long long section = leadingNumber(reply.substr(2, p - 2));
                long long end = static_cast<long long>(p) + 1 + section;
                parts.bodyOffset = p + 1;
                parts.sectionEnd = static_cast<std::size_t>(std::max<long long>(end, 0));
                break;
            }
        }
    }
    parts.bodyOffset = std::min(parts.bodyOffset, reply.size());
    parts.sectionEnd = std::clamp(parts.sectionEnd, parts.bodyOffset, reply.size());
    return parts;
}

std::string PortalReply::failureText(std::string_view reply, const platform::LanguageStrings& strings) {
    // The reply is text: whatever follows a NUL byte is not part of the message.
    reply = reply.substr(0, reply.find('\0'));
    std::string_view marker = reply.size() > 2 ? reply.substr(2, 4) : std::string_view{};
    bool databaseError = marker.size() == 4;
    for (std::size_t i = 0; databaseError && i < 4; ++i)
        databaseError = std::tolower(static_cast<unsigned char>(marker[i])) == "ora-"[i];
    if (databaseError) {
        std::string_view code = reply.size() > 6 ? reply.substr(6, 5) : std::string_view{};
        return strings.string(language_string::kDatabaseErrorPrefix) + std::string(code) + ").";
    }
    if (reply.size() > 2)
        return std::string(reply.substr(2));
    // An empty reply, or one too short to carry a message.
    return "No data available.";
}

} // namespace tolva
