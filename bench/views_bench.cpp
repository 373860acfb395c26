// The standard views and camera keys on a 1920 x 1080 offscreen view of 10^5
// lines, each case beside its baseline in the same run:
// - a standard-view switch with its full repaint: within 1.1x of the full
//   repaint alone (switch_over_full; switch_over_full_moved beside the
//   repaint after a move of the view);
// - one camera key step of the rotation tool with its repaint: within 1.1x
//   of a full repaint (key_over_full, key_over_full_moved);
// - the box of the visible figures the corner views turn about, over 10^5
//   figures: under 5 ms (box_ms), beside a plain walk over their stored
//   boxes (walk_ms).
#include <memory>
#include <string>

#include <QApplication>
#include <benchmark/benchmark.h>

#include "bench_size.h"
#include "drawing/CDraw.h"
#include "figures/lines/CLine.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "view/CCadView.h"
#include "widget_app.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
const int kLines = BenchSize(100000);

void AddLines(CDraw& drawing) {
    for (int i = 0; i < kLines; ++i) {
        const double x = -2400.0 + (i * 37) % 4800, y = -1350.0 + (i * 53) % 2700;
        drawing.AddOwnedFigure(std::make_unique<CLine>(CVector(x, y, 0), CVector(x + 8, y + 5, 0)));
    }
}

struct ViewOfLines {
    struct WithApp {
        WithApp() { WidgetApp(); }
    } withApp;
    CDraw drawing;
    CCadView view;

    ViewOfLines() {
        view.HoldTimers(true);
        view.SetDrawingSource([this] { return &drawing; });
        AddLines(drawing);
        view.resize(kWidth, kHeight);
        view.show();
        QApplication::processEvents();
        view.resize(2 * kWidth - view.viewport()->width(), 2 * kHeight - view.viewport()->height());
        view.OnInitialUpdate();
        QApplication::processEvents();
    }
    void FullRender() {
        drawing.m_dirty = true;
        view.InvalidateAll();
        QApplication::processEvents();
    }
};

// Times the step with its paint beside two baselines, in turn: a full
// repaint alone, whose line geometry the renderer has cached from the last
// paint, and the full repaint after a pan of one pixel (PanBy), which, like
// any move of the view, builds the geometry of every line again. The
// counters get the ratios.
template <typename Step>
void StepOverFull(benchmark::State& state, ViewOfLines& v, const char* counter, Step step) {
    double steps = 0, full = 0, moved = 0;
    int k = 0;
    for (auto _ : state) {
        double t = WallSeconds();
        step(k);
        QApplication::processEvents();
        steps += WallSeconds() - t;

        t = WallSeconds();
        v.FullRender();
        full += WallSeconds() - t;

        t = WallSeconds();
        v.view.PanBy(CSize(k % 2 == 0 ? 1 : -1, 0));
        v.FullRender();
        moved += WallSeconds() - t;
        ++k;
    }
    state.counters[counter] = steps / full;
    state.counters[std::string(counter) + "_moved"] = steps / moved;
    state.counters["full_ms"] = 1000 * full / double(state.iterations());
    state.counters["moved_ms"] = 1000 * moved / double(state.iterations());
}

void BM_StandardViewSwitch(benchmark::State& state) {
    ViewOfLines v;
    // The corner views show every line at a like cost; the switch alternates
    // between two of them.
    StepOverFull(state, v, "switch_over_full", [](int k) { Commands().Run(k % 2 == 0 ? kIdViewNorthEast : kIdViewNorthWest); });
}
BENCHMARK(BM_StandardViewSwitch)->Unit(benchmark::kMillisecond)->Iterations(BenchSize(1000) > 100 ? 12 : 1);

void BM_CameraKeyStep(benchmark::State& state) {
    ViewOfLines v;
    Commands().Run(kIdViewCamera); // the rotation tool
    StepOverFull(state, v, "key_over_full", [&v](int k) { v.view.OnKeyDown(k % 2 == 0 ? VK_LEFT : VK_RIGHT); });
}
BENCHMARK(BM_CameraKeyStep)->Unit(benchmark::kMillisecond)->Iterations(BenchSize(1000) > 100 ? 12 : 1);

void BM_VisibleFiguresBox(benchmark::State& state) {
    WidgetApp();
    CDraw drawing;
    AddLines(drawing);
    double box = 0, walk = 0;
    double sink = 0;
    for (auto _ : state) {
        double t = WallSeconds();
        sink += drawing.VisibleFiguresBox().max.x;
        box += WallSeconds() - t;

        t = WallSeconds();
        CAABB all;
        for (CFigure* figure : drawing.m_figures)
            all.Merge(figure->GetBoundingBox());
        sink += all.max.x;
        walk += WallSeconds() - t;
    }
    benchmark::DoNotOptimize(sink);
    state.counters["box_ms"] = 1000 * box / double(state.iterations());
    state.counters["walk_ms"] = 1000 * walk / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_VisibleFiguresBox)->Unit(benchmark::kMillisecond);

} // namespace
