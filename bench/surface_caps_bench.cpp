// Surface caps and smoothing: the grid caps of a 150-point ring (goal: under
// 100 ms; the knot insertions and candidates are reported beside the time),
// the polygon caps of a 600-point ring (within 2x of CPolygon::Triangulate of
// the ring alone, the baseline), and smoothing to 200 x 200 (within 1.5x of
// evaluating the same points alone with the kernel, the baseline).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "figures/curves/CBezier.h"
#include "figures/surfaces/SurfaceSmoothing.h"
#include "geometry/CPolygon.h"
#include "geometry/splines/BSpline.h"
#include "geometry/splines/BSplineEvaluation.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"

namespace {

// n points of a wavy closed ring, the first repeated at the end.
std::vector<CVector> Ring(int n) {
    std::vector<CVector> ring;
    for (int i = 0; i <= n; ++i) {
        const double a = 2 * M_PI * (i % n) / n;
        const double r = 100 + 15 * std::sin(5 * a);
        ring.emplace_back(r * std::cos(a), r * std::sin(a), 0, 1);
    }
    return ring;
}

// A tessellated bilinear band whose first sample row is the ring.
std::unique_ptr<CBezier> Band(const std::vector<CVector>& ring) {
    auto s = std::make_unique<CBezier>();
    const int n = static_cast<int>(ring.size()) - 1;
    s->uControlCount = n, s->vControlCount = 1, s->wControlCount = 0;
    s->uDegree = 1, s->vDegree = 1, s->wDegree = 0;
    s->uSampleCount = n, s->vSampleCount = 1, s->wSampleCount = 0;
    s->controlGrid.assign(std::max<std::size_t>(2500, 2 * ring.size()), CVector(0, 0, 0, 1));
    for (int i = 0; i <= n; ++i) {
        s->controlGrid[static_cast<std::size_t>(i)] = ring[static_cast<std::size_t>(i)];
        CVector raised = ring[static_cast<std::size_t>(i)];
        raised.z += 40;
        s->controlGrid[static_cast<std::size_t>(n + 1 + i)] = raised;
    }
    s->uKnots.assign(static_cast<std::size_t>(n) + 3, 0.0);
    MakeClampedKnots(n, 1, s->uKnots, 0.0, 1.0);
    s->vKnots = {0, 0, 1, 1};
    s->wKnots = {0, 1};
    s->wParams = {0};
    s->Tessellate(nullptr);
    return s;
}

// The columns and rows of the cap's grid. Its vertices follow the band's, row
// by row, each row nu + 1 long with u rising from 0 to 1 and the same u in
// every row; the vertices of the cuts by the ring come after them.
void CapGrid(const CMesh& mesh, int first, int& columns, int& rows) {
    columns = 1;
    for (const CVertex* v = mesh.GetVertex(first); v != nullptr; ++columns) {
        const CVertex* next = mesh.GetVertex(first + columns);
        if (next == nullptr || next->CurveParam() < v->CurveParam()) break;
        v = next;
    }
    auto sameColumns = [&](int row) {
        for (int k = 0; k < columns; ++k) {
            const CVertex* v = mesh.GetVertex(first + row * columns + k);
            if (v == nullptr || v->CurveParam() != mesh.GetVertex(first + k)->CurveParam()) return false;
        }
        return true;
    };
    rows = mesh.GetVertex(first) != nullptr ? 1 : 0;
    while (rows > 0 && sameColumns(rows))
        ++rows;
}

void BM_GridCapsRing150(benchmark::State& state) {
    const std::vector<CVector> ring = Ring(150);
    int vertices = 0, columns = 0, rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto s = Band(ring);
        const int grid = s->GetMesh().GetVertexCount();
        state.ResumeTiming();
        s->BuildCaps(false, true);
        benchmark::DoNotOptimize(s->GetMesh().GetTriangleCount());
        state.PauseTiming();
        vertices = s->GetMesh().GetVertexCount() - grid;
        CapGrid(s->GetMesh(), grid, columns, rows);
        s.reset();
        state.ResumeTiming();
    }
    // The cap's (nu + 1)(nv + 1) grid vertices come from nu - 1 insertions
    // along u and nv - 1 along v; each of its nu nv cells is two candidates.
    const int nu = columns - 1, nv = rows - 1;
    state.counters["cap_vertices"] = vertices;
    state.counters["insertions"] = (nu - 1) + (nv - 1);
    state.counters["candidates"] = 2.0 * nu * nv;
    state.SetItemsProcessed(state.iterations() * 150);
}
BENCHMARK(BM_GridCapsRing150)->Unit(benchmark::kMillisecond);

