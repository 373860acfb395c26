// Hot paths of the geometry core: projecting points to the screen (every vertex
// of every figure on every repaint and hit test) and a figure edit through the
// transform builder (queue, compose, inverse by four solves, map, restore).
#include "geometry/CTVector.h"
#include "geometry/ViewState.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

void PrepareView(bool perspective) {
    ResetViewState();
    ResetTransformLists();
    CTVector builder;
    builder.ResetTransform();
    builder.ResetCamera();
    SetViewport(1920, 1080);
    if (perspective) TogglePerspective();
}

std::vector<CVector> Points(int count) {
    std::vector<CVector> points;
    points.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) points.emplace_back((i % 1000) * 0.7 - 350, (i / 1000) * 0.4 - 200, 0.0, 1.0);
    return points;
}

void BM_ToScreenPoint(benchmark::State& state) {
    PrepareView(state.range(0) != 0);
    const std::vector<CVector> points = Points(1000000);
    for (auto _ : state) {
        long long sum = 0;
        for (const CVector& p : points) {
            CPoint s = p.ToScreenPoint();
            sum += s.x + s.y;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(points.size()));
}
BENCHMARK(BM_ToScreenPoint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A rotation about a point, applied with its inverse, for one figure of 100 points.
void BM_QueuedTransform(benchmark::State& state) {
    PrepareView(false);
    std::vector<CVector> points = Points(100);
    CTVector builder;
    for (auto _ : state) {
        builder.PushTransform();
        builder.IdentityTransform();
        builder.Translate(CVector(-5, -5, 0, 1));
        builder.RotateZ(0.01);
        builder.Translate(CVector(5, 5, 0, 1));
        builder.Apply();
        for (CVector& p : points) p.MulTransform(p);
        builder.PopTransform();
        benchmark::DoNotOptimize(points.data());
    }
}
BENCHMARK(BM_QueuedTransform);

} // namespace
