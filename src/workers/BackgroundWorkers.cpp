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
}

void BackgroundWorkers::startMailCheck(platform::WindowId frame, std::chrono::milliseconds cycle) {
    const Settings& settings = m_setup.settings;
    const auto account = settings.account();
    if (!account || account->identityToken.empty())
        return;
    MailCheckConfig config = mailCheckConfig(settings, m_account.get());
    config.cycle = cycle;
    if (config.mailAddress.empty()) {
        // Worker thread.
        config.lookUpMailAddress = [this, address = accountInfoAddress(settings, account->identityToken)] {
            fetchAccountInfo(m_setup.client, m_account, address, &m_stopping);
            return m_account.get().mail;
        };
    }
    m_mailCheck = std::make_unique<MailCheck>(m_setup.loop, frame, m_mailStop, std::move(config));
    m_mailCheck->start();
}

void BackgroundWorkers::startNotificationPoll(platform::WindowId frame) {
    Settings& settings = m_setup.settings;
    const auto account = settings.account();
    m_notification = std::make_unique<NotificationPoll>(NotificationSetup{
        m_setup.client, m_setup.loop, frame, m_notificationStop, settings.text(field::kNotificationPoll),
        account ? account->userId : std::string(), m_account.get().communityName});
    m_notification->start();
}

void BackgroundWorkers::startKeepAlivePing() {
    const std::string address = m_setup.settings.text(field::kReportingBase) + "update";
    m_ping = std::make_unique<KeepAlivePing>(m_setup.client, m_pingStop, address,
                                             keepAliveInterval(m_account.get().pingMinutes));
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
