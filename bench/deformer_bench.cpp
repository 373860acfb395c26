// The free-form deformer's hot paths beside their baselines: a 150 x 150
// surface bent by a "4x4x4" lattice (goal: within 1.2x a plain loop of
// EvaluateNurbsVolumePoint over the same coordinates), the raster fill of
// 1000 x 1000 pixels (within 1.5x the figure's scanline fill of the same
// area) and the records of curves with "4x4x4" lattices written and read
// (bytes per second, beside a memcpy of the same bytes).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench_size.h"
#include "figures/curves/CBezier.h"
#include "figures/deformer/CFFD.h"
#include "figures/surfaces/SurfaceSmoothing.h"
#include "geometry/CTVector.h"
#include "geometry/splines/BSplineEvaluation.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "platform/bytes.h"
#include "platform/gdi/CDC.h"

namespace {

void UseIdentityView() {
    CTVector builder;
    builder.IdentityTransform();
    builder.IdentityCamera();
}

// A sphere sampled 150 x 150 with a "4x4x4" lattice whose top corner moved.
std::unique_ptr<CBezier> BentSphere() {
    auto s = std::make_unique<CBezier>();
    s->BuildSphereSurface(CVector(0, 0, 0), 100.0f);
    s->Tessellate(nullptr);
    const int n = BenchSize(150);
    SmoothSurface(s.get(), n, n, 0);
    s->AttachDeformer("4x4x4");
    s->SetSelectState(0);
    if (CVertex* v = s->deformer->latticeMesh.GetVertex(63)) {
        const CVector p = v->GetPosition();
        v->SetPosition(CVector(p.x, p.y, p.z + 30));
    }
    return s;
}

void BM_DeformByLatticeSurface150(benchmark::State& state) {
    auto s = BentSphere();
    for (auto _ : state)
        s->DeformByLattice(s->evalPoints);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(s->deformer->localCoords.size()));
}
BENCHMARK(BM_DeformByLatticeSurface150)->Unit(benchmark::kMillisecond);

// Baseline: the same evaluations in a plain loop.
void BM_VolumePointLoopBaseline(benchmark::State& state) {
    auto s = BentSphere();
    const CFFD& d = *s->deformer;
    const std::vector<CVector> lattice = s->deformer->UpdateLatticePoints();
    std::vector<CVector> out(d.localCoords.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < d.localCoords.size(); ++i) {
            const CVector& c = d.localCoords[i];
            out[i] = EvaluateNurbsVolumePoint(1, 1, 1, lattice, d.lastX, d.lastY, d.lastZ, c.x, c.y, c.z, d.knotsX,
                                              d.knotsY, d.knotsZ);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(d.localCoords.size()));
}
BENCHMARK(BM_VolumePointLoopBaseline)->Unit(benchmark::kMillisecond);

struct FillCurve : CBezier {
    using CFigure::m_opacity;
};

// A square of side pixels on a canvas of that size, half transparent.
struct FillCanvas {
    explicit FillCanvas(int side) : side(side) {
        UseIdentityView();
        bitmap.CreateCompatibleBitmap(&dc, side, side);
        dc.SelectObject(bitmap);
        dc.FillSolidRect(0, 0, side, side, 0xFFFFFF);
        CMesh& mesh = curve.GetMesh();
        const CVector corners[4] = {{-550.0, -425.0, 0}, {side - 550.0, -425.0, 0},
                                    {side - 550.0, -side - 425.0, 0}, {-550.0, -side - 425.0, 0}};
        std::vector<CVertex*> v;
        for (const CVector& c : corners)
            v.push_back(mesh.AppendVertex(new CVertex(c, 0.0f, 0.0f, -1)));
        for (std::size_t i = 0; i < 4; ++i)
            mesh.AppendEdge(v[i], v[(i + 1) % 4]);
        curve.m_opacity = 0.5;
    }
    int side;
    CDC dc;
    CBitmap bitmap;
    FillCurve curve;
};

void BM_RasterFill1000(benchmark::State& state) {
    FillCanvas canvas(BenchSize(1000));
    for (auto _ : state)
        canvas.curve.RasterFill(&canvas.dc, 0x3060C0, nullptr);
    state.SetItemsProcessed(state.iterations() * canvas.side * canvas.side);
}
BENCHMARK(BM_RasterFill1000)->Unit(benchmark::kMillisecond);

// Baseline: the figure's own scanline fill of the same square.
void BM_ScanlineFillBaseline1000(benchmark::State& state) {
    FillCanvas canvas(BenchSize(1000));
    for (auto _ : state)
        canvas.curve.FillPatternScanlines(&canvas.dc, 0x3060C0, true);
    state.SetItemsProcessed(state.iterations() * canvas.side * canvas.side);
}
BENCHMARK(BM_ScanlineFillBaseline1000)->Unit(benchmark::kMillisecond);

// One curve with a "4x4x4" lattice; its record written count times.
std::unique_ptr<CBezier> LatticeCurve() {
    UseIdentityView();
    auto c = CBezier::FromControlPoints(3, {{0, 0, 0}, {30, 60, 0}, {70, -20, 0}, {100, 40, 0}}, false, nullptr);
    c->AttachDeformer("4x4x4");
    c->Rebuild(nullptr);
    return c;
}

// The records of count copies of the curve, one after the other.
std::vector<std::uint8_t> Records(CBezier& c, int count) {
    ByteWriter w;
    for (int i = 0; i < count; ++i)
        c.Save(w);
    return w.Take();
}

void BM_SaveCurvesWithLattices(benchmark::State& state) {
    auto c = LatticeCurve();
    const int count = BenchSize(10000);
    std::size_t bytes = 0;
    for (auto _ : state) {
        ByteWriter w;
        for (int i = 0; i < count; ++i)
            c->Save(w);
        bytes = w.Size();
        benchmark::DoNotOptimize(w.Data().data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_SaveCurvesWithLattices)->Unit(benchmark::kMillisecond);

void BM_OpenCurvesWithLattices(benchmark::State& state) {
    auto c = LatticeCurve();
    const int count = BenchSize(10000);
    const std::vector<std::uint8_t> data = Records(*c, count);
    for (auto _ : state) {
        ByteReader r(data);
        int read = 0;
        for (int i = 0; i < count; ++i)
            read += CBezier::FromStream(r) != nullptr;
        if (read != count) state.SkipWithError("a record did not read back");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
}
BENCHMARK(BM_OpenCurvesWithLattices)->Unit(benchmark::kMillisecond);

// Baseline: a memcpy of the same bytes.
void BM_CurvesWithLatticesMemcpyBaseline(benchmark::State& state) {
    auto c = LatticeCurve();
    const std::vector<std::uint8_t> data = Records(*c, BenchSize(10000));
    std::vector<std::uint8_t> copy(data.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), data.data(), data.size());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
}
BENCHMARK(BM_CurvesWithLatticesMemcpyBaseline)->Unit(benchmark::kMillisecond);

} // namespace
