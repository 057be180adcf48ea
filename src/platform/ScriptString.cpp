#include "platform/ScriptString.h"

#include <cstdio>

namespace tolva::platform {

std::string quotedScriptString(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        // Unsigned, so UTF-8 bytes above 0x7F compare high and pass through unchanged.
        auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20 || c == '<') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

} // namespace tolva::platform
