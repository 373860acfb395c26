// Snapping runs on every mouse move (TrackSnap) and every tool click
// (SnapPoint): with every mode and the grid snap on, over drawings of 10^3,
// 10^4 and 10^5 lines, with the pointer on a line and in empty space. Goal:
// under 2 ms per call at 10^4 lines, within one 16 ms frame at 10^5. Without
// a device context no marker holds, so every call runs all its queries. The
// baseline is a plain loop that tests the point against every line's stored
// box, the least any preselection over the figures must do.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "bench_size.h"
#include "drawing/CDraw.h"
#include "figures/lines/CLine.h"

namespace {
constexpr double kSpacing = 20.0;

// Short lines on a square grid of spacing 20 around the origin.
std::unique_ptr<CDraw> MakeDrawing(int count) {
    auto draw = std::make_unique<CDraw>();
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    for (int i = 0; i < count; ++i) {
        const double x = (i % side - side / 2) * kSpacing;
        const double y = (i / side - side / 2) * kSpacing;
        draw->AddFigure(new CLine(CVector(x, y, 0), CVector(x + 12, y + 5, 0)));
    }
    SnapSettings all = draw->GetSnapSettings();
    all.apparentIntersection = all.snapCenter = all.snapEndPoint = all.snapExtension = all.snapIntersection =
        all.snapMidPoint = all.snapNearest = all.snapParallel = all.snapPerpendicular = all.objectSnapOn =
            all.snapTangent = all.objectSnapTrackingOn = all.gridOn = all.snapOn = 1;
    draw->ApplySnapSettings(all, nullptr);
    CDraw::SetSnapEnabled(true);
    return draw;
}

CVector Pointer(bool nearFigure) {
    return nearFigure ? CVector(6.5, 2.0, 0) : CVector(-1e6, 1e6, 0);
}

void TrackSnap(benchmark::State& state) {
    const int count = BenchSize(static_cast<int>(state.range(0)));
    auto draw = MakeDrawing(count);
    const CVector start = Pointer(state.range(1) != 0);
    for (auto _ : state) {
        CVector point = start;
        draw->TrackSnap(point, nullptr);
        benchmark::DoNotOptimize(point.x);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void SnapPoint(benchmark::State& state) {
    const int count = BenchSize(static_cast<int>(state.range(0)));
    auto draw = MakeDrawing(count);
    const CVector start = Pointer(state.range(1) != 0);
    for (auto _ : state) {
        CVector point = start;
        draw->SnapPoint(point, nullptr);
        benchmark::DoNotOptimize(point.x);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BoxLoopBaseline(benchmark::State& state) {
    const int count = BenchSize(static_cast<int>(state.range(0)));
    auto draw = MakeDrawing(count);
    const CVector point = Pointer(state.range(1) != 0);
    for (auto _ : state) {
        int near = 0;
        for (int i = 0; i < count; ++i) {
            CAABB box = draw->GetFigure(i)->GetBoundingBox();
            box.Inflate(100);
            near += box.Contains(point) ? 1 : 0;
        }
        benchmark::DoNotOptimize(near);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void Cases(benchmark::internal::Benchmark* b) {
    b->ArgNames({"lines", "near"});
    for (int lines : {1000, 10000, 100000})
        for (int nearFigure : {1, 0})
            b->Args({lines, nearFigure});
    b->Unit(benchmark::kMillisecond);
}
} // namespace

BENCHMARK(TrackSnap)->Apply(Cases);
BENCHMARK(SnapPoint)->Apply(Cases);
BENCHMARK(BoxLoopBaseline)->Apply(Cases);
