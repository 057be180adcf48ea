/*
 * Tracks online periods on a worker thread by polling m_setup.online() once per cycle. Going
 * online opens a period and sends any stored one; going offline writes the closed period to the
 * usage times file. Each report goes to the portal, and also to a collection host when one is set,
 * but only the portal's "OK" confirms it. Start, destruction and the wait at exit coordinate
 * through m_threadMutex, the stop event and m_ended.
 */
#include "workers/UsageWorker.h"

#include "platform/Log.h"
#include "portal/FetchWhole.h"
#include "settings/Settings.h"
#include "settings/SettingsFields.h"

#include <ctime>

namespace tolva {
namespace {

// The portal answers "OK" or an error text; nothing longer is read.
constexpr std::size_t kMaxReplySize = 4096;

// Only spaces need escaping: the formatted times hold otherwise just digits, dashes and colons.
std::string escapeSpaces(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == ' ')
            out += "%20";
        else
            out += c;
    }
    return out;
}

} // namespace

std::string formatUsageTime(std::chrono::system_clock::time_point time) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    // The result is always 19 characters, well within the 32-byte buffer.
    std::strftime(text, sizeof text, "%m-%d-%Y %H:%M:%S", &local);
    return text;
}

std::string usageReportAddress(std::string_view distributionCode, std::string_view installationId,
                               const UsagePeriod& period) {
    // Example: code "c", id "i" and a start of "A B" give
    // "/servlet/my?e=au&f=a&sos=c&id=i&d=A%20B&t=" followed by the escaped end.
    return "/servlet/my?e=au&f=a&sos=" + std::string(distributionCode) +
           "&id=" + std::string(installationId) + "&d=" + escapeSpaces(period.start) +
           "&t=" + escapeSpaces(period.end);
}

UsageWorker::UsageWorker(UsageSetup setup)
    : m_setup(std::move(setup)), m_online(m_setup.onlineAtStart), m_periodStart(m_setup.startTime) {}

UsageWorker::~UsageWorker() {
    // Setting stop wakes the worker's wait at once; the lock keeps start from creating a thread
    // while the old one is joined.
    m_setup.stop.set();
    std::lock_guard lock(m_threadMutex);
    if (m_worker.joinable())
        m_worker.join();
}

// Any thread: the update worker starts it while exit may already be waiting for it.
void UsageWorker::start() {
    std::lock_guard lock(m_threadMutex);
    // A second start is ignored, and so is a start after a thread that ended but was not joined.
    if (m_worker.joinable())
        return;
    m_worker = std::thread([this] { run(); });
}

bool UsageWorker::started() const {
    std::lock_guard lock(m_threadMutex);
    return m_worker.joinable();
}

bool UsageWorker::waitForEnd(std::chrono::milliseconds timeout) {
    // The lock is held through the wait and the join, so start and the destructor cannot touch
    // m_worker meanwhile.
    std::lock_guard threadLock(m_threadMutex);
    if (!m_worker.joinable())
        return true;
    {
        std::unique_lock lock(m_endMutex);
        // The predicate reads m_ended, so a notification sent before the wait is not missed. The
        // join follows only once the thread has ended, so it does not block beyond the timeout.
        if (!m_endChanged.wait_for(lock, timeout, [this] { return m_ended.load(); }))
            return false;
    }
    m_worker.join();
    return true;
}

bool UsageWorker::hasIdentity() const {
    return m_setup.settings.isSet(field::kInstallationId);
}

bool UsageWorker::reportPeriod(const UsagePeriod& period) {
    const std::string address = usageReportAddress(m_setup.settings.text(field::kDistributionCode),
                                                   m_setup.settings.text(field::kInstallationId), period);
    // The collection server's answer does not matter; only the portal's confirms the period.
    if (!m_setup.collectionHost.empty())
        (void)FetchWhole(m_setup.client, "http://" + m_setup.collectionHost + address, kMaxReplySize);
    auto reply = FetchWhole(m_setup.client, address, kMaxReplySize);
    // Unlike registration's reply, this match is case-sensitive.
    return reply && reply->starts_with("OK");
}

void UsageWorker::sendPending() {
    auto pending = m_setup.times.read();
    if (!pending.ok()) {
        // A damaged file holds no period anyone could report: start it afresh.
        platform::logLine(pending.error());
        (void)m_setup.times.clear();
        return;
    }
    // With nothing pending, or a refused report, the file is left as it is for the next try.
    if (!*pending || !reportPeriod(**pending))
        return;
    // A period written meanwhile (the machine went offline again) is newer: it stays.
    if (Status cleared = m_setup.times.clearIfStill(**pending); !cleared.ok())
        platform::logLine("the reported online period stays pending: " + cleared.error());
}

void UsageWorker::writePending(std::chrono::system_clock::time_point start) {
    UsagePeriod period{formatUsageTime(start), formatUsageTime(std::chrono::system_clock::now())};
    if (Status written = m_setup.times.write(period); !written.ok())
        platform::logLine("an online period was lost: " + written.error());
}

// Worker thread.
void UsageWorker::run() {
    if (m_setup.online() && hasIdentity())
        sendPending();
    // Reset after the first send, so the loop below waits whole cycles until stop is set again.
    m_setup.stop.reset();
    while (m_setup.running) {
        const bool online = m_setup.online();
        // Only changes act: staying online or staying offline does nothing in a cycle.
        if (online && !m_online) {
            m_periodStart = std::chrono::system_clock::now();
            m_online = true;
            if (hasIdentity())
                sendPending();
        } else if (!online && m_online) {
            writePending(m_periodStart);
            m_online = false;
        }
        // True when stop is set; otherwise running is read again after one cycle.
        if (m_setup.stop.waitFor(m_setup.cycle))
            break;
    }
    {
        // Set under m_endMutex so waitForEnd cannot test its predicate between this write and the
        // notification.
        std::lock_guard lock(m_endMutex);
        m_ended = true;
    }
    m_endChanged.notify_all();
}

void UsageWorker::finishLastPeriod() {
    // Offline means no period is open.
    if (!m_online)
        return;
    const auto start = m_periodStart.load();
    // A period that cannot be reported now, offline or unconfirmed, is stored for a later run.
    if (m_setup.online() && hasIdentity()) {
        UsagePeriod period{formatUsageTime(start), formatUsageTime(std::chrono::system_clock::now())};
        if (reportPeriod(period))
            return;
    }
    writePending(start);
}

} // namespace tolva
