#include "settings/DistributionConfig.h"

#include "settings/Settings.h"

#include <cstdio>
#include <fstream>

namespace tolva {
namespace {

// What a line does when its value is empty or "*".
enum class LineRule {
    KeepWhenEmpty,       // empty: the field is left as it was; "*" is a value
    ClearWhenEmpty,      // empty or "*": the field is cleared
    SwitchOnUnlessNo,    // empty or starting with "n": cleared; "*" is a value
    LanguageWithDefault, // empty: left as it was, "en.dll" when unset; "*" is a value
};

struct LineSpec {
    int field;
    LineRule rule;
};

constexpr LineSpec kLines[] = {
    {6, LineRule::KeepWhenEmpty},       // 0 distribution default skin
    {8, LineRule::KeepWhenEmpty},       // 1 portal base path
    {9, LineRule::KeepWhenEmpty},       // 2 portal host
    {12, LineRule::KeepWhenEmpty},      // 3 home page
    {13, LineRule::ClearWhenEmpty},     // 4 download server
    {5, LineRule::SwitchOnUnlessNo},    // 5 restricted browsing
    {14, LineRule::ClearWhenEmpty},     // 6 search address
    {7, LineRule::LanguageWithDefault}, // 7 default language
    {10, LineRule::ClearWhenEmpty},     // 8 servlet path
    {11, LineRule::ClearWhenEmpty},     // 9 second host
    {15, LineRule::ClearWhenEmpty},     // 10 "-r" page
    {29, LineRule::ClearWhenEmpty},     // 11 "-h" page
    {31, LineRule::ClearWhenEmpty},     // 12 request prefix
    {30, LineRule::ClearWhenEmpty},     // 13 "-a" page
    {22, LineRule::ClearWhenEmpty},     // 14 mail server
    {26, LineRule::ClearWhenEmpty},     // 15 web mail window title
    {27, LineRule::ClearWhenEmpty},     // 16 compose window title
    {17, LineRule::ClearWhenEmpty},     // 17 reporting base
    {18, LineRule::ClearWhenEmpty},     // 18 account information path
    {19, LineRule::ClearWhenEmpty},     // 19 web mail path
    {20, LineRule::ClearWhenEmpty},     // 20 page path
    {21, LineRule::ClearWhenEmpty},     // 21 page path
    {23, LineRule::ClearWhenEmpty},     // 22 notification poll
    {24, LineRule::ClearWhenEmpty},     // 23 messenger download page
    {25, LineRule::ClearWhenEmpty},     // 24 language page
};
static_assert(std::size(kLines) == DistributionConfig::kLineCount);

constexpr int kServletPathLine = 8;
constexpr int kSecondHostLine = 9;
constexpr std::string_view kFallbackLanguage = "en.dll";

// What makes a line no text line: a zero byte or a control character (the
// line ends are not part of the line). Empty when the line is fine.
std::string lineProblem(std::string_view line) {
    for (char c : line) {
        auto byte = static_cast<unsigned char>(c);
        if (byte == 0)
            return "holds a zero byte";
        if (byte < 0x20 || byte == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", byte);
            return std::string("holds the control character ") + hex;
        }
    }
    return {};
}

std::string lineValue(std::string_view line) {
    if (!line.starts_with('#'))
        return std::string(line);
    size_t close = line.find('#', 1);
    // An unclosed label holds no value.
    return close == std::string_view::npos ? std::string() : std::string(line.substr(close + 1));
}

} // namespace

DistributionConfig DistributionConfig::parse(std::string_view text) {
    DistributionConfig config;
    if (text.empty())
        return config;
    if (text.front() == '<') {
        config.m_error = "it is an error page (it starts with \"<\")";
        return config;
    }
    if (text.size() > kMaxFileSize) {
        config.m_error = "it holds " + std::to_string(text.size()) + " bytes, more than the " +
                         std::to_string(kMaxFileSize) + " a configuration may have";
        return config;
    }
    std::vector<std::string> values;
    size_t pos = 0;
    for (size_t number = 1; pos < text.size(); ++number) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        if (std::string reason = lineProblem(line); !reason.empty()) {
            config.m_error = "line " + std::to_string(number) + " " + reason;
            return config;
        }
        if (values.size() < kLineCount) {
            values.push_back(lineValue(line));
        } else if (!line.empty()) {
            config.m_error = "line " + std::to_string(number) + " is one more than the " +
                             std::to_string(kLineCount) + " lines a configuration has";
            return config;
        }
        pos = end;
        if (pos < text.size() && text[pos] == '\r')
            ++pos;
        else if (pos < text.size())
            ++pos; // a lone LF
        if (pos < text.size() && text[pos] == '\n' && text[pos - 1] == '\r')
            ++pos; // the LF of CR LF
    }
    config.m_values = std::move(values);
    config.m_error.clear();
    return config;
}

Result<DistributionConfig> DistributionConfig::readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Error{"Cannot read the distribution configuration " + path.string() + "."};
    // One byte more than a configuration may have, so that a longer file shows.
    std::string text(kMaxFileSize + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad())
        return Error{"Cannot read the distribution configuration " + path.string() + "."};
    text.resize(static_cast<size_t>(in.gcount()));
    return parse(text);
}

Status DistributionConfig::applyTo(Settings& settings) const {
    if (!valid())
        return Error{"This is not a distribution configuration: " + m_error + "."};
    Status first;
    auto store = [&](size_t line, int field, std::string_view text) {
        Status stored = settings.writeField(field, text);
        // The other lines are still applied: each field stands on its own.
        if (!stored.ok() && first.ok())
            first = Error{"Line " + std::to_string(line + 1) +
                          " of the configuration was not stored: " + stored.error()};
    };
    for (size_t line = 0; line < kLineCount; ++line) {
        const std::string value = this->value(line);
        const LineSpec& spec = kLines[line];
        switch (spec.rule) {
        case LineRule::KeepWhenEmpty:
            if (!value.empty())
                store(line, spec.field, value);
            break;
        case LineRule::ClearWhenEmpty:
            store(line, spec.field, value == "*" ? std::string() : value);
            break;
        case LineRule::SwitchOnUnlessNo:
            store(line, spec.field, value.starts_with('n') ? std::string() : value);
            break;
        case LineRule::LanguageWithDefault:
            if (!value.empty())
                store(line, spec.field, value);
            else if (!settings.isSet(spec.field))
                store(line, spec.field, kFallbackLanguage);
            break;
        }
        bool stored = !value.empty() && value != "*";
        if (line == kServletPathLine && stored)
            settings.setServletPathOverride(value);
        if (line == kSecondHostLine && stored)
            settings.setSecondHostOverride(value);
    }
    return first;
}

} // namespace tolva
