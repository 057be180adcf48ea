#pragma once

#include "platform/LanguageStrings.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace tolva {

// The envelope of every portal reply:
//
//   O K \n b o d y ...             no first section: the body starts at offset 3
//   0 1 2 3
//
//   O K 5 \n h e l l o w o r l d   N = 5: the body starts after the newline (found within
//   0 1 2 3  4                     the first 10 bytes); its first N bytes are the first
//                                  section, the second section follows them
//
// A reply that does not begin with "OK" is a failure whose text starts at byte 2
// ("ERInvalid Id").
struct PortalReply {
    std::size_t bodyOffset = 0;
    std::size_t sectionEnd = 0;

    // Whether the bytes received so far may still turn out to be an "OK" reply.
    static bool mayBeOk(std::string_view received);
    static bool isOk(std::string_view reply) { return reply.starts_with("OK"); }
    // Where body and second section of a complete "OK" reply start. Both offsets stay within
    // the reply whatever its length or section number says.
    static PortalReply locate(std::string_view reply);
    // The error text of a reply that is not "OK".
    static std::string failureText(std::string_view reply, const platform::LanguageStrings& strings);
};

} // namespace tolva
