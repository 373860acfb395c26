// The big selection of the Arrange cases against a 16 ms frame (the counter
// frame_ms of each case), on 300 small filled rectangles (20 across, 15 up)
// on a shown view, through the view's own mouse handlers:
// - the band selection of all 300 (press, eight moves, release), beside a
//   plain walk over the figures' boxes as its baseline (over_walk);
// - one drag of the 300 by one of them, which the view drags as a picture
//   and moves on release;
// - Undo of that move (one step);
// and one spill tick of the undo stream after twelve such moves with the 4
// newest snapshots kept in memory (goal under 30 ms, budget_ms).
#include <memory>

#include <QApplication>
#include <benchmark/benchmark.h>

#include "bench_size.h"
#include "drawing/CDraw.h"
#include "drawing/undo/UndoSpill.h"
#include "figures/blocks/FigureFactory.h"
#include "figures/lines/CRectangle.h"
#include "view/CCadView.h"
#include "widget_app.h"

namespace {

constexpr int kWidth = 1200, kHeight = 800, kCount = 300;

struct GridView {
    struct WithApp {
        WithApp() { WidgetApp(); }
    } withApp; // before the view
    CDraw drawing;
    CCadView view;

    GridView() {
        view.HoldTimers(true);
        view.SetDrawing(&drawing);
        view.resize(kWidth, kHeight);
        view.show();
        QApplication::processEvents();
        view.OnInitialUpdate();
        for (int i = 0; i < kCount; ++i) {
            const double x = (i % 20) * 15 - 150, y = (i / 20) * 12 - 90;
            auto rectangle = std::make_unique<CRectangle>();
            rectangle->SetCorners(CVector(x, y, 0), CVector(x + 8, y + 5, 0));
            rectangle->SetFilled(1);
            drawing.AddOwnedFigure(std::move(rectangle));
        }
        drawing.ClearUndoHistory();
        QApplication::processEvents();
    }
    CPoint At(double x, double y) { return view.WorldToClient(CVector(x, y, 0, 1)); }
    // Press at a, eight moves to b, release at b, each handled.
    void Drag(CPoint a, CPoint b) {
        view.OnMouseMove(0, a);
        view.OnLButtonDown(MK_LBUTTON, a);
        view.OnMouseMove(MK_LBUTTON, CPoint{a.x + 1, a.y + 1});
        for (int k = 1; k <= 8; ++k)
            view.OnMouseMove(MK_LBUTTON, CPoint{a.x + (b.x - a.x) * k / 8, a.y + (b.y - a.y) * k / 8});
        view.OnLButtonUp(0, b);
        QApplication::processEvents();
    }
    void BandSelect() {
        drawing.m_selection.clear();
        Drag(At(-160, 100), At(160, -100));
    }
    // Rectangle 144 by its left edge, by (30, 40).
    void DragGrid() { Drag(At(-90, -3.5), At(-60, 36.5)); }
};

double WalkBoxes(CDraw& drawing) {
    double sum = 0;
    for (int i = 0; i < drawing.GetFigureCount(); ++i)
        sum += drawing.GetFigure(i)->GetBoundingBox().min.x;
    return sum;
}

void Report(benchmark::State& state, double seconds, double baseline, double budget) {
    const double n = double(state.iterations());
    state.counters["frame_ms"] = 1000 * seconds / n;
    state.counters["budget_ms"] = budget;
    if (baseline > 0) state.counters["over_walk"] = seconds / baseline;
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_GridBandSelect(benchmark::State& state) {
    GridView v;
    double band = 0, walk = 0;
    for (auto _ : state) {
        double t = WallSeconds();
        v.BandSelect();
        band += WallSeconds() - t;
        if (v.drawing.GetSelectedCount() != kCount) {
            state.SkipWithError("the band did not take all 300");
            return;
        }
        t = WallSeconds();
        benchmark::DoNotOptimize(WalkBoxes(v.drawing));
        walk += WallSeconds() - t;
    }
    Report(state, band, walk, 16);
}
BENCHMARK(BM_GridBandSelect)->Unit(benchmark::kMillisecond);

void BM_GridDragAsPicture(benchmark::State& state) {
    GridView v;
    v.BandSelect();
    double drag = 0;
    for (auto _ : state) {
        const double t = WallSeconds();
        v.DragGrid();
        drag += WallSeconds() - t;
        state.PauseTiming();
        v.drawing.Undo();
        state.ResumeTiming();
    }
    Report(state, drag, 0, 16);
}
BENCHMARK(BM_GridDragAsPicture)->Unit(benchmark::kMillisecond)->Iterations(BenchSize(40));

void BM_GridUndoMove(benchmark::State& state) {
    GridView v;
    v.BandSelect();
    double undo = 0;
    for (auto _ : state) {
        state.PauseTiming();
        v.DragGrid();
        state.ResumeTiming();
        const double t = WallSeconds();
        v.drawing.Undo();
        undo += WallSeconds() - t;
    }
    Report(state, undo, 0, 16);
}
BENCHMARK(BM_GridUndoMove)->Unit(benchmark::kMillisecond)->Iterations(BenchSize(40));

void BM_UndoStreamTick(benchmark::State& state) {
    RegisterFigureTypes();
    UndoSpill().mouseButtonDown = [] { return false; };
    double tick = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto v = std::make_unique<GridView>();
        v->BandSelect();
        for (int i = 0; i < 12; ++i)
            v->drawing.MoveSelection(1, 0);
        UndoSpill().keepInMemory = 4;
        state.ResumeTiming();
        const double t = WallSeconds();
        v->drawing.SpillMementos();
        tick += WallSeconds() - t;
        state.PauseTiming();
        v.reset();
        TruncateUndoSpillFile();
        state.ResumeTiming();
    }
    Report(state, tick, 0, kSpillSliceMs);
    ResetUndoSpill();
}
BENCHMARK(BM_UndoStreamTick)->Unit(benchmark::kMillisecond)->Iterations(BenchSize(10));

} // namespace
