#pragma once

#include "platform/Result.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tolva {

class Settings;

// A distribution configuration: lines of values (each optionally labelled
// "#label#value") that seed most installation fields, line n setting the
// field of row n of the rule table. It comes from a file or from the portal,
// so it is checked before anything of it is used: text lines (no zero byte and
// no control character but the line ends), at most kLineCount of them and at
// most kMaxFileSize bytes in all.
class DistributionConfig {
public:
    // The most a configuration file may hold.
    static constexpr size_t kMaxFileSize = 9181;
    static constexpr size_t kLineCount = 25;

    // Splits text into values. Not a configuration at all: an empty text, one
    // starting with "<" (an error page served in place of the file), and one
    // that fails the checks above; error() then says why, naming the first bad
    // line.
    static DistributionConfig parse(std::string_view text);
    // Reads a configuration file and parses it. Fails when the file cannot be
    // read; a file that is no configuration gives an invalid one.
    static Result<DistributionConfig> readFile(const std::filesystem::path& path);

    bool valid() const { return m_error.empty(); }
    // Why the text is not a configuration ("line 3 holds ..."); empty when it is one.
    const std::string& error() const { return m_error; }
    // The value of line n; empty for a missing line.
    std::string value(size_t line) const { return line < m_values.size() ? m_values[line] : std::string(); }

    // Writes every line's field through the store with the line's rule. Fails,
    // changing nothing, for an invalid configuration; a field that cannot be
    // stored fails it too (after the other lines were applied), naming the line.
    Status applyTo(Settings& settings) const;

private:
    std::string m_error = "it holds nothing";
    std::vector<std::string> m_values;
};

} // namespace tolva
