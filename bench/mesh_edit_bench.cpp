// Mesh picks and outline edits: the nearest edge runs on every click and
// hover, cutting at intersections serves merge, clip and trim of large
// outlines, and gap closing runs before every pattern fill.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "geometry/CTVector.h"
#include "mesh/CEdge.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"

namespace {
constexpr double kTurn = 6.28318530717958;

// One drawing unit per pixel about the screen centre.
void UseIdentityView() {
    CTVector builder;
    builder.IdentityTransform();
    builder.IdentityCamera();
}

CVertex* Append(CMesh& mesh, double x, double y, int param) {
    return mesh.AppendVertex(new CVertex(CVector(x, y, 0), static_cast<float>(param), 0, -1));
}

// A closed polygon of n vertices around the origin whose radius alternates
// between r and r + wobble.
void BuildOutline(CMesh& mesh, int n, double r, double wobble) {
    CVertex* first = nullptr;
    CVertex* previous = nullptr;
    for (int i = 0; i < n; ++i) {
        const double a = kTurn * i / n;
        const double radius = r + (i % 2 ? wobble : 0);
        CVertex* v = Append(mesh, radius * std::cos(a), radius * std::sin(a), i);
        if (previous)
            mesh.AppendEdge(previous, v);
        else
            first = v;
        previous = v;
    }
    mesh.AppendEdge(previous, first);
}

void BM_NearestEdge(benchmark::State& state) {
    UseIdentityView();
    // 10^5 edges zigzagging over the view, as a dense drawing's outline does.
    CMesh mesh;
    CVertex* previous = nullptr;
    for (int i = 0; i <= 100000; ++i) {
        CVertex* v = Append(mesh, (i % 1000) - 500.0, (i / 1000) * 8 - 400.0 + (i % 2) * 3, i);
        if (previous) mesh.AppendEdge(previous, v);
        previous = v;
    }
    CVector foot, hit;
    float param = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(mesh.NearestEdge(CVector(10.5, 1.2, 0), foot, param, hit));
}
BENCHMARK(BM_NearestEdge)->Unit(benchmark::kMillisecond);

void BM_CutAtIntersections(benchmark::State& state) {
    UseIdentityView();
    const int n = static_cast<int>(state.range(0));
    CMesh outline;
    BuildOutline(outline, n, 300, 0);
    CMesh star;
    BuildOutline(star, n, 290, 20);
    for (auto _ : state) {
        state.PauseTiming();
        CMesh cut(outline);
        CMesh cutting(star);
        std::vector<CVector> points;
        state.ResumeTiming();
        cut.CutAtIntersections(points, cutting, false, false);
        benchmark::DoNotOptimize(points.size());
        state.counters["crossings"] = static_cast<double>(points.size());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CutAtIntersections)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);

void BM_CloseGaps(benchmark::State& state) {
    UseIdentityView();
    // 1000 open chains of 10 vertices round a circle, each ending near the next one's start.
    CMesh pieces;
    const int chains = 1000;
    for (int c = 0; c < chains; ++c) {
        CVertex* previous = nullptr;
        for (int i = 0; i < 10; ++i) {
            const double a = kTurn * (c * 10 + i) / (chains * 10);
            CVertex* v = Append(pieces, 5000 * std::cos(a), 5000 * std::sin(a), i);
            if (previous) pieces.AppendEdge(previous, v);
            previous = v;
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        CMesh mesh(pieces);
        state.ResumeTiming();
        benchmark::DoNotOptimize(mesh.CloseGaps());
    }
}
BENCHMARK(BM_CloseGaps)->Unit(benchmark::kMillisecond);
} // namespace
