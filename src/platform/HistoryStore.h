#pragma once

#include "platform/Result.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tolva::platform {

// One visited page as the history keeps it: grouped under the local day of
// the visit ("2026-12-13") and the site (the host of its address).
struct HistoryVisit {
    std::string day;
    std::string site;
    std::string url;
    std::string title;
    int64_t time = 0; // seconds since the epoch
};

struct HistoryPage {
    int64_t id = 0;
    std::string url;
    std::string title;
    int64_t time = 0;
};

// The program's own record of the pages the user saw, days -> sites -> pages,
// each level read on demand. A page visited again on the same day keeps one
// entry with the latest title and time. The store is bounded: when it holds
// more than its limit of pages, whole days go, oldest first.
// UI thread only (one writer).
class HistoryStore {
public:
    virtual ~HistoryStore() = default;

    virtual Status record(const HistoryVisit& visit) = 0;
    // Newest day first.
    virtual Result<std::vector<std::string>> days() = 0;
    // In the order of their names, letter case aside.
    virtual Result<std::vector<std::string>> sites(const std::string& day) = 0;
    // In the order of their titles, letter case aside (the address when a page has none).
    virtual Result<std::vector<HistoryPage>> pages(const std::string& day, const std::string& site) = 0;
    virtual Status removeDay(const std::string& day) = 0;
    virtual Status removeSite(const std::string& day, const std::string& site) = 0;
    virtual Status removePage(int64_t id) = 0;
};

} // namespace tolva::platform
