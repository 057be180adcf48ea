#include "portal/CurrentAccount.h"

namespace tolva {

void AccountState::takeLoginLines(std::string_view body) {
    std::string* fields[] = {&userId, &password, &hint, &email};
    for (std::string* field : fields) {
        const size_t end = body.find('\n');
        *field = std::string(body.substr(0, end));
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
