// bench_download ADDRESS FOLDER: downloads ADDRESS into FOLDER through the
// program's own download path (the web context's downloads, the downloads
// window's logic and its GTK window) and prints, on one line:
//   seconds=S transfer_seconds=T status=TEXT updates=U max_update_gap_ms=G max_loop_delay_ms=D
// seconds: from asking for the download (the engine's network process
// starts then) to its end; transfer_seconds: from the first bytes shown.
// updates: how often the window's rows were drawn anew; the gap is the
// longest time between two of them while the download ran; the loop delay is
// how late a 20 ms timer of the UI thread fired at worst (how responsive the
// window stayed).

#include "frames/DownloadsWindow.h"
#include "platform/linux/GtkDownloadsView.h"
#include "platform/linux/WebKitBrowserFactory.h"
#include "platform/linux/WebKitDownloads.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

class NoStrings : public tolva::platform::LanguageStrings {
public:
    std::string string(int) const override { return {}; }
};

// The window, with the time of every redraw of its rows noted.
class TimedView : public tolva::platform::DownloadsView {
public:
    explicit TimedView(tolva::platform::GtkDownloadsView& view) : m_view(view) {}
    void setTexts(const Texts& texts) override { m_view.setTexts(texts); }
    void setActions(Actions actions) override { m_view.setActions(std::move(actions)); }
    void setRows(const std::vector<tolva::platform::DownloadRow>& rows) override {
        const auto now = Clock::now();
        for (const auto& row : rows) {
            if (!firstBytes && row.status.find(" of ") != std::string::npos &&
                !row.status.starts_with("0 bytes"))
                firstBytes = now;
        }
        if (updates > 0)
            maxGapMs = std::max(maxGapMs, msBetween(last, now));
        last = now;
        ++updates;
        m_view.setRows(rows);
        for (const auto& row : rows) {
            if (row.status.starts_with("Done") || row.status.starts_with("Failed") ||
                row.status.starts_with("Cancelled"))
                finished = row.status;
        }
    }
    void present() override { m_view.present(); }

    int updates = 0;
    double maxGapMs = 0;
    Clock::time_point last;
    // When the window first showed bytes received: the transfer itself starts.
    std::optional<Clock::time_point> firstBytes;
    std::string finished;

private:
    tolva::platform::GtkDownloadsView& m_view;
};

struct LoopProbe {
    Clock::time_point expected;
    double maxDelayMs = 0;
};

gboolean probe(gpointer data) {
    auto* p = static_cast<LoopProbe*>(data);
    const auto now = Clock::now();
    p->maxDelayMs = std::max(p->maxDelayMs, msBetween(p->expected, now));
    p->expected = now + std::chrono::milliseconds(20);
    return G_SOURCE_CONTINUE;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_download ADDRESS FOLDER\n");
        return 2;
    }
    gtk_init(&argc, &argv);
    setenv("TOLVA_DOWNLOAD_FOLDER", argv[2], 1);
    tolva::platform::WebKitBrowserOptions options;
    options.dataDirectory = std::string(argv[2]) + "/.data";
    options.cacheDirectory = std::string(argv[2]) + "/.cache";
    tolva::platform::WebKitBrowserFactory factory(options);
    tolva::platform::WebKitDownloads downloads(factory.context());
    tolva::platform::GtkDownloadsView gtkView({});
    TimedView view(gtkView);
    NoStrings strings;
    tolva::DownloadsWindow window(downloads, view, strings);

    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    LoopProbe loopProbe{Clock::now() + std::chrono::milliseconds(20)};
    g_timeout_add(20, probe, &loopProbe);
    const auto started = Clock::now();
    webkit_web_context_download_uri(factory.context(), argv[1]);
    // Until the window says the download has ended.
    std::pair<TimedView*, GMainLoop*> watched{&view, loop};
    g_timeout_add(
        10,
        [](gpointer data) -> gboolean {
            auto* w = static_cast<std::pair<TimedView*, GMainLoop*>*>(data);
            if (!w->first->finished.empty())
                g_main_loop_quit(w->second);
            return G_SOURCE_CONTINUE;
        },
        &watched);
    g_main_loop_run(loop);
    const auto ended = Clock::now();
    const double seconds = msBetween(started, ended) / 1000;
    const double transferSeconds = msBetween(view.firstBytes.value_or(started), ended) / 1000;
    std::printf("seconds=%.3f transfer_seconds=%.3f status=\"%s\" updates=%d max_update_gap_ms=%.0f "
                "max_loop_delay_ms=%.0f\n",
                seconds, transferSeconds, view.finished.c_str(), view.updates, view.maxGapMs,
                loopProbe.maxDelayMs);
    return view.finished.starts_with("Done") ? 0 : 1;
}
