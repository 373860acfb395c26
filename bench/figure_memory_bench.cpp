// What a figure costs: the size of each figure class, the heap bytes per
// figure of 10^5 lines, 10^5 rectangles and 10^4 circles and arcs, unbuilt,
// built by the idle builder, with their mesh asked for and with its elements
// made (malloc's own count around the loop), the process's resident bytes per
// figure (goals: a line at most 1.2 KB, a built circle at most 8 KB) and the
// time to make them, imported SVG paths beside the same curves made by the
// creation API, and reading a drawing file of 10^5 lines with the peak of
// its heap, beside a memcpy of the same bytes.
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "gui_app.h"
#include "bench_size.h"
#include "mixed_figures.h"
#include "drawing/CDraw.h"
#include "drawing/exchange/SvgImport.h"
#include "figures/blocks/CLibS.h"
#include "figures/blocks/FigureFactory.h"
#include "figures/base/NativeFileScope.h"
#include "figures/circles/CCercle.h"
#include "figures/circles/CircleArcs.h"
#include "figures/curves/CBezier.h"
#include "figures/images/CImage.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CRectangle.h"
#include "mesh/CEdge.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "platform/bytes.h"
#include "platform/gdi/CDC.h"
#include "process_memory.h"

// The heap in use and its peak, counted at every operator new and delete of
// this program, so that the peak of one read can be told.
namespace {
std::atomic<std::int64_t> g_inUse{0};
std::atomic<std::int64_t> g_peak{0};
// Off while a read is timed: what is allocated then is freed then too.
std::atomic<bool> g_counting{true};

void* Counted(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p) throw std::bad_alloc();
    if (!g_counting.load(std::memory_order_relaxed)) return p;
    const std::int64_t now = g_inUse += static_cast<std::int64_t>(malloc_usable_size(p));
    std::int64_t peak = g_peak.load(std::memory_order_relaxed);
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
    return p;
}

void Uncounted(void* p) {
    if (!p) return;
    if (g_counting.load(std::memory_order_relaxed)) g_inUse -= static_cast<std::int64_t>(malloc_usable_size(p));
    std::free(p);
}
} // namespace

