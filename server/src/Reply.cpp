/*
 * Builds the reply envelope strings: an "OK" or "ER" prefix, and for two sections the first
 * section's byte count before the newline.
 */
#include "Reply.h"

namespace tolva::server {

std::string okReply(std::string_view body) {
    std::string reply = "OK\n";
    reply += body;
    return reply;
}

std::string sectionsReply(std::string_view first, std::string_view second) {
    std::string reply = "OK" + std::to_string(first.size()) + "\n";
    reply += first;
    reply += second;
    return reply;
}

std::string errorReply(std::string_view text) {
    std::string reply = "ER";
    reply += text;
    return reply;
}

} // namespace tolva::server
