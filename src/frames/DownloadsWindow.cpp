/*
 * Turns download state changes into worded rows for a downloads view and sends the view's buttons
 * back to the downloads service. The constructor gives the view its texts and three actions and
 * registers as observer; the destructor unregisters. Each downloadChanged updates or appends an
 * entry with a smoothed byte rate, then refresh() rebuilds every row and hands the whole list to
 * the view; a new download also presents the view. Entries stay in arrival order until
 * clearFinished() removes those no longer running.
 */
#include "frames/DownloadsWindow.h"

#include "ids/LanguageResources.h"
#include "web/BrowserTexts.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace tolva {

namespace {

using Status = platform::DownloadState::Status;

// How much of the newest sample the smoothed rate takes.
constexpr double kRateWeight = 0.3;

// Only differences between readings are used, so the clock's epoch does not matter.
double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

DownloadsWindow::DownloadsWindow(platform::Downloads& downloads, platform::DownloadsView& view,
                                 const platform::LanguageStrings& language, Clock clock)
    : m_downloads(downloads), m_view(view), m_language(language),
      m_clock(clock ? std::move(clock) : Clock(steadySeconds)) {
    m_view.setTexts({browserText(language, browser_text::kDownloadsTitle),
                     browserText(language, browser_text::kDownloadCancel),
                     browserText(language, browser_text::kDownloadOpenFolder),
                     browserText(language, browser_text::kDownloadsClearFinished)});
    m_view.setActions({[this](uint64_t id) { cancel(id); }, [this](uint64_t id) { openFolder(id); },
                       [this] {
                           clearFinished();
                       }});
    m_downloads.setObserver(this);
}

DownloadsWindow::~DownloadsWindow() {
    m_downloads.setObserver(nullptr);
}

void DownloadsWindow::downloadChanged(const platform::DownloadState& state) {
    const double now = m_clock();
    auto found = std::find_if(m_entries.begin(), m_entries.end(),
                              [&](const Entry& e) { return e.state.id == state.id; });
    // A new download starts with no rate and its current byte count as the first sample.
    if (found == m_entries.end()) {
        m_entries.push_back({state, now, state.received, 0});
        refresh();
        m_view.present();
        return;
    }
    Entry& entry = *found;
    const double elapsed = now - entry.sampleTime;
    // A sample is taken only when time has passed and the count did not go back; otherwise the old
    // sample and rate stay. Example: 100000 more bytes over 2 s is 50000 B/s; with a rate of 20000
    // the new rate is 20000 + 0.3 × 30000 = 29000.
    if (elapsed > 0 && state.received >= entry.sampleBytes) {
        const double sample = static_cast<double>(state.received - entry.sampleBytes) / elapsed;
        // A zero rate takes the sample whole, so a stalled first sample leaves the next one to
        // start over.
        entry.rate = entry.rate == 0 ? sample : entry.rate + kRateWeight * (sample - entry.rate);
        entry.sampleTime = now;
        entry.sampleBytes = state.received;
    }
    entry.state = state;
    refresh();
}

platform::DownloadRow DownloadsWindow::rowFor(const Entry& entry) const {
    const platform::DownloadState& s = entry.state;
    platform::DownloadRow row;
    row.id = s.id;
    row.name = s.name;
    switch (s.status) {
    case Status::Running: {
        row.canCancel = true;
        // Without a known total only the bytes received show.
        row.status = s.total ? fillText(browserText(m_language, browser_text::kDownloadBytes),
                                        formatBytes(s.received), formatBytes(s.total))
                             : formatBytes(s.received);
        // Time left needs both a rate and bytes still due: 5 MB of 10 MB at 1 MB/s leaves 5 s.
        if (entry.rate > 0) {
            row.status += ", " + fillText(browserText(m_language, browser_text::kDownloadRate),
                                          formatBytes(static_cast<uint64_t>(entry.rate)));
            if (s.total > s.received)
                row.status +=
                    ", " + fillText(browserText(m_language, browser_text::kDownloadTimeLeft),
                                    formatDuration(static_cast<double>(s.total - s.received) / entry.rate));
        }
        if (s.total)
            row.fraction = std::min(1.0, static_cast<double>(s.received) / static_cast<double>(s.total));
        break;
    }
    case Status::Done:
        row.status = browserText(m_language, browser_text::kDownloadDone) + ", " + formatBytes(s.received);
        row.fraction = 1;
        row.canOpenFolder = true;
        break;
    case Status::Failed:
        row.status = fillText(browserText(m_language, browser_text::kDownloadFailed), s.error);
        row.fraction = 0;
        break;
    case Status::Cancelled:
        row.status = browserText(m_language, browser_text::kDownloadCancelled);
        row.fraction = 0;
        break;
    }
    return row;
}

void DownloadsWindow::refresh() {
    m_rows.clear();
    for (const Entry& entry : m_entries)
        m_rows.push_back(rowFor(entry));
    m_view.setRows(m_rows);
}

void DownloadsWindow::cancel(uint64_t id) {
    m_downloads.cancel(id);
}

void DownloadsWindow::openFolder(uint64_t id) {
    // An id with no folder recorded opens nothing.
    for (const Entry& entry : m_entries) {
        if (entry.state.id == id && !entry.state.folder.empty())
            m_downloads.openFolder(entry.state.folder);
    }
}

void DownloadsWindow::clearFinished() {
    // Done, failed and cancelled entries go; running ones stay.
    std::erase_if(m_entries, [](const Entry& e) { return e.state.status != Status::Running; });
    refresh();
}

size_t DownloadsWindow::running() const {
    return static_cast<size_t>(std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) {
        return e.state.status == Status::Running;
    }));
}

