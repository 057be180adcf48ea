#pragma once

#include "platform/LzExpand.h"
#include "platform/ManualResetEvent.h"
#include "platform/UiLoop.h"
#include "settings/UsageTimesFile.h"
#include "workers/AccountInfo.h"
#include "workers/KeepAlivePing.h"
#include "workers/MailCheck.h"
#include "workers/NotificationPoll.h"
#include "workers/UpdateWorker.h"
#include "workers/UsageWorker.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

namespace tolva {

class PortalClient;
class Settings;

struct BackgroundSetup {
    Settings& settings;
    PortalClient& client;
    platform::LzExpand& lz;
    platform::UiLoop& loop;
    std::atomic<bool>& running;
    std::filesystem::path installFolder;
    SigningKey key;
    // Not working offline and connected to the portal.
    std::function<bool()> online;
    bool onlineAtStart = false;
    std::chrono::system_clock::time_point startTime;
    // A usage collection server besides the portal ("host[:port]"); empty for none.
    std::string collectionHost;
};

// The mail check, the update worker, the usage worker, the notification poll and the
// keep-alive ping of one run, with the state they share with the frame and with exit.
class BackgroundWorkers {
public:
    explicit BackgroundWorkers(BackgroundSetup setup);
    ~BackgroundWorkers();
    BackgroundWorkers(const BackgroundWorkers&) = delete;
    BackgroundWorkers& operator=(const BackgroundWorkers&) = delete;

    // The notification poll and the keep-alive ping wait this long at most for the account
    // information before their first request; with it late they go on with what is known.
    static constexpr std::chrono::seconds kAccountInfoWait{30};

    // UI thread, once the main frame exists. The first of these starts the run's account
    // information fetch (for the signed-in profile's identity token); each worker waits for its
    // end before it starts work. The mail check watches the current account's mailbox (nothing
    // without a signed-in profile or a mail server).
    void startMailCheck(platform::WindowId frame, std::chrono::milliseconds cycle);
    void startNotificationPoll(platform::WindowId frame);
    void startKeepAlivePing();
    // skinVersion and languageVersion: the versions of the packages in use.
    void startUpdateWorker(int skinVersion, int languageVersion);

    // Exit: sets every stop event (the running flag was cleared before).
    void stopAll();
    void waitForUsageWorker(std::chrono::milliseconds timeout);
    void finishLastPeriod();

    UpdateState& updateState() { return m_update; }
    AccountInformation& accountInformation() { return m_account; }
    UsageTimesFile& usageTimes() { return m_times; }

private:
    // Update worker thread.
    void startUsageWorker();
    // UI thread: the account information fetch, once a run.
    void startAccountInfoFetch();

    BackgroundSetup m_setup;
    UpdateState m_update;
    AccountInformation m_account;
    UsageTimesFile m_times;
    platform::ManualResetEvent m_usageStop;
    platform::ManualResetEvent m_notificationStop;
    platform::ManualResetEvent m_pingStop;
    platform::ManualResetEvent m_mailStop;
    // Set with the stop events: ends an account information fetch the mail check waits for.
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_usageStarted{false};
    std::unique_ptr<UsageWorker> m_usage;
    std::unique_ptr<NotificationPoll> m_notification;
    std::unique_ptr<KeepAlivePing> m_ping;
    std::unique_ptr<MailCheck> m_mailCheck;
    std::unique_ptr<UpdateWorker> m_updater;
    std::thread m_accountFetch;
};

} // namespace tolva
