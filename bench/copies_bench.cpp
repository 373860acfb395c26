// The copy commands on the selection, each against its goal:
// - a rectangular array of 100 x 100 of one rectangle, 10^4 - 1 copies
//   joining the drawing as one undo step (goal under 300 ms), against 10^4
//   plain clones of the rectangle as its baseline;
// - an angular array of 1000 copies of one rectangle (goal under 50 ms);
// - the parallel copy of a polyline of 10^4 vertices (goal under 50 ms).
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_size.h"
#include "drawing/CDraw.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CRectangle.h"

namespace {
// Builds a fresh drawing with one selected figure while the clock is paused, runs a single copy
// command on the clock, then frees the drawing with the clock paused again. The clone baseline
// times its copies the same way, but into a plain vector and from a rectangle made once before the
// loop. The goal_ms counters are only reported beside the timings; nothing here compares the two,
// so a slow run does not fail.
constexpr int kSide = BenchSize(10000) >= 10000 ? 100 : 10;
// When BenchSize gives less than the full size, this falls straight to 10, as kSide does; the
// square array then makes 99 copies instead of 9,999.
constexpr int kAngularCopies = BenchSize(1000) >= 1000 ? 1000 : 10;
constexpr int kPolylineVertices = BenchSize(10000);

std::unique_ptr<CRectangle> MakeRectangle() {
    auto rectangle = std::make_unique<CRectangle>();
    rectangle->SetCorners(CVector(0, 0, 0), CVector(3, 2, 0));
    return rectangle;
}

// A drawing holding the figure, selected.
std::unique_ptr<CDraw> DrawingWith(std::unique_ptr<CFigure> figure) {
    auto drawing = std::make_unique<CDraw>();
    // The move gives the figure away, so from here on it is reached through the returned pointer,
    // which the selection holds too.
    CFigure* added = drawing->AddOwnedFigure(std::move(figure));
    added->Refresh();
    // Cleared after the add, so the timed command starts from an empty undo history.
    drawing->ClearUndoHistory();
    drawing->m_selection = {added};
    return drawing;
}

void ArrayCopyOfOneRectangle(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto drawing = DrawingWith(MakeRectangle());
        state.ResumeTiming();
        drawing->ArrayCopy(nullptr, 0, kSide, kSide, 5, 4, 1, 0);
        benchmark::DoNotOptimize(drawing->GetFigureCount());
        state.PauseTiming();
        drawing.reset();
        state.ResumeTiming();
    }
    // The source rectangle fills one cell of the array, hence one item less than kSide * kSide.
    state.SetItemsProcessed(state.iterations() * (kSide * kSide - 1));
    state.counters["goal_ms"] = 300;
}
BENCHMARK(ArrayCopyOfOneRectangle)->Unit(benchmark::kMillisecond);

void CloneBaseline(benchmark::State& state) {
    const std::unique_ptr<CRectangle> rectangle = MakeRectangle();
    rectangle->Refresh();
    for (auto _ : state) {
        std::vector<std::unique_ptr<CFigure>> clones;
        // One reservation up front keeps repeated vector growth out of the clone timing.
        clones.reserve(kSide * kSide);
        for (int i = 0; i < kSide * kSide; ++i) clones.push_back(rectangle->Clone());
        benchmark::DoNotOptimize(clones.data());
        state.PauseTiming();
        clones.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(CloneBaseline)->Unit(benchmark::kMillisecond);

void AngularArrayOfOneRectangle(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto drawing = DrawingWith(MakeRectangle());
        drawing->m_selection.front()->SetReferencePoint(CVector(100, 0, 0));
        state.ResumeTiming();
        drawing->AngularArray(nullptr, 0.36, kAngularCopies, 1, 1, false);
        benchmark::DoNotOptimize(drawing->GetFigureCount());
        state.PauseTiming();
        drawing.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kAngularCopies);
    state.counters["goal_ms"] = 50;
}
BENCHMARK(AngularArrayOfOneRectangle)->Unit(benchmark::kMillisecond);

void OffsetOfALongPolyline(benchmark::State& state) {
    std::vector<CVector> points;
    // A zigzag: (0,0), (2,3), (4,0), (6,3) and so on, so the direction changes at every inner
    // vertex.
    for (int i = 0; i < kPolylineVertices; ++i) points.push_back(CVector(i * 2.0, (i % 2) * 3.0, 0));
    for (auto _ : state) {
        state.PauseTiming();
        auto drawing = DrawingWith(std::make_unique<CLine>(points));
        state.ResumeTiming();
        drawing->OffsetSelection(1.0f);
        benchmark::DoNotOptimize(drawing->GetFigureCount());
        state.PauseTiming();
        drawing.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPolylineVertices);
    state.counters["goal_ms"] = 50;
}
BENCHMARK(OffsetOfALongPolyline)->Unit(benchmark::kMillisecond);
} // namespace