// Baseline: the ring triangulated alone.
void BM_TriangulateRing600(benchmark::State& state) {
    const CPolygon polygon(Ring(600));
    for (auto _ : state) {
        CPolygon out;
        benchmark::DoNotOptimize(polygon.Triangulate(out));
        benchmark::DoNotOptimize(out.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * 600);
}
BENCHMARK(BM_TriangulateRing600)->Unit(benchmark::kMillisecond);

void BM_PolygonCapsRing600(benchmark::State& state) {
    const std::vector<CVector> ring = Ring(600);
    for (auto _ : state) {
        state.PauseTiming();
        auto s = Band(ring);
        state.ResumeTiming();
        s->BuildPolygonCaps(false, true);
        benchmark::DoNotOptimize(s->GetMesh().GetTriangleCount());
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 600);
}
BENCHMARK(BM_PolygonCapsRing600)->Unit(benchmark::kMillisecond);

// A rational cubic surface over a 10 x 10 grid.
std::unique_ptr<CBezier> Wavy() {
    auto s = std::make_unique<CBezier>();
    constexpr int n = 9;
    s->uControlCount = s->vControlCount = n;
    s->wControlCount = 0;
    s->uDegree = s->vDegree = 3;
    s->wDegree = 0;
    s->controlGrid.assign(2500, CVector(0, 0, 0, 1));
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            s->controlGrid[static_cast<std::size_t>(i + (n + 1) * j)] = CVector(
                i * 20.0, j * 20.0, std::sin(i * 0.7) * std::cos(j * 0.5) * 30, 1 + 0.25 * ((i + j) % 3));
    s->uKnots.assign(static_cast<std::size_t>(n + 5), 0.0);
    s->vKnots = s->uKnots;
    MakeClampedKnots(n, 3, s->uKnots, 0, 1);
    MakeClampedKnots(n, 3, s->vKnots, 0, 1);
    s->wKnots = {0, 1};
    s->wParams = {0};
    s->uSampleCount = s->vSampleCount = 20;
    s->wSampleCount = 0;
    s->Tessellate(nullptr);
    return s;
}

constexpr int kSmooth = 200;

// Baseline: the same 201 x 201 points, one kernel evaluation each.
void BM_SmoothSamplesAlone(benchmark::State& state) {
    auto s = Wavy();
    std::vector<double> t(kSmooth + 1);
    FillUniform(0, 1, kSmooth + 1, t);
    for (auto _ : state) {
        double sum = 0;
        for (double v : t)
            for (double u : t)
                sum += EvaluateNurbsVolumePoint(3, 3, 0, s->controlGrid, 9, 9, 0, u, v, 0, s->uKnots,
                                                s->vKnots, s->wKnots)
                           .z;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * (kSmooth + 1) * (kSmooth + 1));
}
BENCHMARK(BM_SmoothSamplesAlone)->Unit(benchmark::kMillisecond);

void BM_SmoothSurface200(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto s = Wavy();
        state.ResumeTiming();
        SmoothSurface(s.get(), kSmooth, kSmooth, -1);
        benchmark::DoNotOptimize(s->GetMesh().GetTriangleCount());
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (kSmooth + 1) * (kSmooth + 1));
}
BENCHMARK(BM_SmoothSurface200)->Unit(benchmark::kMillisecond);

} // namespace
