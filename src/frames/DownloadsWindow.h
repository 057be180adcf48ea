#pragma once

#include "platform/Downloads.h"
#include "platform/LanguageStrings.h"
#include "platform/MessageBox.h"

#include <functional>
#include <string>
#include <vector>

namespace tolva {

// The logic of the downloads window: one row per download of the run, worded
// in the user's language (name, bytes, rate, time left; how it ended), and
// its buttons (cancel, open the folder, clear the finished ones). The window
// itself is a platform view; it appears when a download starts.
class DownloadsWindow : public platform::DownloadObserver {
public:
    // Seconds on a steady clock; tests pass their own.
    using Clock = std::function<double()>;
    DownloadsWindow(platform::Downloads& downloads, platform::DownloadsView& view,
                    const platform::LanguageStrings& language, Clock clock = {});
    ~DownloadsWindow() override;
    DownloadsWindow(const DownloadsWindow&) = delete;
    DownloadsWindow& operator=(const DownloadsWindow&) = delete;

    void downloadChanged(const platform::DownloadState& state) override;

    void cancel(uint64_t id);
    void openFolder(uint64_t id);
    void clearFinished();
    size_t running() const;
    const std::vector<platform::DownloadRow>& rows() const { return m_rows; }

    // Before the program ends: with downloads running, asks whether to stop
    // them. True when the program may end (the running ones are cancelled).
    bool confirmQuit(platform::MessageBox& messageBox, platform::WindowId owner);

    // "512 bytes", "1.5 KB", "200 MB" (powers of 1024).
    static std::string formatBytes(uint64_t bytes);
    // "45 s", "3 min 05 s", "2 h 07 min".
    static std::string formatDuration(double seconds);

private:
    struct Entry {
        platform::DownloadState state;
        double sampleTime = 0;
        uint64_t sampleBytes = 0;
        // Bytes per second, smoothed; 0 until the second sample.
        double rate = 0;
    };
    platform::DownloadRow rowFor(const Entry& entry) const;
    void refresh();

    platform::Downloads& m_downloads;
    platform::DownloadsView& m_view;
    const platform::LanguageStrings& m_language;
    Clock m_clock;
    std::vector<Entry> m_entries;
    std::vector<platform::DownloadRow> m_rows;
};

} // namespace tolva
