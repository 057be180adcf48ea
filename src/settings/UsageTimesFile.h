#pragma once

#include "platform/Result.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace tolva {

// One online period not yet reported, as "%m-%d-%Y %H:%M:%S" texts.
struct UsagePeriod {
    std::string start;
    std::string end;
    bool operator==(const UsagePeriod&) const = default;
};

// The usage times file "tqc.ini": two archive strings (a one-byte length and
// the characters), the start and the end of the unreported online period. An
// empty file means nothing is pending. All its users share one lock. Every
// write replaces the whole file at once: a crash leaves the old period or the
// new one.
class UsageTimesFile {
public:
    explicit UsageTimesFile(std::filesystem::path path) : m_path(std::move(path)) {}

    // Nothing when the file is missing or empty; an error when it is damaged.
    Result<std::optional<UsagePeriod>> read() const;
    Status write(const UsagePeriod& period);
    // Empties the file: nothing is pending any more.
    Status clear();
    // Empties the file only while it still holds this period: a report and a newer
    // write racing each other never lose the newer period.
    Status clearIfStill(const UsagePeriod& period);

    static std::string encode(const UsagePeriod& period);
    static Result<std::optional<UsagePeriod>> decode(std::string_view bytes);

    const std::filesystem::path& path() const { return m_path; }

private:
    Result<std::optional<UsagePeriod>> readLocked() const;

    std::filesystem::path m_path;
    mutable std::mutex m_mutex;
};

} // namespace tolva
