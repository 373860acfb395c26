// The view's painting on a 1920 x 1080 offscreen view of 10^5 lines, each
// case beside its baseline in the same run (the counters give the ratios):
// - a fast pan by 16 px and its paint: at most 1/10 of a full render;
// - the repaint of one small figure: at most 1/20 of a full render;
// - one wheel-zoom notch with its stretched preview: at most 1/10;
// - an autosave: within 1.2x of WriteDrawing into memory plus one atomic
//   write of its bytes.
// The pan case also reports its frames per second (the goal: 60 on this
// machine class).
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "bench_size.h"
#include "drawing/CDraw.h"
#include "figures/blocks/FigureFactory.h"
#include "figures/lines/CLine.h"
#include "platform/bytes.h"
#include "platform/file_io.h"
#include "platform/paint_threads.h"
#include "view/CCadView.h"
#include "widget_app.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
const int kLines = BenchSize(100000);

// A shown view of 10^5 short lines spread over its client area.
struct ViewOfLines {
    struct WithApp {
        WithApp() { WidgetApp(); }
    } withApp; // before the view
    CDraw drawing;
    CCadView view;
    CFigure* small = nullptr;
    QTemporaryDir folder;

    ViewOfLines() {
        view.HoldTimers(true);
        view.SetDrawingSource([this] { return &drawing; });
        view.SetAutosaveFolder(folder.path().toStdString());
        for (int i = 0; i < kLines; ++i) {
            const double x = -2400.0 + (i * 37) % 4800, y = -1350.0 + (i * 53) % 2700;
            CFigure* line = drawing.AddOwnedFigure(std::make_unique<CLine>(CVector(x, y, 0), CVector(x + 8, y + 5, 0)));
            if (i == kLines / 2)
                small = line;
        }
        view.resize(kWidth, kHeight);
        view.show();
        QApplication::processEvents();
        view.resize(2 * kWidth - view.viewport()->width(), 2 * kHeight - view.viewport()->height());
        view.OnInitialUpdate();
        Paint();
    }
    void Paint() { QApplication::processEvents(); }
    void FullRender() {
        drawing.m_dirty = true;
        view.InvalidateAll();
        Paint();
    }
};

void BM_ViewPaintRatios(benchmark::State& state) {
    ViewOfLines v;
    double shiftOnly = 0, full = 0, pan = 0, partial = 0, wheel = 0;
    int direction = 1;
    for (auto _ : state) {
        double t = WallSeconds();
        v.FullRender();
        full += WallSeconds() - t;

        t = WallSeconds();
        if (!v.view.PanByScroll(CSize(16 * direction, 0)) || !v.view.AreStripsPending()) {
            state.SkipWithError("the fast pan refused");
            break;
        }
        shiftOnly += WallSeconds() - t;
        v.Paint();
        pan += WallSeconds() - t;
        direction = -direction;

        t = WallSeconds();
        v.view.InvalidateFigures({v.small});
        v.Paint();
        partial += WallSeconds() - t;

        t = WallSeconds();
        v.view.OnMouseWheel(0, direction * 120, CPoint{kWidth / 2, kHeight / 2});
        v.Paint();
        wheel += WallSeconds() - t;
        if (!v.view.IsWheelBurst()) {
            state.SkipWithError("the wheel preview refused");
            break;
        }
        v.view.OnTimer(kWheelBurstTimer);
        v.Paint();
    }
    state.counters["pan_over_full"] = pan / full;
    state.counters["partial_over_full"] = partial / full;
    state.counters["wheel_over_full"] = wheel / full;
    state.counters["shift_ms"] = 1000 * shiftOnly / double(state.iterations());
    state.counters["pan_fps"] = double(state.iterations()) / pan;
    state.counters["full_ms"] = 1000 * full / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ViewPaintRatios)->Unit(benchmark::kMillisecond)->Iterations(BenchSize(1000) > 100 ? 8 : 1);

// The full repaint of the view on the painting threads (2, 8, or with 0 the
// machine's cores) against the one-pass repaint (one thread), passes
// alternating: the goals are 1/4 of the one-thread time on 8 threads, 1/1.6
// on 2, and 16 ms on 8.
void BM_ViewFullRepaintThreads(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    ViewOfLines v;
    SetPaintThreadCount(1);
    v.FullRender();
    SetPaintThreadCount(threads);
    v.FullRender();
    double one = 0, tiled = 0;
    int tiledThreads = 0;
    for (auto _ : state) {
        SetPaintThreadCount(1);
        double t = WallSeconds();
        v.FullRender();
        one += WallSeconds() - t;
        SetPaintThreadCount(threads);
        tiledThreads = PaintThreadCount();
        t = WallSeconds();
        v.FullRender();
        tiled += WallSeconds() - t;
    }
    SetPaintThreadCount(0);
    state.counters["threads"] = tiledThreads;
    state.counters["one_thread_ms"] = 1000 * one / double(state.iterations());
    state.counters["tiled_ms"] = 1000 * tiled / double(state.iterations());
    state.counters["tiled_over_one"] = tiled / one;
    state.counters["tiled_fps"] = double(state.iterations()) / tiled;
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ViewFullRepaintThreads)
    ->ArgName("threads")
    ->Arg(2)
    ->Arg(8)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSize(1000) > 100 ? 8 : 1);

void BM_ViewAutosaveRatio(benchmark::State& state) {
    ViewOfLines v;
    const std::string plain = v.folder.path().toStdString() + "/plain.ovd";
    double autosave = 0, baseline = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        double t = WallSeconds();
        if (!v.view.Autosave()) {
            state.SkipWithError("the autosave failed");
            break;
        }
        autosave += WallSeconds() - t;

        t = WallSeconds();
        ByteWriter file;
        auto dc = v.view.GetPreparedDC();
        v.drawing.WriteDrawing(dc.get(), file);
        std::string error;
        WriteFileAtomically(plain, file.Data(), error);
        baseline += WallSeconds() - t;
        bytes = file.Size();
    }
    state.counters["autosave_over_baseline"] = autosave / baseline;
    state.SetBytesProcessed(std::int64_t(state.iterations() * bytes));
}
BENCHMARK(BM_ViewAutosaveRatio)->Unit(benchmark::kMillisecond)->Iterations(BenchSize(1000) > 100 ? 8 : 1);

} // namespace
