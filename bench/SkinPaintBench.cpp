// The layout pass and the full paint of the default skin's main layout at
// 1024 x 768, drawn with cairo into an off-screen picture the size of the window.
// Usage: bench_skinpaint [--skin PATH] [benchmark options]

#include "fakes/FakeGraphics.h"
#include "fakes/FakeWindow.h"
#include "platform/MessageBox.h"
#include "platform/linux/CairoBitmap.h"
#include "platform/linux/CairoCanvas.h"
#include "platform/linux/GlibUiLoop.h"
#include "skin/ParseLayout.h"
#include "skin/SkinPackage.h"
#include "skin/SkinWindow.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

using namespace tolva;

namespace {

std::string g_skinPath = TOLVA_INSTALL_DIR "/skin/default.dll";
constexpr Rect kFrame{0, 0, 1024, 768};

class QuietMessageBox : public platform::MessageBox {
public:
    platform::MessageBoxResult show(platform::WindowId, std::string_view, std::string_view,
                                    platform::MessageBoxButtons, platform::MessageBoxIcon) override {
        return platform::MessageBoxResult::Ok;
    }
};

// A main frame on the default skin, drawn through the given graphics.
struct Frame {
    explicit Frame(platform::Graphics& graphics) : window(kFrame) {
        auto loaded = SkinPackage::load(g_skinPath, LaunchMode::Primary);
        if (!loaded) {
            std::fprintf(stderr, "cannot load %s: %s\n", g_skinPath.c_str(), loaded.error().c_str());
            std::exit(1);
        }
        package = std::move(*loaded);
        skin =
            std::make_unique<SkinWindow>(SkinWindow::Services{window, graphics, loop, nullptr}, true, true);
        const int bitmaps[16] = {100, 102, 101, 122, 120, 121, 132, 130,
                                 131, 110, 112, 111, 200, 201, 203, 202};
        for (int i = 0; i < 16; ++i)
            skin->layout().setFrameBitmap(i, bitmaps[i]);
        skin->setPackage(package.get());
        QuietMessageBox alerts;
        parseLayout(*package, skin->layout(), 2000, 4000, alerts);
        skin->invalidateAll();
    }
    test::FakeWindow window;
    platform::GlibUiLoop loop;
    std::unique_ptr<SkinPackage> package;
    std::unique_ptr<SkinWindow> skin;
};

struct CairoTarget {
    platform::CairoGraphics graphics;
    platform::CairoBitmap screen{Size{kFrame.width(), kFrame.height()}};
    platform::CairoCanvas canvas{screen};
};

void BM_LayoutPass(benchmark::State& state) {
    CairoTarget target;
    Frame frame(target.graphics);
    for (auto _ : state) {
        frame.skin->layout().markDirty();
        frame.skin->layout().layout();
        benchmark::DoNotOptimize(frame.skin->layout().elementRect(0));
    }
}
BENCHMARK(BM_LayoutPass);

// Everything a paint after a skin or layout change does, the border being cached.
void BM_FullPaint(benchmark::State& state) {
    CairoTarget target;
    Frame frame(target.graphics);
    frame.skin->onPaint(target.canvas, kFrame); // warm: element pictures, cached border
    for (auto _ : state) {
        frame.skin->invalidateAll();
        frame.skin->onPaint(target.canvas, kFrame);
    }
}
BENCHMARK(BM_FullPaint)->Unit(benchmark::kMicrosecond);

// The same after a size change: the border and the window shape are made again.
void BM_FullPaintNewBorder(benchmark::State& state) {
    CairoTarget target;
    Frame frame(target.graphics);
    frame.skin->onPaint(target.canvas, kFrame);
    for (auto _ : state) {
        frame.skin->layout().setFrameBitmap(0, 100); // drops the cached border
        frame.skin->invalidateAll();
        frame.skin->onPaint(target.canvas, kFrame);
    }
}
BENCHMARK(BM_FullPaintNewBorder)->Unit(benchmark::kMicrosecond);

// One element changing state and the window copying what that invalidated.
void BM_StateChange(benchmark::State& state) {
    CairoTarget target;
    Frame frame(target.graphics);
    frame.skin->onPaint(target.canvas, kFrame);
    const int back = frame.skin->layout().model().slot(WellKnownSlot::Back);
    const Rect rect = frame.skin->layout().elementRect(back);
    int look = kStateHover;
    for (auto _ : state) {
        frame.skin->layout().setState(back, look);
        frame.skin->onPaint(target.canvas, rect);
        look = look == kStateHover ? kStateNormal : kStateHover;
    }
}
BENCHMARK(BM_StateChange)->Unit(benchmark::kMicrosecond);

// Not a timing: the pixels a state change writes, counted on the recording canvas.
void BM_StateChangePixels(benchmark::State& state) {
    test::FakeGraphics graphics;
    Frame frame(graphics);
    frame.window.paint();
    const int back = frame.skin->layout().model().slot(WellKnownSlot::Back);
    const Rect rect = frame.skin->layout().elementRect(back);
    auto& background = dynamic_cast<test::FakeCanvas&>(*frame.skin->backgroundCanvas());
    int64_t backgroundPixels = 0;
    int64_t windowPixels = 0;
    bool inside = true;
    for (auto _ : state) {
        background.resetLog();
        frame.window.invalidated.clear();
        frame.skin->layout().setState(back, kStateHover);
        backgroundPixels = background.pixelsWritten;
        inside = inside && background.wroteOnlyInside(rect);
        for (const Rect& dirty : frame.window.invalidated)
            windowPixels = frame.window.paint(dirty).pixelsWritten;
        frame.skin->layout().setState(back, kStateNormal);
    }
    state.counters["element_px"] = rect.width() * rect.height();
    state.counters["background_px"] = static_cast<double>(backgroundPixels);
    state.counters["window_px"] = static_cast<double>(windowPixels);
    state.counters["inside"] = inside ? 1 : 0;
    state.counters["full_px"] = kFrame.width() * kFrame.height();
}
BENCHMARK(BM_StateChangePixels)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--skin") == 0) {
            g_skinPath = argv[i + 1];
            for (int j = i; j + 2 < argc; ++j)
                argv[j] = argv[j + 2];
            argc -= 2;
            break;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
