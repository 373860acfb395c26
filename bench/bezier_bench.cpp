// The curve figure on its hot paths: one drag step of a long cubic chain on a
// 1000 x 1000 device context (the whole chain moved, and one point moved),
// the B-spline sampling of the build, knot insertion and the degree raise.
// The baselines are plain loops over the same points: projecting the control
// points to the screen, evaluating the samples, copying the lists.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "figures/curves/CBezier.h"
#include "geometry/CTVector.h"
#include "geometry/splines/BSpline.h"
#include "geometry/splines/BSplineEvaluation.h"
#include "platform/gdi/CDC.h"

namespace {

constexpr int kSegments = 100;

void UseIdentityView() {
    CTVector builder;
    builder.IdentityTransform();
    builder.IdentityCamera();
}

// A cubic chain of kSegments segments winding across the 1000 x 1000 image.
std::vector<CVector> WindingChain() {
    std::vector<CVector> points;
    for (int i = 0; i <= 3 * kSegments; ++i) {
        const double t = i / (3.0 * kSegments);
        points.emplace_back(-500 + 1000 * t, 300 * std::sin(t * 25) + ((i % 3 == 1) ? 20 : 0), 0);
    }
    return points;
}

struct DragSetup {
    CDC dc;
    CBitmap bitmap;
    CBezier curve;
    DragSetup() {
        UseIdentityView();
        bitmap.CreateCompatibleBitmap(&dc, 1000, 1000);
        dc.SelectObject(bitmap);
        curve.controlPoints = WindingChain();
        curve.BuildCurve(&dc);
    }
};

// The whole chain dragged by one pixel per step: the affine reuse of the
// last flattening and the mesh shortcut.
void BM_CurveDragWhole(benchmark::State& state) {
    DragSetup s;
    double step = 1.0;
    for (auto _ : state) {
        for (CVector& p : s.curve.controlPoints)
            p.x += step;
        step = -step;
        s.curve.BuildCurve(&s.dc);
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_CurveDragWhole)->Unit(benchmark::kMicrosecond);

// One control point dragged: one segment flattened again, the mesh rebuilt.
void BM_CurveDragOnePoint(benchmark::State& state) {
    DragSetup s;
    double step = 3.0;
    for (auto _ : state) {
        s.curve.controlPoints[3 * kSegments / 2 + 1].y += step;
        step = -step;
        s.curve.BuildCurve(&s.dc);
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_CurveDragOnePoint)->Unit(benchmark::kMicrosecond);

// Baseline: the control points projected to the screen once.
void BM_CurveDragBaselineProject(benchmark::State& state) {
    UseIdentityView();
    const std::vector<CVector> points = WindingChain();
    for (auto _ : state) {
        long sum = 0;
        for (const CVector& p : points)
            sum += p.ToScreenPoint().x;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_CurveDragBaselineProject)->Unit(benchmark::kMicrosecond);

std::vector<CVector> Wave(int n) {
    std::vector<CVector> points;
    for (int i = 0; i < n; ++i)
        points.emplace_back(i, 10 * std::sin(i * 0.3), 0);
    return points;
}

// The B-spline way: 150 samples of a clamped cubic of n points, evaluated
// again every step (one point moves).
void BM_CurveBSplineWay(benchmark::State& state) {
    UseIdentityView();
    const int n = static_cast<int>(state.range(0));
    CBezier curve;
    curve.controlPoints = Wave(n);
    curve.uKnots.clear();
    MakeClampedKnots(n - 1, 3, curve.uKnots, 0, 1);
    double step = 1.0;
    for (auto _ : state) {
        curve.controlPoints[n / 2].y += step;
        step = -step;
        curve.BuildCurve(nullptr);
    }
    state.SetItemsProcessed(state.iterations() * 150);
}
BENCHMARK(BM_CurveBSplineWay)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Baseline: the 150 evaluations alone.
void BM_CurveBSplineBaselineEvaluate(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<CVector> points = Wave(n);
    std::vector<double> knots;
    MakeClampedKnots(n - 1, 3, knots, 0, 1);
    std::vector<CVector> out(150);
    for (auto _ : state) {
        for (int j = 0; j < 150; ++j)
            out[j] = EvaluateBSplinePoint(3, points, n, j / 149.0, knots);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 150);
}
BENCHMARK(BM_CurveBSplineBaselineEvaluate)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// One knot inserted into a cubic of 1000 points (the lists copied first).
void BM_InsertKnot1000(benchmark::State& state) {
    const std::vector<CVector> points = Wave(1000);
    std::vector<double> knots;
    MakeClampedKnots(999, 3, knots, 0, 1);
    knots.push_back(0.0); // the spare
    for (auto _ : state) {
        std::vector<CVector> P = points;
        std::vector<double> K = knots;
        int N = 1000;
        InsertKnot(nullptr, 0.5003, 3, K, P, &N);
        benchmark::DoNotOptimize(P.data());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_InsertKnot1000)->Unit(benchmark::kMicrosecond);

// Baseline: copying the two lists.
void BM_InsertKnotBaselineCopy(benchmark::State& state) {
    const std::vector<CVector> points = Wave(1000);
    std::vector<double> knots;
    MakeClampedKnots(999, 3, knots, 0, 1);
    for (auto _ : state) {
        std::vector<CVector> P = points;
        std::vector<double> K = knots;
        benchmark::DoNotOptimize(P.data());
        benchmark::DoNotOptimize(K.data());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_InsertKnotBaselineCopy)->Unit(benchmark::kMicrosecond);

// The degree raise of a clamped cubic of 200 points (196 knots inserted twice).
void BM_ElevateDegree200(benchmark::State& state) {
    const std::vector<CVector> points = Wave(200);
    std::vector<double> knots;
    MakeClampedKnots(199, 3, knots, 0, 1);
    for (auto _ : state) {
        CBezier curve;
        curve.uDegree = 3;
        curve.uControlCount = 199;
        curve.controlPolygon = points;
        curve.uKnots = knots;
        curve.ElevateDegree();
        benchmark::DoNotOptimize(curve.controlPolygon.data());
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_ElevateDegree200)->Unit(benchmark::kMicrosecond);

} // namespace
