/*
 * Builds the mail check's settings and runs its IMAP polling worker. run() resolves the server and
 * address once. Each session connects, lets watch() greet, negotiate TLS, log in and poll LIST and
 * STATUS every cycle, then logs out and closes, and the next session follows a cycle later.
 * m_lastCount and m_finished are atomics that other threads read.
 */
#include "workers/MailCheck.h"

#include "ids/Messages.h"
#include "platform/Registry.h"
#include "settings/Settings.h"
#include "workers/AccountInfo.h"
#include "workers/ImapCommand.h"
#include "workers/ImapReply.h"
#include "workers/ImapSession.h"
#include "workers/MailConnection.h"

#include <algorithm>

namespace tolva {

MailCheckConfig mailCheckConfig(const Settings& settings, const AccountInfo& account) {
    MailCheckConfig config;
    config.server = settings.text(field::kMailServer);
    config.mailAddress = account.mail;
    if (auto record = settings.account())
        config.password = record->identityToken;
    return config;
}

std::chrono::milliseconds mailCheckCycle(const platform::Registry& registry) {
    auto value = registry.queryValue(platform::RootKey::CurrentUser, kMailCheckKey, kMailCheckCycleValue);
    if (!value || value->type != platform::ValueType::Dword || value->dword == 0)
        return MailCheckConfig::kCycle;
    // The registry holds seconds, capped at a day: 30 gives 30 s and 100000 gives 86400 s; a
    // missing, non-DWORD or zero value gives the five-minute default.
    return std::chrono::seconds(std::min<uint32_t>(value->dword, 24 * 60 * 60));
}

std::string mailUser(std::string_view mailAddress) {
    size_t at = mailAddress.find('@', 1);
    return std::string(mailAddress.substr(0, at));
}

MailCheck::~MailCheck() {
    m_stop.set();
    if (m_worker.joinable())
        m_worker.join();
}

// Any earlier worker is stopped and joined before the stop event is cleared, so this object runs
// at most one worker at a time.
void MailCheck::start() {
    if (m_worker.joinable()) {
        m_stop.set();
        m_worker.join();
    }
    m_stop.reset();
    m_finished = false;
    m_worker = std::thread([this] { run(); });
}

void MailCheck::run() {
    const auto server = parseMailServer(m_config.server);
    if (server && m_config.mailAddress.empty() && m_config.lookUpMailAddress)
        m_config.mailAddress = m_config.lookUpMailAddress();
    if (m_config.mailAddress.empty() || m_stop.isSet()) {
        // No mailbox to look at: a login as nobody would only be refused every cycle.
        m_finished = true;
        return;
    }
    const ImapCommand login = loginCommand(mailUser(m_config.mailAddress), m_config.password);
    while (server) {
        MailConnection connection(m_stop);
        if (!connection.connect(*server, std::chrono::steady_clock::now() + m_config.replyTimeout))
            break; // an unreachable server stays so for the run: no indicator is shown
        ImapSession session(connection, m_config.replyTimeout);
        watch(session, *server, login);
        if (!m_stop.isSet()) {
            // A courtesy to the server; the connection is closed whatever it answers.
            [[maybe_unused]] auto answer = session.exchange(logoutCommand());
        }
        connection.close();
        // waitFor returns true once the stop event is set, which ends the loop; otherwise the next
        // connection follows a cycle later.
        if (m_stop.waitFor(m_config.cycle))
            break;
    }
    m_finished = true;
}

void MailCheck::watch(ImapSession& session, const MailServer& server, const ImapCommand& login) {
    auto greeting = session.greeting();
    if (!greeting)
        return;
    const ImapGreeting kind = greetingOf(*greeting);
    if (kind == ImapGreeting::Bye || kind == ImapGreeting::Malformed)
        return;
    // A pre-authenticated greeting skips capabilities, TLS and login and goes straight to polling.
    if (kind == ImapGreeting::Ok) {
        auto capabilities = capabilitiesOf(*greeting);
        if (!capabilities) {
            auto reply = session.exchange(capabilityCommand());
            if (!reply)
                return;
            capabilities = capabilitiesOf(*reply);
        }
        if (capabilities && capabilities->startTls) {
            if (!session.startTls(server.host, m_config.extraTrustFile))
                return;
            // What the server offered before encryption may have been altered on the way: ask again.
            auto reply = session.exchange(capabilityCommand());
            if (!reply)
                return;
            capabilities = capabilitiesOf(*reply);
        }
        // The server refuses passwords over this connection: sending one would only expose it.
        if (capabilities && capabilities->loginDisabled)
            return;
        auto reply = session.exchange(login);
        // A NO or BAD completion still counts as a reply, so ok() is checked as well as the
        // transport result.
        if (!reply || !reply->ok() || reply->saysBye())
            return;
    }

    for (;;) {
        auto list = session.exchange(listCommand());
        if (!list || list->saysBye())
            return;
        // A LIST reply without a usable mailbox sends no STATUS and posts nothing this cycle.
        if (auto mailbox = firstListedMailbox(*list)) {
            auto status = session.exchange(statusCommand(*mailbox));
            if (!status)
                return;
            // Counts above ten are posted as ten; a zero count is posted too but leaves
            // m_lastCount unchanged.
            const int count = std::min(recentCount(*status), MailCheck::kMaxCount);
            if (count > 0)
                m_lastCount = count;
            m_loop.post(m_frame, platform::Message{kMailState, static_cast<uint64_t>(count), 0, {}});
            if (status->saysBye())
                return;
        }
        if (m_stop.waitFor(m_config.cycle))
            return;
    }
}

} // namespace tolva
