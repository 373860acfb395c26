// The curve's hot paths: rendering many built curves with the view unchanged
// (cached paths) and after a pan, reading many seven-point splines from
// drawing-file records beside a memcpy of the same bytes and then building
// them, DXF text of many splines, and a missing hit test on a large surface.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_size.h"
#include "figures/base/NativeFileScope.h"
#include "figures/curves/CBezier.h"
#include "formats/dxf/DxfWriter.h"
#include "geometry/CTVector.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "null_renderer.h"
#include "platform/bytes.h"
#include "platform/gdi/CDC.h"
#include "platform/render/IRenderer.h"

namespace {

// Drawing, view and camera space coincide: one millimetre is one pixel.
void UseIdentityView() {
    // The builder is a local, so what counts is the view state it leaves behind. The panned
    // benchmark changes that state, which is why the benchmarks that build, draw or hit-test
    // curves call this first instead of relying on the run order.
    CTVector builder;
    builder.IdentityTransform();
    builder.IdentityCamera();
}

// Lays the splines out on a grid of 100 columns, 10 apart, and 100 rows, 8 apart. For i = 1234 the
// column is 34 and the row 12, so the curve starts at (-160, -304). Its points span 6 by 6, so
// neighbours do not overlap; from i = 10000 on the positions repeat. The seven points make two
// cubic segments sharing (x + 3, y), with handles in line on both sides of it, so the join is
// smooth.
std::vector<CVector> Spline(int i) {
    const double x = -500.0 + (i % 100) * 10, y = -400.0 + (i / 100 % 100) * 8;
    return {{x, y, 0}, {x + 1, y + 3, 0}, {x + 2, y + 3, 0}, {x + 3, y, 0},
            {x + 4, y - 3, 0}, {x + 5, y - 3, 0}, {x + 6, y, 0}};
}

std::vector<std::unique_ptr<CBezier>> BuiltCurves(int count) {
    std::vector<std::unique_ptr<CBezier>> curves;
    CDC dc;
    for (int i = 0; i < count; ++i) {
        auto c = std::make_unique<CBezier>();
        c->controlPoints = Spline(i);
        c->BuildCurve(&dc);
        curves.push_back(std::move(c));
    }
    return curves;
}

void BM_RenderBuiltCurvesViewUnchanged(benchmark::State& state) {
    UseIdentityView();
    auto curves = BuiltCurves(static_cast<int>(state.range(0)));
    NullRenderer r;
    // An untimed first pass lets the curves fill their cached paths; without it the first timed
    // iteration would include that work.
    for (auto& c : curves)
        c->Render(&r);
    for (auto _ : state)
        for (auto& c : curves)
            c->Render(&r);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RenderBuiltCurvesViewUnchanged)->Arg(BenchSize(10000))->Unit(benchmark::kMillisecond);

void BM_RenderBuiltCurvesPanned(benchmark::State& state) {
    UseIdentityView();
    auto curves = BuiltCurves(static_cast<int>(state.range(0)));
    NullRenderer r;
    for (auto _ : state) {
        // The view change is timed as well, once per iteration, against a render of the whole set
        // of curves.
        CTVector pan;
        pan.Translate(CVector(1, 0, 0));
        pan.Apply();
        for (auto& c : curves)
            c->Render(&r);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RenderBuiltCurvesPanned)->Arg(BenchSize(10000))->Unit(benchmark::kMillisecond);

std::vector<std::uint8_t> DrawingRecords(int count) {
    // Writing happens inside a NativeFileScope, and the benchmarks that read these records open
    // one too; keep the two sides matched.
    NativeFileScope scope;
    ByteWriter w;
    // One curve serves for all the records: only its control points are replaced before each Save,
    // and it is not built here.
    CBezier c;
    for (int i = 0; i < count; ++i) {
        c.controlPoints = Spline(i);
        c.Save(w);
    }
    return w.Take();
}

void BM_ReadSplinesFromDrawing(benchmark::State& state) {
    UseIdentityView();
    const int count = static_cast<int>(state.range(0));
    const std::vector<std::uint8_t> bytes = DrawingRecords(count);
    for (auto _ : state) {
        NativeFileScope scope;
        ByteReader r(bytes);
        std::vector<std::unique_ptr<CBezier>> curves;
        curves.reserve(count);
        // The loop relies on count matching the number of records written, since no count is put
        // in front of them.
        for (int i = 0; i < count; ++i)
            curves.push_back(CBezier::FromStream(r));
        benchmark::DoNotOptimize(curves.data());
    }
    // Counted in bytes so that the rate can be set directly against the memcpy benchmark, which
    // copies a buffer made by the same function.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadSplinesFromDrawing)->Arg(BenchSize(100000))->Unit(benchmark::kMillisecond);

void BM_MemcpyOfTheSameBytes(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = DrawingRecords(static_cast<int>(state.range(0)));
    // Allocated once before the loop, so the timing holds the copy alone.
    std::vector<std::uint8_t> copy(bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_MemcpyOfTheSameBytes)->Arg(BenchSize(100000))->Unit(benchmark::kMillisecond);

void BM_BuildReadSplines(benchmark::State& state) {
    UseIdentityView();
    const int count = static_cast<int>(state.range(0));
    const std::vector<std::uint8_t> bytes = DrawingRecords(count);
    CDC dc;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<CBezier>> curves;
        {
            // The inner block ends the scope and the reader before the clock resumes, leaving only
            // the curves for the timed part. They are read afresh in every iteration, so Build
            // meets curves that have just come from their records.
            NativeFileScope scope;
            ByteReader r(bytes);
            for (int i = 0; i < count; ++i)
                curves.push_back(CBezier::FromStream(r));
        }
        state.ResumeTiming();
        for (auto& c : curves)
            c->Build(&dc);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
// Fixed at one iteration, so the reported time is that of a single pass over the whole set.
BENCHMARK(BM_BuildReadSplines)->Arg(BenchSize(100000))->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DxfOfSplines(benchmark::State& state) {
    UseIdentityView();
    auto curves = BuiltCurves(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A new writer per iteration keeps the text from growing from one round to the next.
        DxfWriter w;
        for (auto& c : curves)
            c->ExportDxf(w);
        benchmark::DoNotOptimize(w.Text().data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DxfOfSplines)->Arg(BenchSize(10000))->Unit(benchmark::kMillisecond);

void BM_MissingHitOnLargeSurface(benchmark::State& state) {
    UseIdentityView();
    const int n = static_cast<int>(state.range(0));
    CBezier surface;
    surface.isSurface = true;
    surface.uSampleCount = n;
    surface.vSampleCount = n;
    surface.uControlCount = 3;
    surface.uDegree = 3;
    // Eight knots at degree 3 fit four control points (4 + 3 + 1); the fourfold ends clamp the
    // curve to its end points.
    surface.uKnots = {0, 0, 0, 0, 1, 1, 1, 1};
    CMesh& mesh = surface.GetMesh();
    // The mesh is filled by hand, row by row with c running fastest. Both bounds are inclusive
    // because n steps need n + 1 vertices: n = 150 gives 151 * 151 = 22,801.
    for (int r = 0; r <= n; ++r)
        for (int c = 0; c <= n; ++c)
            mesh.AddVertex(new CVertex(CVector(c, r, 0), 0, 0, -1), false);
    // The grid spans 0 to n in x and y, so at n = 150 the point (5000, 5000) lies far outside it
    // and no hit can end the search early.
    for (auto _ : state)
        benchmark::DoNotOptimize(surface.HitTest(CVector(5000, 5000, 0)));
}
// The size is given directly, not through BenchSize, so this grid stays the same when the other
// runs are scaled down.
BENCHMARK(BM_MissingHitOnLargeSurface)->Arg(150)->Unit(benchmark::kMillisecond);

} // namespace
