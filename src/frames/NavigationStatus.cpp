/*
 * Pure rules for the status line, progress bar, lock and title. The caller passes in the state,
 * such as the last percent drawn and whether the lock is shown.
 */
#include "frames/NavigationStatus.h"

#include "frames/UrlUtils.h"

#include <algorithm>
#include <cstdint>

namespace tolva {

namespace {

constexpr std::string_view kLoadingPage = "Loading page...";

} // namespace

std::string statusLineText(std::string_view text) {
    if (text.find("file:") != std::string_view::npos)
        return std::string(kLoadingPage);
    return std::string(text);
}

int progressAfter(int last, int progress, int maximum) {
    if (progress == 0 || maximum == 0 || progress == -1)
        return kProgressEmpty;
    // Computed wide: a control reporting byte counts could overflow progress x 100.
    const int64_t percent = int64_t{progress} * 100 / maximum;
    if (percent <= 0 || percent < last)
        return last;
    return static_cast<int>(std::min<int64_t>(percent, 100));
}

LockChange lockChangeFor(bool shown, std::string_view url) {
    // "https" is matched without regard to case.
    const bool secure = startsWithIgnoringCase(url, "https");
    if (secure && !shown)
        return LockChange::Draw;
    if (!secure && shown)
        return LockChange::Erase;
    return LockChange::None;
}

bool titleReachesScripts(std::string_view title) {
    return !(title.starts_with("about:") && title.find("javascript:") != std::string_view::npos);
}

} // namespace tolva
