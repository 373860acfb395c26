// Outlines and transforms of figures: the bounding box of a large textured
// figure, a rotation, the outline chain walk and its way back into a mesh,
// and clipping a long outline by a fine circle. Each reports vertices (or
// points) per second beside a plain loop over the same positions.
#include "bench_size.h"
#include "figures/base/CFigure.h"
#include "geometry/CTVector.h"
#include "mesh/CVertex.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979;
constexpr int kPoints = BenchSize(100000);
constexpr int kClipPoints = BenchSize(10000);

// n points on a circle, the first repeated at the end.
std::vector<CVector> Circle(double cx, double cy, double r, int n) {
    std::vector<CVector> points;
    points.reserve(n + 1);
    for (int i = 0; i < n; ++i)
        points.emplace_back(cx + r * std::cos(2 * kPi * i / n), cy + r * std::sin(2 * kPi * i / n), 0);
    points.push_back(points.front());
    return points;
}

std::vector<CVector> Positions(const CFigure& f) {
    return f.GetVertexPositions();
}

// 10^5 vertices holding a 2048 x 2048 texture: one pass over the vertices.
void BM_CalcBoundingBoxTextured(benchmark::State& state) {
    CFigure f;
    f.SetMeshFromPolylines({Circle(0, 0, 100, kPoints)});
    constexpr int kSide = 2048;
    f.ReplaceFillPixels(std::make_unique<FillPixelArray>(static_cast<std::size_t>(kSide) * kSide), kSide, kSide);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.CalcBoundingBox());
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_CalcBoundingBoxTextured)->Unit(benchmark::kMicrosecond);

// Baseline: a box grown by the same positions from a plain vector.
void BM_BoxOfPositions(benchmark::State& state) {
    CFigure f;
    f.SetMeshFromPolylines({Circle(0, 0, 100, kPoints)});
    const std::vector<CVector> points = Positions(f);
    for (auto _ : state) {
        CAABB box;
        for (const CVector& p : points)
            box.Update(p);
        benchmark::DoNotOptimize(box);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_BoxOfPositions)->Unit(benchmark::kMicrosecond);

void BM_Rotate(benchmark::State& state) {
    CFigure f;
    f.SetMeshFromPolylines({Circle(0, 0, 100, kPoints)});
    for (auto _ : state)
        f.Rotate(0.001f, 0);
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_Rotate)->Unit(benchmark::kMicrosecond);

// Baseline: the same transform on a plain vector of the positions.
void BM_TransformPositions(benchmark::State& state) {
    CFigure f;
    f.SetMeshFromPolylines({Circle(0, 0, 100, kPoints)});
    std::vector<CVector> points = Positions(f);
    CTVector builder;
    builder.PushTransform();
    builder.IdentityTransform();
    builder.RotateZ(0.001);
    builder.Apply();
    for (auto _ : state) {
        for (CVector& p : points)
            p.MulTransformProjective(p);
        benchmark::ClobberMemory();
    }
    builder.PopTransform();
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_TransformPositions)->Unit(benchmark::kMicrosecond);

void BM_GetOutlinePolylines(benchmark::State& state) {
    CFigure f;
    f.SetMeshFromPolylines({Circle(0, 0, 100, kPoints)});
    for (auto _ : state)
        benchmark::DoNotOptimize(f.GetOutlinePolylines());
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_GetOutlinePolylines)->Unit(benchmark::kMicrosecond);

void BM_SetMeshFromPolylines(benchmark::State& state) {
    const OutlinePolylines lists{Circle(0, 0, 100, kPoints)};
    CFigure f;
    for (auto _ : state)
        f.SetMeshFromPolylines(lists);
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_SetMeshFromPolylines)->Unit(benchmark::kMicrosecond);

// Baseline for both: a copy of the same points.
void BM_CopyPoints(benchmark::State& state) {
    const std::vector<CVector> points = Circle(0, 0, 100, kPoints);
    for (auto _ : state) {
        std::vector<CVector> copy = points;
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_CopyPoints)->Unit(benchmark::kMicrosecond);

// A 10^4-point outline clipped by a 10^4-point circle through it.
void BM_ClipBy(benchmark::State& state) {
    const OutlinePolylines subject{Circle(0, 0, 100, kClipPoints)};
    CFigure clipper;
    clipper.SetMeshFromPolylines({Circle(50, 0, 100, kClipPoints)});
    for (auto _ : state) {
        state.PauseTiming();
        auto f = std::make_unique<CFigure>();
        f->SetMeshFromPolylines(subject);
        state.ResumeTiming();
        f->ClipBy(&clipper, false);
        benchmark::DoNotOptimize(f->GetMesh().GetVertexCount());
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 20000);
}
BENCHMARK(BM_ClipBy)->Unit(benchmark::kMillisecond);

} // namespace