void* operator new(std::size_t size) { return Counted(size); }
void* operator new[](std::size_t size) { return Counted(size); }
void operator delete(void* p) noexcept { Uncounted(p); }
void operator delete[](void* p) noexcept { Uncounted(p); }
void operator delete(void* p, std::size_t) noexcept { Uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { Uncounted(p); }

namespace {

constexpr int kLines = BenchSize(100000);
constexpr int kRectangles = BenchSize(100000);
constexpr int kCircles = BenchSize(10000);
constexpr int kSvgPaths = BenchSize(10000);

CVector PointOf(int i) {
    return CVector(-500.0 + (i % 100) * 10, -400.0 + (i / 100 % 100) * 8, 0);
}

std::unique_ptr<CFigure> MakeLine(int i) {
    const CVector p = PointOf(i);
    return std::make_unique<CLine>(p, CVector(p.x + 5, p.y + 3, 0));
}

std::unique_ptr<CFigure> MakeRectangle(int i) {
    const CVector p = PointOf(i);
    return std::make_unique<CRectangle>(p, CVector(p.x + 5, p.y + 3, 0));
}

std::unique_ptr<CFigure> MakeCircle(int i) {
    return CCercle::FromCentreRadius(PointOf(i), 3.0f + static_cast<float>(i % 7));
}

// Built as the idle builder and the first ask for the mesh build it.
std::unique_ptr<CFigure> MakeBuiltCircle(int i) {
    auto circle = MakeCircle(i);
    circle->GetMesh();
    return circle;
}

// Built so, and then an element of its mesh asked for (as an edit of the
// circle's outline asks): the vertices and edges made.
std::unique_ptr<CFigure> MakeCircleWithElements(int i) {
    auto circle = MakeCircle(i);
    circle->GetMesh().VertexMap();
    return circle;
}

// Built as the idle builder builds one (CDraw::FinishDeferredFigures):
// sampled, outlined and framed, its mesh not asked for.
std::unique_ptr<CFigure> MakeIdleBuiltCircle(int i) {
    auto circle = MakeCircle(i);
    circle->Build(nullptr);
    return circle;
}

std::unique_ptr<CFigure> MakeArc(int i) {
    auto arc = std::make_unique<CCercle>();
    const CVector c = PointOf(i);
    MakeArcCurveDeferred(arc.get(), c, CVector(c.x + 4, c.y, 0), 0.3 + 0.1 * (i % 20));
    return arc;
}

std::unique_ptr<CFigure> MakeIdleBuiltArc(int i) {
    auto arc = MakeArc(i);
    arc->Build(nullptr);
    return arc;
}

// Idle-built, then its mesh asked for: what every build left before the
// mesh waited for its first ask.
std::unique_ptr<CFigure> MakeBuiltArc(int i) {
    auto arc = MakeIdleBuiltArc(i);
    arc->GetMesh();
    return arc;
}

void BM_FigureSizes(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(state.iterations());
    state.counters["CFigure"] = sizeof(CFigure);
    state.counters["CLine"] = sizeof(CLine);
    state.counters["CRectangle"] = sizeof(CRectangle);
    state.counters["CBezier"] = sizeof(CBezier);
    state.counters["CCercle"] = sizeof(CCercle);
    state.counters["CLibS"] = sizeof(CLibS);
    state.counters["CImage"] = sizeof(CImage);
    // A built curve holds one vertex a sample and one edge between two.
    state.counters["CMesh"] = sizeof(CMesh);
    state.counters["CVertex"] = sizeof(CVertex);
    state.counters["CEdge"] = sizeof(CEdge);
}
BENCHMARK(BM_FigureSizes)->Iterations(1);

// Heap bytes per figure (everything it holds, the object included) and the
// time to make them; destroying them is left out of the time.
template <std::unique_ptr<CFigure> (*Make)(int), const int& Count>
void BM_MakeFigures(benchmark::State& state) {
    double perFigure = 0;
    // Kept over the runs: the first figures made take the pools' chunks,
    // which later ones reuse, and the library reports the last run only.
    static double residentPerFigure = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<CFigure>> figures;
        figures.reserve(static_cast<std::size_t>(Count));
        // What the last iteration freed goes back first, so that the growth
        // is what the figures take.
        state.PauseTiming();
        malloc_trim(0);
        const std::size_t residentBefore = ResidentBytes();
        state.ResumeTiming();
        const std::size_t before = HeapInUse();
        for (int i = 0; i < Count; ++i)
            figures.push_back(Make(i));
        perFigure = static_cast<double>(HeapInUse() - before) / Count;
        const std::size_t residentAfter = ResidentBytes();
        if (residentAfter > residentBefore)
            residentPerFigure =
                std::max(residentPerFigure, static_cast<double>(residentAfter - residentBefore) / Count);
        benchmark::DoNotOptimize(figures.data());
        state.PauseTiming();
        figures.clear();
        state.ResumeTiming();
    }
    state.counters["heap_per_figure"] = perFigure;
    state.counters["resident_per_figure"] = residentPerFigure;
    state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(BM_MakeFigures<MakeLine, kLines>)->Name("BM_MakeLines")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeFigures<MakeRectangle, kRectangles>)->Name("BM_MakeRectangles")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeFigures<MakeCircle, kCircles>)->Name("BM_MakeCircles")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeFigures<MakeBuiltCircle, kCircles>)->Name("BM_MakeBuiltCircles")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeFigures<MakeCircleWithElements, kCircles>)
    ->Name("BM_MakeCirclesWithElements")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeFigures<MakeIdleBuiltCircle, kCircles>)
    ->Name("BM_MakeIdleBuiltCircles")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeFigures<MakeArc, kCircles>)->Name("BM_MakeArcs")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeFigures<MakeIdleBuiltArc, kCircles>)->Name("BM_MakeIdleBuiltArcs")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeFigures<MakeBuiltArc, kCircles>)->Name("BM_MakeBuiltArcs")->Unit(benchmark::kMillisecond);

