#pragma once

#include "platform/ManualResetEvent.h"
#include "settings/UsageTimesFile.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace tolva {

class PortalClient;
class Settings;

// Times of an online period as the portal reads them: "%m-%d-%Y %H:%M:%S", local time.
std::string formatUsageTime(std::chrono::system_clock::time_point time);

// The report of one online period, as path and query for the portal's servlet. The times go in
// with their space written "%20": a raw space would end an HTTP request line.
std::string usageReportAddress(std::string_view distributionCode, std::string_view installationId,
                               const UsagePeriod& period);

struct UsageSetup {
    Settings& settings;
    PortalClient& client;
    UsageTimesFile& times;
    // Cleared at exit: the worker ends within one cycle, at once when its stop event is set too.
    std::atomic<bool>& running;
    platform::ManualResetEvent& stop;
    // Not working offline and connected to the portal.
    std::function<bool()> online;
    // Whether the program started online, and when.
    bool onlineAtStart = false;
    std::chrono::system_clock::time_point startTime;
    // A usage collection server that also hears of each period ("host" or "host:port"); empty
    // when the portal itself collects them, which then hears of each period once.
    std::string collectionHost;
    std::chrono::milliseconds cycle{15000};
};

// Measures online periods (from coming online, or starting online, to going
// offline or ending) and reports each to the portal; a period that cannot be
// reported waits in the usage times file and goes with the next report.
class UsageWorker {
public:
    explicit UsageWorker(UsageSetup setup);
    ~UsageWorker();
    UsageWorker(const UsageWorker&) = delete;
    UsageWorker& operator=(const UsageWorker&) = delete;

    void start();
    bool started() const;
    // Waits at most timeout for the worker to end; true when it has.
    bool waitForEnd(std::chrono::milliseconds timeout);

    // True when the portal confirmed the period.
    bool reportPeriod(const UsagePeriod& period);
    // Reports the stored period, if any, and empties the file once the portal confirmed it.
    void sendPending();
    // Stores the period from start to now as the pending one.
    void writePending(std::chrono::system_clock::time_point start);
    // At exit, after the worker ended: the period still open is reported, or stored when it
    // cannot be.
    void finishLastPeriod();

    bool onlineNow() const { return m_online; }

private:
    // Worker thread.
    void run();
    bool hasIdentity() const;

    UsageSetup m_setup;
    std::atomic<bool> m_online;
    std::atomic<std::chrono::system_clock::time_point> m_periodStart;
    std::atomic<bool> m_ended{false};
    std::mutex m_endMutex;
    std::condition_variable m_endChanged;
    mutable std::mutex m_threadMutex; // guards m_worker
    std::thread m_worker;
};

} // namespace tolva
