#pragma once

#include "platform/HistoryStore.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tolva {

// Whether a finished page belongs in the history: pages of the web and local
// files, not the program's own (about: pages, the page cache's addresses,
// pages built from data or script).
bool belongsInHistory(std::string_view url);
// The local date of a moment, "YYYY-MM-DD": the history's day folders turn at
// local midnight.
std::string historyDay(int64_t time);
// The site folder of an address: its host in lower case without a port, or
// its scheme for addresses without a host ("file").
std::string historySite(std::string_view url);

// Keeps every top-level page the user sees. UI thread only.
class HistoryRecorder {
public:
    using Clock = std::function<int64_t()>; // seconds since the epoch
    HistoryRecorder(platform::HistoryStore& store, Clock clock);

    // A top-level page finished loading, or its title arrived afterwards.
    // The same page with the same title again the same day (a page that
    // sets its title over and over) is not written again.
    void pageFinished(const std::string& url, const std::string& title);

private:
    std::string m_lastUrl;
    std::string m_lastTitle;
    std::string m_lastDay;
    platform::HistoryStore& m_store;
    Clock m_clock;
};

} // namespace tolva
