/*
 * Accepts only ASCII letters, digits and "_.@-", so a blank or any byte of a multi-byte UTF-8
 * character rejects the whole text.
 */
#include "portal/IsPortalText.h"

namespace tolva {

bool IsPortalText(std::string_view text) {
    for (char c : text) {
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        bool digit = c >= '0' && c <= '9';
        bool mark = c == '_' || c == '.' || c == '@' || c == '-';
        if (!letter && !digit && !mark)
            return false;
    }
    return true;
}

} // namespace tolva
