// Ear clipping of cap rings: the surface caps triangulate one ring of
// samples, convex for a round profile and concave for a star-shaped one, and
// the facet measures clip the same way.
#include "geometry/CPolygon.h"
#include "geometry/ViewState.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// A closed counter-clockwise ring of `count` distinct points (and the repeated
// first one): on a circle, or alternating between two radii.
CPolygon Ring(int count, bool star) {
    const double pi = std::acos(-1.0);
    std::vector<CVector> points;
    for (int i = 0; i < count; ++i) {
        const double r = star && i % 2 == 1 ? 60.0 : 100.0;
        const double a = 2 * pi * i / count;
        points.emplace_back(r * std::cos(a), r * std::sin(a), 0.0, 1.0);
    }
    points.push_back(points.front());
    return CPolygon(points);
}

void Triangulate(benchmark::State& state, bool star) {
    ResetViewState();
    const int count = static_cast<int>(state.range(0));
    const CPolygon ring = Ring(count, star);
    for (auto _ : state) {
        CPolygon out;
        benchmark::DoNotOptimize(ring.Triangulate(out));
        benchmark::DoNotOptimize(out.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_TriangulateConvexRing(benchmark::State& state) {
    Triangulate(state, false);
}
BENCHMARK(BM_TriangulateConvexRing)->Arg(150)->Arg(600)->Unit(benchmark::kMillisecond);

void BM_TriangulateStarRing(benchmark::State& state) {
    Triangulate(state, true);
}
BENCHMARK(BM_TriangulateStarRing)->Arg(150)->Arg(600)->Unit(benchmark::kMillisecond);

void BM_AnalyseFacetStar(benchmark::State& state) {
    ResetViewState();
    const int count = static_cast<int>(state.range(0));
    const CPolygon ring = Ring(count, true);
    for (auto _ : state) {
        float area = 0, slope = 0, aspect = 0;
        CVector centroid, normal;
        benchmark::DoNotOptimize(ring.AnalyseFacet(area, centroid, normal, slope, aspect));
        benchmark::DoNotOptimize(area);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AnalyseFacetStar)->Arg(600)->Unit(benchmark::kMillisecond);

} // namespace
