#pragma once

#include "platform/Result.h"

#include <string>
#include <string_view>
#include <vector>

namespace tolva {

class Settings;

// A distribution configuration: lines of values (each optionally labelled
// "#label#value") that seed most installation fields, line n setting the
// field of row n of the rule table.
class DistributionConfig {
public:
    // The most a configuration file is read of.
    static constexpr size_t kMaxFileSize = 9181;
    static constexpr size_t kLineCount = 25;

    // Splits text into values; a text starting with "<" (an error page served
    // in place of the file) or an empty text is not a configuration at all.
    static DistributionConfig parse(std::string_view text);

    bool valid() const { return m_valid; }
    // The value of line n; empty for a missing line.
    std::string value(size_t line) const { return line < m_values.size() ? m_values[line] : std::string(); }

    // Writes every line's field through the store with the line's rule. Fails,
    // changing nothing, for an invalid configuration; a field that cannot be
    // stored fails it too (after the other lines were applied), naming the line.
    Status applyTo(Settings& settings) const;

private:
    bool m_valid = false;
    std::vector<std::string> m_values;
};

} // namespace tolva
