#include "workers/BackgroundWorkers.h"

#include "settings/Settings.h"
#include "settings/SettingsFields.h"
#include "workers/AccountInfoFetch.h"

namespace tolva {

BackgroundWorkers::BackgroundWorkers(BackgroundSetup setup)
    : m_setup(std::move(setup)), m_times(m_setup.installFolder / "tqc.ini") {
    m_usage = std::make_unique<UsageWorker>(
        UsageSetup{m_setup.settings, m_setup.client, m_times, m_setup.running, m_usageStop, m_setup.online,
                   m_setup.onlineAtStart, m_setup.startTime, m_setup.collectionHost});
}

BackgroundWorkers::~BackgroundWorkers() {
    stopAll();
    // The update worker goes first: it may still start the usage worker. Exit has read its
    // counters already, so a transfer still running is of no use any more.
    if (m_updater)
        m_updater->cancel();
    m_updater.reset();
    m_notification.reset();
    m_ping.reset();
    m_mailCheck.reset();
    m_usage.reset();
    // Cancelled by the stop above.
    if (m_accountFetch.joinable())
        m_accountFetch.join();
}

void BackgroundWorkers::startAccountInfoFetch() {
    if (m_accountFetch.joinable() || m_account.settled())
        return;
    const auto account = m_setup.settings.account();
    if (!account || account->identityToken.empty()) {
        // Nobody is signed in: there is nothing to wait for.
        m_account.settle();
        return;
    }
    m_accountFetch =
        std::thread([this, address = accountInfoAddress(m_setup.settings, account->identityToken)] {
            fetchAccountInfo(m_setup.client, m_account, address, &m_stopping);
            m_account.settle();
        });
}

void BackgroundWorkers::startMailCheck(platform::WindowId frame, std::chrono::milliseconds cycle) {
    const Settings& settings = m_setup.settings;
    const auto account = settings.account();
    if (!account || account->identityToken.empty())
        return;
    startAccountInfoFetch();
    MailCheckConfig config = mailCheckConfig(settings, m_account.get());
    config.cycle = cycle;
    if (config.mailAddress.empty()) {
        // Worker thread. Without the address there is nothing to check: the mail check waits
        // for the fetch as long as it runs (the fetch has time-outs of its own).
        config.lookUpMailAddress = [this] {
            return m_account.waitUntilSettled(m_mailStop, std::chrono::hours(1)).mail;
        };
    }
    m_mailCheck = std::make_unique<MailCheck>(m_setup.loop, frame, m_mailStop, std::move(config));
    m_mailCheck->start();
}

void BackgroundWorkers::startNotificationPoll(platform::WindowId frame) {
    Settings& settings = m_setup.settings;
    const auto account = settings.account();
    startAccountInfoFetch();
    m_notification = std::make_unique<NotificationPoll>(NotificationSetup{
        m_setup.client, m_setup.loop, frame, m_notificationStop, settings.text(field::kNotificationPoll),
        account ? account->userId : std::string(), [this] {
            // Worker thread.
            return m_account.waitUntilSettled(m_notificationStop, kAccountInfoWait).communityName;
        }});
    m_notification->start();
}

void BackgroundWorkers::startKeepAlivePing() {
    const std::string address = m_setup.settings.text(field::kReportingBase) + "update";
    startAccountInfoFetch();
    m_ping = std::make_unique<KeepAlivePing>(m_setup.client, m_pingStop, address, [this] {
        // Worker thread.
        return keepAliveInterval(m_account.waitUntilSettled(m_pingStop, kAccountInfoWait).pingMinutes);
    });
    m_ping->start();
}

void BackgroundWorkers::startUpdateWorker(int skinVersion, int languageVersion) {
    m_updater = std::make_unique<UpdateWorker>(
        UpdateWorkerSetup{m_setup.settings, m_setup.client, m_setup.lz, m_setup.loop, m_update,
                          m_setup.installFolder, m_setup.key, skinVersion, languageVersion, [this] {
                              startUsageWorker();
                          }});
    m_updater->start();
}

// Update worker thread.
void BackgroundWorkers::startUsageWorker() {
    if (!m_usageStarted.exchange(true))
        m_usage->start();
}

void BackgroundWorkers::stopAll() {
    m_stopping = true;
    m_mailStop.set();
    m_usageStop.set();
    m_notificationStop.set();
    m_pingStop.set();
}

void BackgroundWorkers::waitForUsageWorker(std::chrono::milliseconds timeout) {
    if (m_usageStarted)
        m_usage->waitForEnd(timeout);
}

void BackgroundWorkers::finishLastPeriod() {
    m_usage->finishLastPeriod();
}

} // namespace tolva
