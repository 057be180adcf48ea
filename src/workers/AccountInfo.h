#pragma once

#include "platform/ManualResetEvent.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>

namespace tolva {

class Settings;

// What the portal tells about the signed-in account: the names and numbers that the messenger
// launch, the mail check and the keep-alive ping need.
struct AccountInfo {
    std::string communityName;
    std::string mail;
    std::string netphoneNum;
    std::string pingMinutes; // the keep-alive ping's interval; "0" or empty means its default

    bool operator==(const AccountInfo&) const = default;
};

// Reads the portal's reply, one "key=value" a line:
//
//   communityName=hal\r\n
//   mail=hal@example.org\n
//   netphoneNum=\n
//   timeout=25            (the last value may run to the end of the text)
//
// A key counts only at the start of a line, so that a value holding "mail=" is never taken for
// the mail address. A missing key yields an empty value; a carriage return before the line feed is
// not part of the value (a mail address ending in one would go into the mail server's login line).
AccountInfo parseAccountInfo(std::string_view reply);

// The address of the account information: the reporting server's base address, the account
// information path and the identity token the user signed in with.
std::string accountInfoAddress(const Settings& settings, std::string_view identityToken);

// The account information for the whole run, written by the fetch worker and read by the other
// workers when they start. Until a fetch succeeds the texts are empty and the ping interval is "0".
//
// The workers that put these values into their first request (the notification poll's community
// name, the keep-alive ping's interval, the mail check's address) wait until the run's fetch has
// ended, well or not, before they start: a request made a moment too early would carry empty
// values for the whole run.
class AccountInformation {
public:
    AccountInfo get() const {
        std::lock_guard lock(m_mutex);
        return m_info;
    }
    void set(AccountInfo info) {
        std::lock_guard lock(m_mutex);
        m_info = std::move(info);
    }

    // The run's fetch has ended (or there is nothing to fetch): whoever waits goes on.
    void settle() {
        {
            std::lock_guard lock(m_mutex);
            m_settled = true;
        }
        m_changed.notify_all();
    }
    bool settled() const {
        std::lock_guard lock(m_mutex);
        return m_settled;
    }
    // Worker thread: waits until the fetch has ended, `stop` is set or `bound` has passed, and
    // gives the values known then. `stop` is looked at every few milliseconds, so that exit never
    // waits for the fetch.
    AccountInfo waitUntilSettled(const platform::ManualResetEvent& stop,
                                 std::chrono::milliseconds bound) const;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    AccountInfo m_info{"", "", "", "0"};
    bool m_settled = false;
};

} // namespace tolva
