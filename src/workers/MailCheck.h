#pragma once

#include "platform/ManualResetEvent.h"
#include "platform/UiLoop.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace tolva::platform {
class Registry;
}

namespace tolva {

class Settings;
struct AccountInfo;
struct MailServer;
class ImapSession;
struct ImapCommand;

struct MailCheckConfig {
    // How long the worker waits between two looks at the mailbox, and after a failed session.
    static constexpr std::chrono::milliseconds kCycle{5 * 60 * 1000};
    // How long a connection or a reply may take before the session is given up.
    static constexpr std::chrono::milliseconds kReplyTimeout{10 * 1000};

    std::string server;      // "host" or "host:port" (settings field 22)
    std::string mailAddress; // the account information's mail address: the user is its local part
    std::string password;    // the current account's identity token
    std::chrono::milliseconds cycle = kCycle;
    std::chrono::milliseconds replyTimeout = kReplyTimeout;
    // Certificates trusted for the server's TLS beside the system's own (an installation with a
    // private authority; tests). Empty for none.
    std::string extraTrustFile;
    // Asked on the worker's thread, before the first connection, when the mail address is not
    // known yet (the account information has not been fetched): gives the address, or nothing
    // when there is none, which ends the worker.
    std::function<std::string()> lookUpMailAddress;
};

// An installation (or a test) may check more often than every five minutes: a number of
// seconds in the current user's registry value below; anything else keeps the default.
constexpr const char* kMailCheckKey = "Software\\Tolva Browser\\Mail check";
constexpr const char* kMailCheckCycleValue = "CycleSeconds";
std::chrono::milliseconds mailCheckCycle(const platform::Registry& registry);

// The mail check's settings for the current account, taken once when the worker starts.
MailCheckConfig mailCheckConfig(const Settings& settings, const AccountInfo& account);

// The mailbox user of a mail address: its text up to the first "@" after the first character;
// the whole address when there is none.
std::string mailUser(std::string_view mailAddress);

// Watches the user's mailbox with IMAP and posts the number of recent messages to the main frame
// (kMailState, first parameter 0..10). It logs in (over TLS when the server offers it), lists the
// mailboxes, asks the first for its recent messages, and asks again every cycle. A refused login,
// a broken connection or a reply that does not come in time ends the session; a new one begins a
// cycle later. A server that cannot be reached at all ends the worker, as does the stop event.
class MailCheck {
public:
    // The mail button shows at most this many.
    static constexpr int kMaxCount = 10;

    MailCheck(platform::UiLoop& loop, platform::WindowId frame, platform::ManualResetEvent& stop,
              MailCheckConfig config)
        : m_loop(loop), m_frame(frame), m_stop(stop), m_config(std::move(config)) {}
    // Sets the stop event and waits for the worker, which then ends within a fraction of a second.
    ~MailCheck();
    MailCheck(const MailCheck&) = delete;
    MailCheck& operator=(const MailCheck&) = delete;

    // Clears the stop event and starts the worker (ending one started before).
    void start();
    // Whether the worker has ended (stopped, or no server to watch).
    bool finished() const { return m_finished; }
    // The last count above 0 that the worker found; 0 until then.
    int lastCount() const { return m_lastCount; }

private:
    // Worker thread.
    void run();
    void watch(ImapSession& session, const MailServer& server, const ImapCommand& login);

    platform::UiLoop& m_loop;
    platform::WindowId m_frame;
    platform::ManualResetEvent& m_stop;
    MailCheckConfig m_config;
    std::atomic<int> m_lastCount{0};
    std::atomic<bool> m_finished{false};
    std::thread m_worker;
};

} // namespace tolva
