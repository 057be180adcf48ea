#pragma once

#include "platform/HistoryStore.h"

#include <filesystem>
#include <memory>

struct sqlite3;

namespace tolva::platform {

// The history in a SQLite database, $XDG_DATA_HOME/tolva/history.sqlite by
// default, in write-ahead-log mode so that a crash mid-write loses at most the
// last visit and never the file. Opened lazily: a store that cannot be opened
// reports each call as failed and the browser goes on without history.
class SqliteHistoryStore : public HistoryStore {
public:
    // At most this many pages are kept unless the caller says otherwise.
    static constexpr int64_t kDefaultPageLimit = 20000;

    explicit SqliteHistoryStore(std::filesystem::path file, int64_t pageLimit = kDefaultPageLimit);
    ~SqliteHistoryStore() override;

    static std::filesystem::path defaultPath();

    Status record(const HistoryVisit& visit) override;
    Result<std::vector<std::string>> days() override;
    Result<std::vector<std::string>> sites(const std::string& day) override;
    Result<std::vector<HistoryPage>> pages(const std::string& day, const std::string& site) override;
    Status removeDay(const std::string& day) override;
    Status removeSite(const std::string& day, const std::string& site) override;
    Status removePage(int64_t id) override;

private:
    struct Closer {
        void operator()(sqlite3* db) const;
    };
    Status open();
    Status prune();

    std::filesystem::path m_file;
    int64_t m_pageLimit;
    std::unique_ptr<sqlite3, Closer> m_db;
};

} // namespace tolva::platform