bool DownloadsWindow::confirmQuit(platform::MessageBox& messageBox, platform::WindowId owner) {
    if (running() == 0)
        return true;
    // Any answer but Yes keeps the program and its downloads running.
    if (messageBox.show(owner, browserText(m_language, browser_text::kConfirmQuitDownloads),
                        browserText(m_language, browser_text::kDownloadsTitle),
                        platform::MessageBoxButtons::YesNo,
                        platform::MessageBoxIcon::Question) != platform::MessageBoxResult::Yes)
        return false;
    // Cancellation is only requested; true is returned without waiting for the downloads to stop.
    for (const Entry& entry : m_entries) {
        if (entry.state.status == Status::Running)
            m_downloads.cancel(entry.state.id);
    }
    return true;
}

std::string DownloadsWindow::formatBytes(uint64_t bytes) {
    static constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB"};
    if (bytes < 1024)
        return std::to_string(bytes) + " bytes";
    double value = static_cast<double>(bytes) / 1024;
    size_t unit = 0;
    // Stops at TB, so larger sizes show as thousands of TB. Example: 1572864 bytes is 1536 KB,
    // then 1.5 MB.
    while (value >= 1024 && unit + 1 < std::size(kUnits)) {
        value /= 1024;
        ++unit;
    }
    char text[32];
    // One decimal below ten, whole numbers above: "1.5 MB", "200 MB".
    if (value < 10)
        std::snprintf(text, sizeof text, "%.1f %s", std::floor(value * 10) / 10, kUnits[unit]);
    else
        std::snprintf(text, sizeof text, "%.0f %s", std::floor(value), kUnits[unit]);
    return text;
}

std::string DownloadsWindow::formatDuration(double seconds) {
    // A stalled transfer can promise any length of time: beyond a few years it says no more.
    const auto total = static_cast<long long>(std::ceil(std::clamp(seconds, 0.0, 1e8)));
    char text[32];
    if (total < 60)
        std::snprintf(text, sizeof text, "%lld s", total);
    else if (total < 3600)
        std::snprintf(text, sizeof text, "%lld min %02lld s", total / 60, total % 60);
    else
        std::snprintf(text, sizeof text, "%lld h %02lld min", total / 3600, total % 3600 / 60);
    return text;
}

} // namespace tolva