// An SVG of paths, each a line or a curve at the same places as the lines
// made above, so that its figures compare with those the creation API makes.
std::string SvgOfPaths(bool curves) {
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"1000\">\n";
    for (int i = 0; i < kSvgPaths; ++i) {
        const CVector p = PointOf(i);
        const std::string at = std::to_string(p.x + 500) + " " + std::to_string(p.y + 400);
        text += "<path style=\"fill:none;stroke:#000000\" d=\"M " + at +
                (curves ? " c 1 2 3 4 5 3" : " l 5 3") + "\"/>\n";
    }
    return text + "</svg>\n";
}

// Heap and resident bytes per figure that fill adds to a fresh drawing (its
// growth over fill; what fill reads is made before).
template <typename Fill>
void MeasureDrawingGrowth(benchmark::State& state, double& residentPerFigure, Fill fill) {
    RegisterFigureTypes();
    double perFigure = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto drawing = std::make_unique<CDraw>();
        malloc_trim(0);
        const std::size_t residentBefore = ResidentBytes();
        const std::size_t before = HeapInUse();
        state.ResumeTiming();
        fill(*drawing);
        state.PauseTiming();
        perFigure = static_cast<double>(HeapInUse() - before) / kSvgPaths;
        const std::size_t residentAfter = ResidentBytes();
        if (residentAfter > residentBefore)
            residentPerFigure =
                std::max(residentPerFigure, static_cast<double>(residentAfter - residentBefore) / kSvgPaths);
        drawing.reset();
        state.ResumeTiming();
    }
    state.counters["heap_per_figure"] = perFigure;
    state.counters["resident_per_figure"] = residentPerFigure;
    state.SetItemsProcessed(state.iterations() * kSvgPaths);
}

// MeshesMade: every figure's mesh asked for after the import (a hit test or
// an edit near each), as every build made it before the mesh waited.
template <bool Curves, bool MeshesMade>
void BM_ImportSvgPaths(benchmark::State& state) {
    const std::string file = SvgOfPaths(Curves);
    static double residentPerPath = 0;
    MeasureDrawingGrowth(state, residentPerPath, [&file](CDraw& drawing) {
        std::string message;
        benchmark::DoNotOptimize(ImportSvg(drawing, nullptr, file, message));
        if (MeshesMade)
            for (CFigure* figure : drawing.m_figures)
                figure->GetMesh().VertexMap();
    });
}
BENCHMARK(BM_ImportSvgPaths<false, false>)->Name("BM_ImportSvgLinePaths")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportSvgPaths<true, false>)->Name("BM_ImportSvgCurvePaths")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportSvgPaths<true, true>)->Name("BM_ImportSvgCurvePathsMeshesMade")->Unit(benchmark::kMillisecond);

// The curve path's figure made by the creation API: its four control points
// and the knots the import gives a single cubic segment.
void BM_MakeSvgCurves(benchmark::State& state) {
    const std::vector<double> knots{0, 0, 0, 0, 1.0001f, 1.0001f, 1.0001f, 1.0001f};
    static double residentPerCurve = 0;
    MeasureDrawingGrowth(state, residentPerCurve, [&knots](CDraw& drawing) {
        for (int i = 0; i < kSvgPaths; ++i) {
            const CVector p(PointOf(i).x + 500, -(PointOf(i).y + 400), 0);
            const std::vector<CVector> points{p, CVector(p.x + 1, p.y - 2, 0), CVector(p.x + 3, p.y - 4, 0),
                                              CVector(p.x + 5, p.y - 3, 0)};
            drawing.CreateSplineWithKnots(points, knots, false, nullptr);
        }
    });
}
BENCHMARK(BM_MakeSvgCurves)->Unit(benchmark::kMillisecond);

std::vector<std::uint8_t> LineDrawingBytes() {
    RegisterFigureTypes();
    auto drawing = std::make_unique<CDraw>();
    for (int i = 0; i < kLines; ++i)
        drawing->AddFigure(MakeLine(i).release());
    ByteWriter w;
    drawing->WriteDrawing(nullptr, w);
    return w.Take();
}

