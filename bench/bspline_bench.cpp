// The spline kernel's hot paths: sampling a curve on every drag step (150
// samples of a cubic), the tessellation sweep of a rational surface (a point,
// both tangents and the volume point per sample), and interpolating a curve
// through points. The baseline reads every control point once per sample,
// which each evaluation must do at least.
#include "geometry/splines/BSpline.h"
#include "geometry/splines/BSplineEvaluation.h"
#include "geometry/splines/SplineInterpolation.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace {

constexpr int kSamples = 150;

std::vector<CVector> Polygon(int count) {
    std::vector<CVector> P;
    for (int i = 0; i < count; ++i)
        P.emplace_back(i * 1.5, std::sin(i * 0.3) * 20, std::cos(i * 0.7), 1 + 0.25 * (i % 3));
    return P;
}

std::vector<double> Samples() {
    std::vector<double> t(kSamples);
    FillUniform(0, 1, kSamples, t);
    return t;
}

template <CVector (*Evaluate)(int, const std::vector<CVector>&, int, double, const std::vector<double>&)>
void BM_CurveSamples(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::vector<CVector> P = Polygon(count);
    std::vector<double> U;
    MakeClampedKnots(count - 1, 3, U, 0, 1);
    const std::vector<double> t = Samples();
    for (auto _ : state) {
        double sum = 0;
        for (double s : t)
            sum += Evaluate(3, P, count, s, U).x;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK_TEMPLATE(BM_CurveSamples, EvaluateBSplinePoint)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_CurveSamples, EvaluateNurbsPoint)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Baseline: one weighted pass over the control points per sample.
void BM_CurveSamplesBaseline(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::vector<CVector> P = Polygon(count);
    const std::vector<double> t = Samples();
    for (auto _ : state) {
        double sum = 0;
        for (double s : t)
            for (const CVector& p : P)
                sum += s * p.x * p.w;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_CurveSamplesBaseline)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A rational bicubic 20 x 20 grid swept at 150 x 150 samples.
void BM_SurfaceSweep(benchmark::State& state) {
    const int n = 19;
    std::vector<CVector> grid;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            grid.emplace_back(i, j, std::sin(i * 0.4) * std::cos(j * 0.3) * 5, 1 + 0.3 * ((i + j) % 2));
    std::vector<double> U, W;
    MakeClampedKnots(n, 3, U, 0, 1);
    MakeClampedKnots(0, 0, W, 0, 1);
    const std::vector<double> t = Samples();
    for (auto _ : state) {
        double sum = 0;
        for (double v : t)
            for (double u : t) {
                const CVector su = EvaluateNurbsSurfaceDerivative(3, 3, grid, n, n, u, v, U, U, true, false);
                const CVector sv = EvaluateNurbsSurfaceDerivative(3, 3, grid, n, n, u, v, U, U, false, true);
                const CVector p = EvaluateNurbsVolumePoint(3, 3, 0, grid, n, n, 0, u, v, 0, U, U, W);
                sum += su.x + sv.y + p.z;
            }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSamples * kSamples);
}
BENCHMARK(BM_SurfaceSweep)->Unit(benchmark::kMillisecond);

void BM_InterpolateCurvePoints(benchmark::State& state) {
    const int a = static_cast<int>(state.range(0)) - 1;
    const std::vector<CVector> Q = Polygon(a + 1);
    std::vector<double> U;
    MakeClampedKnots(a + 2, 3, U, 0, 1);
    std::vector<CVector> out;
    for (auto _ : state) {
        InterpolateCurvePoints(Q, a, 3, U, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * (a + 1));
}
BENCHMARK(BM_InterpolateCurvePoints)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace
