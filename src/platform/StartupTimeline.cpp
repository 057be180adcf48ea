#include "platform/StartupTimeline.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <mutex>
#include <string>
#include <unistd.h>

namespace tolva::platform {

namespace {

// The process's start on the boot clock, in milliseconds: field 22 of
// /proc/self/stat counts clock ticks since boot.
double processStartMs() {
    std::ifstream stat("/proc/self/stat");
    std::string line;
    if (!std::getline(stat, line))
        return -1;
    // The command name may hold spaces and parentheses: count after the last ')'.
    const size_t close = line.rfind(')');
    if (close == std::string::npos)
        return -1;
    const char* p = line.c_str() + close + 1;
    for (int field = 3; field < 22 && *p; ++field) {
        while (*p == ' ')
            ++p;
        while (*p && *p != ' ')
            ++p;
    }
    const double ticks = std::strtod(p, nullptr);
    return ticks * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

double bootClockMs() {
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

} // namespace

void timelineMark(std::string_view step) {
    static const bool enabled = std::getenv("TOLVA_TIMELINE") != nullptr;
    if (!enabled)
        return;
    static const double start = processStartMs();
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    std::fprintf(stderr, "timeline %8.1f ms  %.*s\n", bootClockMs() - start, static_cast<int>(step.size()),
                 step.data());
}

} // namespace tolva::platform
