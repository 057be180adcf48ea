#include "frames/HistoryRecorder.h"

#include "platform/Log.h"

#include <array>
#include <cctype>
#include <ctime>

namespace tolva {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

constexpr std::array<std::string_view, 5> kUnrecordedSchemes = {
    "about:", "tolva-cache:", "data:", "javascript:", "blob:"};

} // namespace

bool belongsInHistory(std::string_view url) {
    const std::string address = lower(url.substr(0, 16));
    if (address.empty())
        return false;
    for (std::string_view scheme : kUnrecordedSchemes)
        if (address.starts_with(scheme))
            return false;
    return true;
}

std::string historyDay(int64_t time) {
    const std::time_t moment = static_cast<std::time_t>(time);
    std::tm local{};
    localtime_r(&moment, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

std::string historySite(std::string_view url) {
    const size_t separator = url.find("://");
    if (separator == std::string_view::npos) {
        const size_t colon = url.find(':');
        return lower(colon == std::string_view::npos ? url : url.substr(0, colon));
    }
    std::string_view rest = url.substr(separator + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    // User information before the host is no part of the site.
    if (size_t at = rest.rfind('@'); at != std::string_view::npos)
        rest = rest.substr(at + 1);
    if (rest.starts_with('[')) {
        rest = rest.substr(0, rest.find(']') + 1);
    } else if (size_t colon = rest.find(':'); colon != std::string_view::npos) {
        rest = rest.substr(0, colon);
    }
    if (rest.empty())
        return lower(url.substr(0, separator));
    return lower(rest);
}

HistoryRecorder::HistoryRecorder(platform::HistoryStore& store, Clock clock)
    : m_store(store), m_clock(std::move(clock)) {}

void HistoryRecorder::pageFinished(const std::string& url, const std::string& title) {
    if (!belongsInHistory(url))
        return;
    // The browser names a page without a title by its address: the history shows the address then anyway.
    const std::string name = title == url ? std::string() : title;
    const int64_t now = m_clock();
    const std::string day = historyDay(now);
    if (url == m_lastUrl && name == m_lastTitle && day == m_lastDay)
        return;
    m_lastUrl = url;
    m_lastTitle = name;
    m_lastDay = day;
    // The history is a convenience: a store that fails is said in the log and browsing goes on.
    if (Status stored = m_store.record({day, historySite(url), url, name, now}); !stored.ok())
        platform::logLine(stored.error());
}

} // namespace tolva
