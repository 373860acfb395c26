// The curve's node edits on long inputs: the Trim command's cut of a
// 150-sample curve by a 1000-segment cutter beside a plain loop over the same
// segment pairs; adding a node to a 1000-segment chain; the parallel chain of
// 10^4 anchors beside copying its points and one rebuild.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench_size.h"
#include "figures/curves/CBezier.h"
#include "figures/lines/CLine.h"
#include "geometry/CTVector.h"

namespace {

void UseIdentityView() {
    CTVector builder;
    builder.IdentityTransform();
    builder.IdentityCamera();
}

// A cubic chain of the given segments winding along x.
std::vector<CVector> Winding(int segments) {
    std::vector<CVector> points;
    for (int i = 0; i <= 3 * segments; ++i) {
        const double t = i / (3.0 * segments);
        points.emplace_back(-500 + 1000 * t, 300 * std::sin(t * 25) + ((i % 3 == 1) ? 20 : 0), 0);
    }
    return points;
}

// The spline of 150 samples and a zigzag cutter of n segments crossing it
// twice near its middle, the rest of the zigzag below it.
struct TrimSetup {
    std::unique_ptr<CBezier> curve;
    std::unique_ptr<CLine> cutter;
    TrimSetup() {
        UseIdentityView();
        curve = CBezier::FromControlPoints(3, {{-200, 0, 0}, {-60, 40, 0}, {60, -40, 0}, {200, 0, 0}}, false,
                                           nullptr);
        const int n = BenchSize(1000);
        std::vector<CVector> zigzag = {{-100, 50, 0}, {-100, -50, 0}, {100, -50, 0}, {100, 50, 0}};
        for (int i = 0; i < n - 3; ++i)
            zigzag.emplace_back(100 - 200.0 * i / n, i % 2 == 0 ? 60 : 70, 0);
        cutter = std::make_unique<CLine>(zigzag);
    }
};

void BM_TrimWithLongCutter(benchmark::State& state) {
    TrimSetup s;
    CBezier work;
    std::size_t pieces = 0;
    for (auto _ : state) {
        state.PauseTiming();
        work.CopyFrom(*s.curve);
        state.ResumeTiming();
        pieces += work.TrimWith({CVector(0, 0, 0)}, s.cutter.get()).size();
    }
    benchmark::DoNotOptimize(pieces);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TrimWithLongCutter)->Unit(benchmark::kMicrosecond);

// The baseline: the crossing test over the same segment pairs.
void BM_TrimSegmentPairsLoop(benchmark::State& state) {
    TrimSetup s;
    const OutlinePolylines mine = s.curve->GetOutlinePolylines();
    const OutlinePolylines theirs = s.cutter->GetOutlinePolylines();
    for (auto _ : state) {
        int found = 0;
        for (const OutlinePoints& P : mine)
            for (std::size_t k = 1; k < P.size(); ++k)
                for (const OutlinePoints& Q : theirs)
                    for (std::size_t l = 1; l < Q.size(); ++l) {
                        const double d1x = P[k].x - P[k - 1].x, d1y = P[k].y - P[k - 1].y;
                        const double d2x = Q[l].x - Q[l - 1].x, d2y = Q[l].y - Q[l - 1].y;
                        const double den = d1x * d2y - d1y * d2x;
                        if (std::fabs(den) < 1e-12) continue;
                        const double ex = Q[l - 1].x - P[k - 1].x, ey = Q[l - 1].y - P[k - 1].y;
                        const double u = (ex * d2y - ey * d2x) / den, r = (ex * d1y - ey * d1x) / den;
                        found += u >= 0 && u <= 1 && r >= 0 && r <= 1;
                    }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TrimSegmentPairsLoop)->Unit(benchmark::kMicrosecond);

void BM_InsertNodeLongChain(benchmark::State& state) {
    UseIdentityView();
    CBezier chain;
    chain.controlPoints = Winding(BenchSize(1000));
    chain.RebuildOnMemoryDC();
    CBezier work;
    const CVector at = chain.samplePoints[chain.samplePoints.size() / 2];
    for (auto _ : state) {
        state.PauseTiming();
        work.CopyFrom(chain);
        state.ResumeTiming();
        benchmark::DoNotOptimize(work.InsertVertexAt(at, CVector()));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InsertNodeLongChain)->Unit(benchmark::kMicrosecond);

struct OffsetSetup {
    CBezier chain;
    CBezier target;
    std::vector<CVector> outward, inward; // the two offsets the runs alternate
    OffsetSetup() {
        UseIdentityView();
        chain.controlPoints = Winding(BenchSize(10000));
        chain.RebuildOnMemoryDC();
        target.CopyFrom(chain);
        chain.OffsetInto(5.0f, &target);
        outward = target.controlPoints;
        chain.OffsetInto(-5.0f, &target);
        inward = target.controlPoints;
    }
};

void BM_OffsetTenThousandAnchors(benchmark::State& state) {
    OffsetSetup s;
    double d = 5;
    for (auto _ : state) {
        s.chain.OffsetInto(static_cast<float>(d), &s.target);
        d = -d; // the target moves every time
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(s.chain.controlPoints.size() / 3));
}
BENCHMARK(BM_OffsetTenThousandAnchors)->Unit(benchmark::kMillisecond);

// The baseline: the offset's points copied into the target and one rebuild
// (the same two shapes in turn).
void BM_OffsetBaselineCopyAndRebuild(benchmark::State& state) {
    OffsetSetup s;
    bool out = true;
    for (auto _ : state) {
        s.target.controlPoints = out ? s.outward : s.inward;
        out = !out;
        s.target.RebuildOnMemoryDC();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(s.chain.controlPoints.size() / 3));
}
BENCHMARK(BM_OffsetBaselineCopyAndRebuild)->Unit(benchmark::kMillisecond);

} // namespace
