#pragma once

#include <mutex>
#include <string>
#include <string_view>

namespace tolva {

// The signed-in portal account as every portal operation sees it.
struct AccountState {
    std::string userId;   // sent as "uid=" by every portal operation
    std::string password; // sent as "wpassw="
    std::string hint;     // the "rpassw" value; in memory only
    std::string email;    // in memory only
    bool signedIn = false;
    // Set by a sign-in: the frame reads the portal's data again when it sees it.
    bool reload = false;
    // The sign-in dialog's "remember me" box.
    bool remember = false;
    // The password the user signed in with is not the one the portal returned.
    bool passwordDiffers = false;
    // The login reply's second section (the favourites' data), owned here.
    std::string data;

    // Takes the first four lines of a login reply's body: user id, password, hint and e-mail.
    // Lines end at "\n"; the end of the text ends the last one; missing lines leave their
    // field empty.
    void takeLoginLines(std::string_view body);

    // The account a good login reply makes: its lines, its second section as the data, signed
    // in and to be reloaded. The password differs when the portal's is not `comparePassword`.
    // A portal may leave the password out rather than send it back; the account then keeps
    // `sentPassword`, the one that signed in, which later requests must carry.
    static AccountState fromLoginReply(std::string_view body, std::string_view secondSection,
                                       std::string_view sentPassword, std::string_view comparePassword);
};

// The one account of the process, read and written by the user-interface thread and read by
// workers (which take a copy). Also holds the switch that makes the account dialog insist on
// an e-mail address: on at start, off only while the signed-in user edits the account.
class CurrentAccount {
public:
    AccountState get() const {
        std::lock_guard lock(m_mutex);
        return m_state;
    }
    void set(AccountState state) {
        std::lock_guard lock(m_mutex);
        m_state = std::move(state);
    }
    // Forgets the sign-in; the e-mail switch stays as it is.
    void signOut() { set({}); }
    bool signedIn() const { return get().signedIn; }

    bool emailRequired() const {
        std::lock_guard lock(m_mutex);
        return m_emailRequired;
    }
    void setEmailRequired(bool required) {
        std::lock_guard lock(m_mutex);
        m_emailRequired = required;
    }

private:
    mutable std::mutex m_mutex;
    AccountState m_state;
    bool m_emailRequired = true;
};

} // namespace tolva
