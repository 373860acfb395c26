// The Edit menu and the transforms of the selection on large drawings, each
// against its goal (the counter goal_ms) and a plain walk over the same
// figures' boxes as its baseline (walk_ms):
// - Select All over 10^5 figures (goal 50 ms): the command's filter and the
//   selection replaced in one call;
// - Delete of 10^4 selected figures and its one Undo (goal 100 ms each);
// - Flip of 10^4 selected lines (goal 100 ms), its undo step included;
// - the selection's bounds of 200 outlined figures and of 10^5 figures from
//   their boxes (goal 5 ms each).
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_size.h"
#include "drawing/CDraw.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CRectangle.h"
#include "widget_app.h"

namespace {

// count small rectangles on a grid of 5 x 4 unit cells, 200 a row.
std::vector<CFigure*> AddGrid(CDraw& drawing, int count) {
    std::vector<CFigure*> figures;
    for (int i = 0; i < count; ++i) {
        const double x = (i % 200) * 5.0, y = (i / 200) * 4.0;
        auto rectangle = std::make_unique<CRectangle>();
        rectangle->SetCorners(CVector(x, y, 0), CVector(x + 3, y + 2, 0));
        figures.push_back(drawing.AddOwnedFigure(std::move(rectangle)));
    }
    return figures;
}

std::vector<CFigure*> AddLines(CDraw& drawing, int count) {
    std::vector<CFigure*> figures;
    for (int i = 0; i < count; ++i) {
        const double x = (i % 200) * 5.0, y = (i / 200) * 4.0;
        figures.push_back(
            drawing.AddOwnedFigure(std::make_unique<CLine>(CVector(x, y, 0), CVector(x + 3, y + 2, 0))));
    }
    return figures;
}

double WalkBoxes(CDraw& drawing) {
    double sum = 0;
    for (int i = 0; i < drawing.GetFigureCount(); ++i)
        sum += drawing.GetFigure(i)->GetBoundingBox().min.x;
    return sum;
}

double Walk(CDraw& drawing) {
    const double t = WallSeconds();
    benchmark::DoNotOptimize(WalkBoxes(drawing));
    return WallSeconds() - t;
}

void Report(benchmark::State& state, double seconds, double walk, double goalMs, int figures) {
    const double n = double(state.iterations());
    state.counters["ms"] = 1000 * seconds / n;
    state.counters["walk_ms"] = 1000 * walk / n;
    state.counters["goal_ms"] = goalMs;
    state.SetItemsProcessed(state.iterations() * figures);
}

// What Select All does: the shown, unlocked figures of active layers, in
// drawing order, become the selection in one call.
void SelectAll(CDraw& drawing) {
    std::vector<CFigure*> figures;
    figures.reserve(static_cast<std::size_t>(drawing.GetFigureCount()));
    for (int i = 0; i < drawing.GetFigureCount(); ++i) {
        CFigure* figure = drawing.GetFigure(i);
        const LayerRecord& layer = figure->GetLayerRef();
        if (layer.active && !layer.locked && !layer.hidden && !figure->IsHidden() && !figure->IsLocked())
            figures.push_back(figure);
    }
    drawing.SelectFigures(figures, nullptr);
}

void BM_SelectAll(benchmark::State& state) {
    CDraw drawing;
    const int n = BenchSize(100000);
    AddGrid(drawing, n);
    double seconds = 0, walk = 0;
    for (auto _ : state) {
        drawing.SelectFigures({}, nullptr);
        const double t = WallSeconds();
        SelectAll(drawing);
        seconds += WallSeconds() - t;
        walk += Walk(drawing);
    }
    Report(state, seconds, walk, 50, n);
}
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond);

// Delete of n selected figures, or (undo) the one Undo that brings them back.
void DeleteCase(benchmark::State& state, bool undo) {
    const int n = BenchSize(10000);
    double seconds = 0, walk = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CDraw drawing;
        drawing.m_selection = AddGrid(drawing, n);
        drawing.ClearUndoHistory();
        walk += Walk(drawing);
        if (undo) drawing.DeleteSelection(nullptr);
        state.ResumeTiming();
        const double t = WallSeconds();
        if (undo)
            drawing.Undo();
        else
            drawing.DeleteSelection(nullptr);
        seconds += WallSeconds() - t;
        state.PauseTiming();
        if (drawing.GetFigureCount() != (undo ? n : 0)) state.SkipWithError("not one step");
        drawing.Clear();
        state.ResumeTiming();
    }
    Report(state, seconds, walk, 100, n);
}

void BM_DeleteSelection(benchmark::State& state) {
    DeleteCase(state, false);
}
BENCHMARK(BM_DeleteSelection)->Unit(benchmark::kMillisecond);

void BM_UndoDelete(benchmark::State& state) {
    DeleteCase(state, true);
}
BENCHMARK(BM_UndoDelete)->Unit(benchmark::kMillisecond);

void BM_FlipSelection(benchmark::State& state) {
    CDraw drawing;
    const int n = BenchSize(10000);
    drawing.m_selection = AddLines(drawing, n);
    double seconds = 0, walk = 0;
    for (auto _ : state) {
        state.PauseTiming();
        drawing.ClearUndoHistory();
        state.ResumeTiming();
        const double t = WallSeconds();
        drawing.FlipSelection(0);
        seconds += WallSeconds() - t;
        walk += Walk(drawing);
    }
    Report(state, seconds, walk, 100, n);
}
BENCHMARK(BM_FlipSelection)->Unit(benchmark::kMillisecond);

void Bounds(benchmark::State& state, int n) {
    CDraw drawing;
    drawing.m_selection = AddGrid(drawing, n);
    double seconds = 0, walk = 0;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (auto _ : state) {
        const double t = WallSeconds();
        benchmark::DoNotOptimize(drawing.SelectionBounds(minX, minY, maxX, maxY));
        seconds += WallSeconds() - t;
        walk += Walk(drawing);
    }
    Report(state, seconds, walk, 5, n);
}

void BM_SelectionBoundsOutlines(benchmark::State& state) {
    Bounds(state, 200);
}
BENCHMARK(BM_SelectionBoundsOutlines)->Unit(benchmark::kMillisecond);

void BM_SelectionBoundsBoxes(benchmark::State& state) {
    Bounds(state, BenchSize(100000));
}
BENCHMARK(BM_SelectionBoundsBoxes)->Unit(benchmark::kMillisecond);

} // namespace
