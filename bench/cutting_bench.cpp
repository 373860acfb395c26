// Cutting and combining shapes, each against its goal and its baseline:
// - Modify > Shape > Union of two outlines of 10^4 vertices (goal within 2x
//   the clipper's own union of the same paths);
// - Clip Shape of a 10^4-vertex shape by a 10^4-vertex circle (goal within
//   1.5x ClipBy alone on a copy of the shape);
// - one Trim press among 10^4 figures (goal under 16 ms);
// - one Flood Fill press inside an outline of 10^5 points (goal under 5 ms).
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_size.h"
#include "wavy_ring.h"
#include "drawing/CDraw.h"
#include "drawing/OutlineGeometry.h"
#include "figures/lines/CLine.h"
#include "geometry/ClipperGrid.h"

namespace {
constexpr int kVertices = BenchSize(10000);
constexpr int kFigures = BenchSize(10000);
constexpr int kFillPoints = BenchSize(100000);

struct Scene {
    std::unique_ptr<CDraw> drawing = std::make_unique<CDraw>();
    CFigure* Add(std::unique_ptr<CFigure> figure) {
        CFigure* added = drawing->AddOwnedFigure(std::move(figure));
        added->Refresh();
        return added;
    }
};

// The union's two operands, added to the scene.
std::pair<CFigure*, CFigure*> AddUnionOperands(Scene& scene) {
    CFigure* a = scene.Add(WavyRing(kVertices, 0, 0, 100, 3));
    CFigure* b = scene.Add(WavyRing(kVertices, 80, 0, 100, 3));
    return {a, b};
}

// The clipper's own union of two operands' paths.
void ClipperUnion(const ClipperLib::Paths& pa, const ClipperLib::Paths& pb) {
    ClipperLib::Clipper engine;
    engine.AddPaths(pa, ClipperLib::ptSubject, true);
    engine.AddPaths(pb, ClipperLib::ptSubject, true);
    ClipperLib::Paths result;
    engine.Execute(ClipperLib::ctUnion, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    benchmark::DoNotOptimize(result.size());
}

void UnionOfTwoOutlines(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Scene scene;
        const auto [a, b] = AddUnionOperands(scene);
        scene.drawing->ClearUndoHistory();
        scene.drawing->m_selection = {a, b};
        state.ResumeTiming();
        if (!scene.drawing->CombineSelection(0)) state.SkipWithError("no union");
        state.PauseTiming();
        scene.drawing.reset();
        state.ResumeTiming();
    }
    state.counters["goal_x_baseline"] = 2;
}
BENCHMARK(UnionOfTwoOutlines)->Unit(benchmark::kMillisecond);

// Baseline: the clipper's union of the same two operands' paths.
void ClipperUnionBaseline(benchmark::State& state) {
    const std::unique_ptr<CLine> a = WavyRing(kVertices, 0, 0, 100, 3);
    const std::unique_ptr<CLine> b = WavyRing(kVertices, 80, 0, 100, 3);
    const ClipperLib::Paths pa = ToClipper(FigureToClipperPaths(a.get()));
    const ClipperLib::Paths pb = ToClipper(FigureToClipperPaths(b.get()));
    for (auto _ : state) ClipperUnion(pa, pb);
}
BENCHMARK(ClipperUnionBaseline)->Unit(benchmark::kMillisecond);

// Not a goal's baseline, a measure beside it: the same union of the clipper
// amid the same scene as the command's, made and dropped around each round.
// The baseline above runs warm, reusing the memory its last round freed;
// the command's clipper meets the memory the scene left it.
void ClipperUnionAmidTheScene(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Scene scene;
        const auto [a, b] = AddUnionOperands(scene);
        const ClipperLib::Paths pa = ToClipper(FigureToClipperPaths(a));
        const ClipperLib::Paths pb = ToClipper(FigureToClipperPaths(b));
        state.ResumeTiming();
        ClipperUnion(pa, pb);
        state.PauseTiming();
        scene.drawing.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(ClipperUnionAmidTheScene)->Unit(benchmark::kMillisecond);

void ClipShapeByCircle(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Scene scene;
        scene.Add(WavyRing(kVertices, 0, 0, 100, 3));
        CFigure* clip = scene.Add(WavyRing(kVertices, 100, 0, 80, 0));
        scene.drawing->ClearUndoHistory();
        scene.drawing->m_selection = {clip};
        state.ResumeTiming();
        if (!scene.drawing->ClipShape(CVector(-50, 0, 0), nullptr)) state.SkipWithError("no clip");
        state.PauseTiming();
        scene.drawing.reset();
        state.ResumeTiming();
    }
    state.counters["goal_x_baseline"] = 1.5;
}
BENCHMARK(ClipShapeByCircle)->Unit(benchmark::kMillisecond);

// Baseline: ClipBy alone on a copy of the same shape.
void ClipByBaseline(benchmark::State& state) {
    const std::unique_ptr<CLine> shape = WavyRing(kVertices, 0, 0, 100, 3);
    const std::unique_ptr<CLine> clip = WavyRing(kVertices, 100, 0, 80, 0);
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CFigure> copy = shape->Clone();
        state.ResumeTiming();
        copy->ClipBy(clip.get(), false);
        benchmark::DoNotOptimize(copy.get());
        state.PauseTiming();
        copy->RemoveClipFigure(clip.get());
        copy.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(ClipByBaseline)->Unit(benchmark::kMillisecond);

void TrimPressAmongManyFigures(benchmark::State& state) {
    Scene scene;
    // The target first (drawn lowest, so the press walks past every other).
    CFigure* target = scene.Add(std::make_unique<CLine>(CVector(-200, 0, 0), CVector(200, 0, 0)));
    for (int i = 1; i < kFigures - 1; ++i) {
        const double x = 1000 + (i % 100) * 30.0, y = (i / 100) * 30.0;
        scene.Add(std::make_unique<CLine>(CVector(x, y, 0), CVector(x + 20, y + 10, 0)));
    }
    CFigure* cutter = scene.Add(std::make_unique<CLine>(CVector(0, -100, 0), CVector(0, 100, 0)));
    scene.drawing->ClearUndoHistory();
    (void)target;
    for (auto _ : state) {
        scene.drawing->m_selection = {cutter};
        if (!scene.drawing->Trim(CVector(100, 0, 0), nullptr)) state.SkipWithError("no trim");
        state.PauseTiming();
        scene.drawing->Undo(false);
        state.ResumeTiming();
    }
    state.counters["goal_ms"] = 16;
}
BENCHMARK(TrimPressAmongManyFigures)->Unit(benchmark::kMillisecond);

void FloodFillPress(benchmark::State& state) {
    Scene scene;
    CFigure* outline = scene.Add(WavyRing(kFillPoints, 0, 0, 1000, 5));
    outline->SetFilled(0);
    scene.drawing->ClearUndoHistory();
    for (auto _ : state) {
        scene.drawing->m_selection = {outline};
        // With the colour strip's colour, as the modern shell presses.
        if (!scene.drawing->FloodFillAt(CVector(0, 0, 0), nullptr, RGB(40, 160, 60))) state.SkipWithError("no fill");
        state.PauseTiming();
        scene.drawing->Undo(false);
        state.ResumeTiming();
    }
    state.counters["goal_ms"] = 5;
}
BENCHMARK(FloodFillPress)->Unit(benchmark::kMillisecond);

// Baseline: the inside test alone.
void InsideTestBaseline(benchmark::State& state) {
    const std::unique_ptr<CLine> outline = WavyRing(kFillPoints, 0, 0, 1000, 5);
    for (auto _ : state) benchmark::DoNotOptimize(PointInFigureOutline(outline.get(), CVector(0, 0, 0)));
}
BENCHMARK(InsideTestBaseline)->Unit(benchmark::kMillisecond);

} // namespace
