// Surfaces: the first tessellation of a 150 x 150 surface (goal: within 2x
// of evaluating its sample points alone with the kernel, the baseline), its
// re-evaluation after an edit (within 1.2x), a loft of 10 profiles of 50
// control points with mixed knots (under 10 ms), and a shaded paint pass of
// 100 spheres at 1920 x 1080 (under 50 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "figures/curves/CBezier.h"
#include "figures/surfaces/SurfaceSettings.h"
#include "geometry/CTVector.h"
#include "geometry/ViewState.h"
#include "geometry/splines/BSpline.h"
#include "geometry/splines/BSplineEvaluation.h"
#include "mesh/CMesh.h"
#include "mesh/MeshHandOff.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/bitmap_pixels.h"
#include "render3d/CRender.h"

namespace {
constexpr int kSamples = 150;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A rational cubic surface over a 10 x 10 grid, not yet tessellated.
void WavySurface(CBezier& s) {
    constexpr int n = 9;
    s.uControlCount = s.vControlCount = n;
    s.wControlCount = 0;
    s.uDegree = s.vDegree = 3;
    s.wDegree = 0;
    s.controlGrid.assign(2500, CVector(0, 0, 0, 1));
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            s.controlGrid[static_cast<std::size_t>(i + (n + 1) * j)] =
                CVector(i * 20.0, j * 20.0, std::sin(i * 0.7) * std::cos(j * 0.5) * 30, 1 + 0.25 * ((i + j) % 3));
    s.uKnots.assign(static_cast<std::size_t>(n + 5), 0.0);
    s.vKnots = s.uKnots;
    MakeClampedKnots(n, 3, s.uKnots, 0, 1);
    MakeClampedKnots(n, 3, s.vKnots, 0, 1);
    s.wKnots = {0, 1};
    s.wParams = {0};
    s.uSampleCount = s.vSampleCount = kSamples;
    s.wSampleCount = 0;
}

// Baseline: the same 151 x 151 points, one kernel evaluation each.
void BM_SurfaceSamplesAlone(benchmark::State& state) {
    CBezier s;
    WavySurface(s);
    std::vector<double> t;
    FillUniformInside(0, 1, kSamples, t);
    for (auto _ : state) {
        double sum = 0;
        for (double v : t)
            for (double u : t)
                sum += EvaluateNurbsVolumePoint(3, 3, 0, s.controlGrid, 9, 9, 0, u, v, 0, s.uKnots, s.vKnots, s.wKnots).z;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * (kSamples + 1) * (kSamples + 1));
}
BENCHMARK(BM_SurfaceSamplesAlone)->Unit(benchmark::kMillisecond);

// The first tessellation: points, normals, vertices, edges and triangles.
void BM_TessellateBuild(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<CBezier>();
        WavySurface(*s);
        state.ResumeTiming();
        s->Tessellate(nullptr);
        benchmark::DoNotOptimize(s->GetMesh().GetTriangleCount());
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (kSamples + 1) * (kSamples + 1));
}
BENCHMARK(BM_TessellateBuild)->Unit(benchmark::kMillisecond);

// After an edit: every vertex re-evaluated in place.
void BM_TessellateReevaluate(benchmark::State& state) {
    CBezier s;
    WavySurface(s);
    s.Tessellate(nullptr);
    for (auto _ : state) {
        s.controlGrid[11].z += 1e-3;
        s.rasterDirty = true;
        s.Tessellate(nullptr);
    }
    state.SetItemsProcessed(state.iterations() * (kSamples + 1) * (kSamples + 1));
}
BENCHMARK(BM_TessellateReevaluate)->Unit(benchmark::kMillisecond);

// Ten profiles of 50 control points: cubic and quadratic, with interior knots
// of their own, so the loft raises degrees and inserts knots.
void BM_LoftTenProfiles(benchmark::State& state) {
    std::vector<std::unique_ptr<CBezier>> originals;
    for (int k = 0; k < 10; ++k) {
        std::vector<CVector> points;
        for (int i = 0; i < 50; ++i)
            points.emplace_back(i * 4.0, std::sin(i * 0.3 + k) * 20, k * 30.0);
        const int p = k % 3 == 0 ? 2 : 3;
        auto curve = std::make_unique<CBezier>();
        curve->controlPoints = points;
        curve->uDegree = p;
        // Interior knots bunched differently on each profile.
        const int n = 49;
        curve->uKnots.assign(static_cast<std::size_t>(n + p + 2), 0.0);
        for (int i = 0; i <= n + p + 1; ++i) {
            const int inner = std::clamp(i - p, 0, n - p + 1);
            const double t = static_cast<double>(inner) / (n - p + 1);
            curve->uKnots[static_cast<std::size_t>(i)] = k % 2 == 0 ? t : t * t;
        }
        originals.push_back(std::move(curve));
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<CBezier>> profiles;
        std::vector<CBezier*> list;
        for (const auto& original : originals) {
            profiles.push_back(std::make_unique<CBezier>(*original));
            list.push_back(profiles.back().get());
        }
        CBezier loft;
        state.ResumeTiming();
        benchmark::DoNotOptimize(loft.BuildLoft(list, 10));
        state.counters["uControlCount"] = loft.uControlCount;
    }
}
BENCHMARK(BM_LoftTenProfiles)->Unit(benchmark::kMillisecond);

struct ScreenView : MeshViewHook {
    mutable CBitmap bitmap;
    ScreenView() { bitmap.CreateCompatibleBitmap(nullptr, kWidth, kHeight); }
    int DrawingFormatVersion() const override { return 2; }
    CBitmap* GetBackBitmap() const override { return &bitmap; }
};

// One shaded paint pass of 100 spheres of radius 50 over the view.
void BM_ShadedSpheresPass(benchmark::State& state) {
    CTVector builder;
    builder.IdentityTransform();
    builder.IdentityCamera();
    ViewState& vs = GetViewState();
    vs.WindowRight = kWidth / 2.0;
    vs.WindowLeft = -kWidth / 2.0;
    vs.WindowTop = kHeight / 2.0;
    vs.WindowBottom = -kHeight / 2.0;
    vs.ViewportCornerX = kWidth + 1.0;
    vs.ViewportCornerY = kHeight + 1.0;
    vs.Perspective = false;
    ScreenView view;
    CMesh::SetView(&view);
    CMesh::SetRenderer(&GetRenderer());
    SetSurfacesShaded(true);
    std::vector<std::unique_ptr<CBezier>> spheres;
    for (int k = 0; k < 100; ++k) {
        auto sphere = std::make_unique<CBezier>();
        sphere->BuildSphereSurface(CVector(-900 + (k % 10) * 190.0, -480 + (k / 10) * 105.0, 0), 50.0f);
        sphere->Tessellate(nullptr);
        spheres.push_back(std::move(sphere));
    }
    for (auto _ : state) {
        CMesh::AllocateDepthBuffer();
        for (auto& sphere : spheres)
            sphere->Tessellate(nullptr);
        CMesh::RasteriseScene(nullptr);
    }
    const PixelBuffer pixels = BitmapPixels(view.bitmap);
    int painted = 0;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            painted += pixels.bits[y * pixels.stride + x] != 0u;
    state.counters["painted"] = painted;
    spheres.clear();
    SetSurfacesShaded(false);
    CMesh::SetView(nullptr);
}
BENCHMARK(BM_ShadedSpheresPass)->Unit(benchmark::kMillisecond);
} // namespace
