#pragma once

// What the benchmarks that drive GTK windows share.

#include <gtk/gtk.h>

#include <algorithm>
#include <vector>

namespace tolva::bench {

// Runs the loop until nothing is left to do, then lets GTK draw what is invalid now.
inline void settle() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gdk_window_process_all_updates();
    G_GNUC_END_IGNORE_DEPRECATIONS
    gdk_display_sync(gdk_display_get_default());
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

} // namespace tolva::bench
