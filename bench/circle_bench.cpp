// Circles and arcs: making many circles (each sampled at 150 points) and
// arcs, the circle's own evaluator beside the kernel's per sample, and saving
// and opening many circles as a drawing file does, beside a memcpy of the
// same bytes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "bench_size.h"
#include "figures/base/NativeFileScope.h"
#include "figures/circles/CCercle.h"
#include "figures/circles/CircleArcs.h"
#include "geometry/splines/BSplineEvaluation.h"
#include "platform/bytes.h"

namespace {

// Both counts are constexpr, so BenchSize has to stay usable in a constant expression.
constexpr int kMade = BenchSize(10000);
constexpr int kStored = BenchSize(100000);

// Lays the centres on a grid of 100 columns 10 apart and 100 rows 8 apart, filled row by row.
// Circle 250 falls in column 50 of row 2, at (0, -384). After 10,000 circles the centres repeat.
CVector CentreOf(int i) {
    return CVector(-500.0 + (i % 100) * 10, -400.0 + (i / 100 % 100) * 8, 0);
}

void BM_CirclesFromCentreRadius(benchmark::State& state) {
    for (auto _ : state) {
        // The vector lives inside the round, so each measured round covers freeing its circles as
        // well as making them. The reserve keeps regrowth of the pointer array out of the time.
        std::vector<std::unique_ptr<CCercle>> circles;
        circles.reserve(kMade);
        for (int i = 0; i < kMade; ++i)
            circles.push_back(CCercle::FromCentreRadius(CentreOf(i), 3.0f + static_cast<float>(i % 7)));
        benchmark::DoNotOptimize(circles.data());
    }
    state.SetItemsProcessed(state.iterations() * kMade);
}
BENCHMARK(BM_CirclesFromCentreRadius)->Unit(benchmark::kMillisecond);

void BM_MakeArcCurve(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<std::unique_ptr<CCercle>> arcs;
        arcs.reserve(kMade);
        for (int i = 0; i < kMade; ++i) {
            auto arc = std::make_unique<CCercle>();
            const CVector c = CentreOf(i);
            // The start angle runs from 0 to 5.9 radians and the radius from 3 to 9. The sweep's
            // size runs from 0.2 to 5.6, short of a full turn, and its sign is negative for odd i.
            // For i = 57 the arc starts at 5.7 radians with radius 4 and sweeps -0.4.
            const double a = 0.1 * (i % 60), r = 3.0 + i % 7;
            const double sweep = (i % 2 ? -1.0 : 1.0) * (0.2 + 0.1 * (i % 55));
            if (MakeArcCurve(arc.get(), c, CVector(c.x + r * std::cos(a), c.y + r * std::sin(a), 0), sweep))
                arcs.push_back(std::move(arc));
        }
        // A refused arc is not stored, so a short vector is the sign that at least one call failed
        // and that the round did less work than it reports.
        if (static_cast<int>(arcs.size()) != kMade) state.SkipWithError("an arc was refused");
        benchmark::DoNotOptimize(arcs.data());
    }
    state.SetItemsProcessed(state.iterations() * kMade);
}
BENCHMARK(BM_MakeArcCurve)->Unit(benchmark::kMillisecond);

// One circle's 150 samples per iteration through each evaluator.
template <CVector (*Evaluate)(int, const std::vector<CVector>&, int, double, const std::vector<double>&)>
void BM_CircleSamples(benchmark::State& state) {
    auto circle = CCercle::FromCentreRadius(CVector(10, 20, 0), 5.0f);
    const int samples = 150;
    // The loop takes both ends of the curve, t = 0 and t = 1, which makes 151 evaluations a round;
    // the item count below uses samples + 1 to match.
    for (auto _ : state)
        for (int i = 0; i <= samples; ++i)
            benchmark::DoNotOptimize(Evaluate(circle->uDegree, circle->controlPolygon, circle->uControlCount,
                                              static_cast<double>(i) / samples, circle->uKnots));
    state.SetItemsProcessed(state.iterations() * (samples + 1));
}
BENCHMARK(BM_CircleSamples<EvaluateNurbsPointFast>)->Name("BM_CircleSamplesFast");
BENCHMARK(BM_CircleSamples<EvaluateNurbsPoint>)->Name("BM_CircleSamplesKernel");

std::vector<std::unique_ptr<CCercle>> StoredCircles() {
    std::vector<std::unique_ptr<CCercle>> circles;
    circles.reserve(kStored);
    for (int i = 0; i < kStored; ++i)
        circles.push_back(CCercle::FromCentreRadius(CentreOf(i), 3.0f + static_cast<float>(i % 7)));
    return circles;
}

// Writes the records back to back with no count in front, so whoever reads them must know how many
// there are. The scope object is alive around every Save, as it is around the reading in
// BM_OpenCirclesFromDrawing.
std::vector<std::uint8_t> SaveAll(std::vector<std::unique_ptr<CCercle>>& circles) {
    NativeFileScope scope;
    ByteWriter w;
    for (auto& c : circles)
        c->Save(w);
    return w.Take();
}

void BM_SaveCirclesToDrawing(benchmark::State& state) {
    auto circles = StoredCircles();
    // Kept outside the loop because each round's buffer is gone by the time the rate is computed.
    // Every round saves the same circles, so the last size stands for all.
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<std::uint8_t> data = SaveAll(circles);
        bytes = data.size();
        benchmark::DoNotOptimize(data.data());
    }
    state.SetItemsProcessed(state.iterations() * kStored);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_SaveCirclesToDrawing)->Unit(benchmark::kMillisecond);

void BM_OpenCirclesFromDrawing(benchmark::State& state) {
    std::vector<std::uint8_t> data;
    {
        // The inner block frees the source circles before timing starts, leaving just their bytes
        // in memory.
        auto source = StoredCircles();
        data = SaveAll(source);
    }
    for (auto _ : state) {
        NativeFileScope scope;
        ByteReader r(data);
        std::vector<std::unique_ptr<CCercle>> circles;
        circles.reserve(kStored);
        for (int i = 0; i < kStored; ++i)
            circles.push_back(CCercle::FromStream(r));
        // Reading must use up exactly the bytes that kStored records take: bytes left over, or a
        // null last circle, mark the run as failed instead of giving a time for partial work.
        if (!r.AtEnd() || !circles.back()) state.SkipWithError("the records did not read whole");
        benchmark::DoNotOptimize(circles.data());
    }
    state.SetItemsProcessed(state.iterations() * kStored);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_OpenCirclesFromDrawing)->Unit(benchmark::kMillisecond);

// The physical floor: copying the same bytes once.
void BM_CopyCircleBytes(benchmark::State& state) {
    std::vector<std::uint8_t> data;
    {
        auto source = StoredCircles();
        data = SaveAll(source);
    }
    // Sized before the loop, so the rounds time the copy alone and no allocation.
    std::vector<std::uint8_t> copy(data.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), data.data(), data.size());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kStored);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_CopyCircleBytes)->Unit(benchmark::kMillisecond);

} // namespace
