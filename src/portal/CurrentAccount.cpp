/*
 * Builds an account from a portal login reply. takeLoginLines fills the four line fields in order.
 * fromLoginReply then marks the account signed in and due for reload, falls back to the sent
 * password when the reply's is empty, and keeps the second section as data.
 */
#include "portal/CurrentAccount.h"

namespace tolva {

void AccountState::takeLoginLines(std::string_view body) {
    std::string* fields[] = {&userId, &password, &hint, &email};
    for (std::string* field : fields) {
        const size_t end = body.find('\n');
        std::string_view line = body.substr(0, end);
        // A reply written on another system may end its lines with CR LF.
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        *field = std::string(line);
        // With no newline left, every later field gets empty text.
        body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
    }
}

AccountState AccountState::fromLoginReply(std::string_view body, std::string_view secondSection,
                                          std::string_view sentPassword, std::string_view comparePassword) {
    AccountState state;
    state.takeLoginLines(body);
    state.signedIn = true;
    state.reload = true;
    if (state.password.empty())
        state.password = sentPassword;
    state.passwordDiffers = comparePassword != state.password;
    state.data = std::string(secondSection);
    return state;
}

} // namespace tolva
