// The operations under the clip, shape and stroke command cases, each
// against its goal:
// - Clip Shape of a 10^4-vertex outline by a 100 x 100 frame through the
//   command's code path (goal within 2x the clipper's own intersection of the
//   same paths); the union of two 10^4-vertex outlines is UnionOfTwoOutlines
//   against ClipperUnionBaseline in cutting_bench.cpp;
// - the broad-nib outline of a 10^4-point path (goal under 5 ms);
// - the Bezier fit of 200 points of a hand's track (goal under 1 ms).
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
#include "figures/lines/CRectangle.h"
#include "geometry/ClipperGrid.h"
#include "geometry/splines/CurveFit.h"
#include "geometry/strokes/CalligraphyOutline.h"

namespace {
constexpr int kVertices = BenchSize(10000);
constexpr int kPathPoints = BenchSize(10000);

// A closed filled line through n points of a wavy circle of radius 100
// about the origin.
std::unique_ptr<CLine> WavyOutline(int n) {
    return WavyRing(n, 0, 0, 100, 3);
}

std::unique_ptr<CRectangle> Frame() {
    auto frame = std::make_unique<CRectangle>();
    frame->SetCorners(CVector(-50, -50, 0), CVector(50, 50, 0));
    frame->Refresh();
    return frame;
}

void ClipShapeByFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto drawing = std::make_unique<CDraw>();
        drawing->AddOwnedFigure(WavyOutline(kVertices))->Refresh();
        CFigure* frame = drawing->AddOwnedFigure(Frame());
        frame->Refresh();
        drawing->ClearUndoHistory();
        drawing->m_selection = {frame};
        state.ResumeTiming();
        // A click inside the shape and outside the frame, as the cases click.
        if (!drawing->ClipShape(CVector(-80, 0, 0), nullptr)) state.SkipWithError("no clip");
        state.PauseTiming();
        drawing.reset();
        state.ResumeTiming();
    }
    state.counters["goal_x_baseline"] = 2;
}
BENCHMARK(ClipShapeByFrame)->Unit(benchmark::kMillisecond);

// Baseline: the clipper's intersection of the same shape's and frame's paths.
void ClipperFrameIntersectionBaseline(benchmark::State& state) {
    const std::unique_ptr<CLine> shape = WavyOutline(kVertices);
    const std::unique_ptr<CRectangle> frame = Frame();
    const ClipperLib::Paths subject = ToClipper(FigureToClipperPaths(shape.get()));
    const ClipperLib::Paths clip = ToClipper(FigureToClipperPaths(frame.get()));
    for (auto _ : state) {
        ClipperLib::Clipper engine;
        engine.AddPaths(subject, ClipperLib::ptSubject, true);
        engine.AddPaths(clip, ClipperLib::ptClip, true);
        ClipperLib::Paths result;
        engine.Execute(ClipperLib::ctIntersection, result, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
        benchmark::DoNotOptimize(result.size());
    }
}
BENCHMARK(ClipperFrameIntersectionBaseline)->Unit(benchmark::kMillisecond);

// Not a goal's baseline, a measure beside it: the same intersection amid the
// same scene as the command's, made and dropped around each round, so that
// the clipper meets the memory the scene left it, as the command's does.
void ClipperFrameIntersectionAmidTheScene(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto drawing = std::make_unique<CDraw>();
        CFigure* shape = drawing->AddOwnedFigure(WavyOutline(kVertices));
        CFigure* frame = drawing->AddOwnedFigure(Frame());
        shape->Refresh();
        frame->Refresh();
        const ClipperLib::Paths subject = ToClipper(FigureToClipperPaths(shape));
        const ClipperLib::Paths clip = ToClipper(FigureToClipperPaths(frame));
        state.ResumeTiming();
        ClipperLib::Clipper engine;
        engine.AddPaths(subject, ClipperLib::ptSubject, true);
        engine.AddPaths(clip, ClipperLib::ptClip, true);
        ClipperLib::PolyTree tree;
        engine.Execute(ClipperLib::ctIntersection, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
        ClipperLib::Paths result;
        ClipperLib::ClosedPathsFromPolyTree(tree, result);
        benchmark::DoNotOptimize(result.size());
        state.PauseTiming();
        drawing.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(ClipperFrameIntersectionAmidTheScene)->Unit(benchmark::kMillisecond);

// A wavy path of n points 0.3 mm apart along x.
std::vector<PointD> WavyPath(int n) {
    std::vector<PointD> path;
    path.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double x = i * 0.3;
        path.push_back({x, 20 * std::sin(x / 15)});
    }
    return path;
}

// The nib of the stroke cases: 20 wide, flat, no taper or smoothing.
CalligraphyPen CasesNib() {
    CalligraphyPen pen;
    pen.width = 20;
    pen.angle = 0;
    pen.hairline = 0.1;
    pen.taper = 0;
    pen.smoothing = 0;
    return pen;
}

void NibOutlineOf10kPoints(benchmark::State& state) {
    const std::vector<PointD> path = WavyPath(kPathPoints);
    const CalligraphyPen pen = CasesNib();
    for (auto _ : state)
        benchmark::DoNotOptimize(StrokeOutline(path, pen));
    state.counters["goal_ms"] = 5;
}
BENCHMARK(NibOutlineOf10kPoints)->Unit(benchmark::kMillisecond);

// Not a goal, a measure beside it: the outline's cost follows the path's
// length over the nib's width (the path is thinned and resampled at a few
// hundredths of the width first), not its count of points. The same 10^4
// points over the 200 mm of the stroke cases' straight paths.
void NibOutlineOf10kPointsOver200mm(benchmark::State& state) {
    std::vector<PointD> path;
    path.reserve(static_cast<std::size_t>(kPathPoints));
    for (int i = 0; i < kPathPoints; ++i) {
        const double x = -100 + 200.0 * i / (kPathPoints - 1);
        path.push_back({x, 20 * std::sin(x / 15)});
    }
    const CalligraphyPen pen = CasesNib();
    for (auto _ : state)
        benchmark::DoNotOptimize(StrokeOutline(path, pen));
}
BENCHMARK(NibOutlineOf10kPointsOver200mm)->Unit(benchmark::kMillisecond);

void BezierFitOf200HandPoints(benchmark::State& state) {
    std::vector<PointD> hand;
    for (int i = 0; i <= 200; ++i) {
        const double t = i / 200.0 * M_PI;
        hand.push_back({200 * t, 60 * std::sin(2 * t) + 0.3 * (((7919 * i) % 5) - 2) / 2});
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(NibStrokeOutline(hand, 1));
    state.counters["goal_ms"] = 1;
}
BENCHMARK(BezierFitOf200HandPoints)->Unit(benchmark::kMicrosecond);
} // namespace