// Reads the file of 10^5 lines into a fresh drawing; the peak is the most
// heap the read held beyond what was in use when it began, taken in one read
// before the timed ones (the count at every allocation is not the read's
// own time).
void BM_ReadLineDrawing(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = LineDrawingBytes();
    double peakMb = 0;
    {
        const std::int64_t start = g_inUse.load();
        g_peak = start;
        auto target = std::make_unique<CDraw>();
        ByteReader r(bytes);
        if (!target->ReadDrawing(nullptr, r)) state.SkipWithError("read failed");
        peakMb = static_cast<double>(g_peak.load() - start) / (1024.0 * 1024.0);
    }
    g_counting = false;
    for (auto _ : state) {
        auto target = std::make_unique<CDraw>();
        ByteReader r(bytes);
        if (!target->ReadDrawing(nullptr, r)) state.SkipWithError("read failed");
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
    g_counting = true;
    state.counters["peak_MB"] = peakMb;
    state.counters["file_MB"] = static_cast<double>(bytes.size()) / (1024.0 * 1024.0);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadLineDrawing)->Unit(benchmark::kMillisecond);

constexpr int kMixed = BenchSize(100000);

// A drawing file of 10^5 mixed figures opened (read, its circles and arcs
// left to their build), shown on a full-HD buffer that holds all of it (the
// display pass builds what it shows), then built whole as the idle builder
// builds it and shown again, and last with every figure's mesh elements made
// (an edit of each): the process's resident growth after each
// step (goal: at most 350 MB at the first frame and idle). Run it alone
// (--benchmark_filter): what earlier cases left in the pools is reused.
void BM_OpenMixedDrawingAndIdle(benchmark::State& state) {
    GuiApp();
    RegisterFigureTypes();
    std::vector<std::uint8_t> bytes;
    {
        // Written and read as the document's save and open do.
        const NativeFileScope native;
        auto drawing = std::make_unique<CDraw>();
        for (int i = 0; i < kMixed; ++i)
            drawing->AddFigure(MixedFigure(i, false).release());
        ByteWriter w;
        drawing->WriteDrawing(nullptr, w);
        bytes = w.Take();
    }
    CDC dc;
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, 1920, 1080);
    dc.SelectObject(bitmap);
    const CPoint origin = CVector(0, 0, 0).ToScreenPoint();
    dc.SetWindowOrg(origin.x - 960, origin.y - 540);
    constexpr int kSteps = 5;
    const char* names[kSteps] = {"open_MB", "first_frame_MB", "idle_built_MB", "idle_frame_MB", "meshes_made_MB"};
    static double mb[kSteps] = {};
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        const std::size_t before = ResidentBytes();
        state.ResumeTiming();
        std::size_t after[kSteps] = {};
        auto drawing = std::make_unique<CDraw>();
        {
            const NativeFileScope native;
            ByteReader r(bytes);
            if (!drawing->ReadDrawing(nullptr, r)) state.SkipWithError("read failed");
        }
        after[0] = ResidentBytes();
        drawing->m_dirty = true;
        drawing->display(&dc, &dc);
        after[1] = ResidentBytes();
        drawing->FinishAllDeferred(&dc);
        after[2] = ResidentBytes();
        drawing->m_dirty = true;
        drawing->display(&dc, &dc);
        after[3] = ResidentBytes();
        for (CFigure* figure : drawing->m_figures)
            figure->GetMesh().VertexMap();
        after[4] = ResidentBytes();
        benchmark::DoNotOptimize(drawing.get());
        state.PauseTiming();
        for (int k = 0; k < kSteps; ++k)
            if (after[k] > before) mb[k] = std::max(mb[k], static_cast<double>(after[k] - before) / (1024.0 * 1024.0));
        drawing.reset();
        state.ResumeTiming();
    }
    for (int k = 0; k < kSteps; ++k)
        state.counters[names[k]] = mb[k];
    state.counters["file_MB"] = static_cast<double>(bytes.size()) / (1024.0 * 1024.0);
    state.SetItemsProcessed(state.iterations() * kMixed);
}
BENCHMARK(BM_OpenMixedDrawingAndIdle)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadLineDrawingMemcpy(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = LineDrawingBytes();
    std::vector<std::uint8_t> copy(bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadLineDrawingMemcpy)->Unit(benchmark::kMillisecond);

} // namespace
