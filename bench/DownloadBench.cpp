// bench_download ADDRESS FOLDER [WARM_UP_ADDRESS]: downloads ADDRESS into
// FOLDER through the program's own download path (the web context's
// downloads, the downloads window's logic and its skinned dialog from the
// English language package) and prints, on one line:
//   seconds=S transfer_seconds=T status=TEXT updates=U max_update_gap_ms=G max_loop_delay_ms=D
//   received_data=R
// seconds: from asking for the download to its end; transfer_seconds: from
// the first bytes shown. With WARM_UP_ADDRESS, that (small) file is
// downloaded first and untimed: the engine's network process is then running,
// as it is in the program once it shows a page, and the timed download starts
// from there, as curl's does.
// updates: how often the window's rows were drawn anew; the gap is the
// longest time between two of them while the download ran; the loop delay is
// how late a 20 ms timer of the UI thread fired at worst (how responsive the
// window stayed). received_data: how often the engine told the UI process of
// new bytes of the timed download (each is a message between processes and a
// run of the program's handler).

#include "app/LanguageDialogs.h"
#include "app/LanguagePackage.h"
#include "frames/DownloadsDialog.h"
#include "frames/DownloadsWindow.h"
#include "platform/linux/GlibUiLoop.h"
#include "platform/linux/GtkMessageBox.h"
#include "platform/linux/GtkTemplateDialog.h"
#include "platform/linux/WebKitBrowserFactory.h"
#include "platform/linux/WebKitDownloads.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The window, with the time of every redraw of its rows noted.
class TimedView : public tolva::platform::DownloadsView {
public:
    explicit TimedView(tolva::DownloadsDialog& view) : m_view(view) {}
    void setTexts(const Texts& texts) override { m_view.setTexts(texts); }
    void setActions(Actions actions) override { m_view.setActions(std::move(actions)); }
    // Only the newest row (the download being measured) counts.
    void setRows(const std::vector<tolva::platform::DownloadRow>& rows) override {
        m_view.setRows(rows);
        if (rows.empty())
            return;
        const auto& row = rows.back();
        const auto now = Clock::now();
        if (!firstBytes && row.status.find(" of ") != std::string::npos && !row.status.starts_with("0 bytes"))
            firstBytes = now;
        if (updates > 0)
            maxGapMs = std::max(maxGapMs, msBetween(last, now));
        last = now;
        ++updates;
        if (row.status.starts_with("Done") || row.status.starts_with("Failed") ||
            row.status.starts_with("Cancelled"))
            finished = row.status;
    }
    // Forgets the download before.
    void restart() {
        updates = 0;
        maxGapMs = 0;
        firstBytes.reset();
        finished.clear();
    }
    void present() override { m_view.present(); }

    int updates = 0;
    double maxGapMs = 0;
    Clock::time_point last;
    // When the window first showed bytes received: the transfer itself starts.
    std::optional<Clock::time_point> firstBytes;
    std::string finished;

private:
    tolva::DownloadsDialog& m_view;
};

struct LoopProbe {
    Clock::time_point expected;
    double maxDelayMs = 0;
};

void countReceivedData(WebKitDownload*, guint64, gpointer data) {
    ++*static_cast<uint64_t*>(data);
}

void countDownload(WebKitWebContext*, WebKitDownload* download, gpointer data) {
    *static_cast<uint64_t*>(data) = 0;
    g_signal_connect(download, "received-data", G_CALLBACK(countReceivedData), data);
}

gboolean probe(gpointer data) {
    auto* p = static_cast<LoopProbe*>(data);
    const auto now = Clock::now();
    p->maxDelayMs = std::max(p->maxDelayMs, msBetween(p->expected, now));
    p->expected = now + std::chrono::milliseconds(20);
    return G_SOURCE_CONTINUE;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: bench_download ADDRESS FOLDER [WARM_UP_ADDRESS]\n");
        return 2;
    }
    gtk_init(&argc, &argv);
    setenv("TOLVA_DOWNLOAD_FOLDER", argv[2], 1);
    tolva::platform::WebKitBrowserOptions options;
    options.dataDirectory = std::string(argv[2]) + "/.data";
    options.cacheDirectory = std::string(argv[2]) + "/.cache";
    tolva::platform::WebKitBrowserFactory factory(options);
    tolva::platform::WebKitDownloads downloads(factory.context());
    auto language = tolva::LanguagePackage::load(std::filesystem::path(TOLVA_INSTALL_DIR) / "en.dll");
    if (!language.ok()) {
        std::fprintf(stderr, "bench_download: %s\n", language.error().c_str());
        return 2;
    }
    tolva::platform::GlibUiLoop uiLoop;
    tolva::platform::GtkMessageBox messageBox;
    tolva::platform::GtkTemplateDialogs dialogs;
    tolva::DownloadsDialog dialog(tolva::languageDialogEnvironment(**language, dialogs, uiLoop, messageBox));
    TimedView view(dialog);
    tolva::DownloadsWindow window(downloads, view, **language);

    uint64_t receivedData = 0;
    g_signal_connect(factory.context(), "download-started", G_CALLBACK(countDownload), &receivedData);
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    // Runs the loop until the window says the newest download has ended.
    auto runUntilEnded = [&] {
        std::pair<TimedView*, GMainLoop*> watched{&view, loop};
        const guint watch = g_timeout_add(
            10,
            [](gpointer data) -> gboolean {
                auto* w = static_cast<std::pair<TimedView*, GMainLoop*>*>(data);
                if (!w->first->finished.empty())
                    g_main_loop_quit(w->second);
                return G_SOURCE_CONTINUE;
            },
            &watched);
        g_main_loop_run(loop);
        g_source_remove(watch);
    };
    if (argc == 4) {
        webkit_web_context_download_uri(factory.context(), argv[3]);
        runUntilEnded();
        if (!view.finished.starts_with("Done")) {
            std::fprintf(stderr, "bench_download: the warm-up download ended: %s\n", view.finished.c_str());
            return 1;
        }
        view.restart();
    }
    LoopProbe loopProbe{Clock::now() + std::chrono::milliseconds(20)};
    g_timeout_add(20, probe, &loopProbe);
    const auto started = Clock::now();
    webkit_web_context_download_uri(factory.context(), argv[1]);
    runUntilEnded();
    const auto ended = Clock::now();
    const double seconds = msBetween(started, ended) / 1000;
    const double transferSeconds = msBetween(view.firstBytes.value_or(started), ended) / 1000;
    std::printf("seconds=%.3f transfer_seconds=%.3f status=\"%s\" updates=%d max_update_gap_ms=%.0f "
                "max_loop_delay_ms=%.0f received_data=%llu\n",
                seconds, transferSeconds, view.finished.c_str(), view.updates, view.maxGapMs,
                loopProbe.maxDelayMs, static_cast<unsigned long long>(receivedData));
    return view.finished.starts_with("Done") ? 0 : 1;
}
