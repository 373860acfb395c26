// The live preview of the pen tools rebuilds the whole outline on every pointer
// move: broad-nib and tip outlines of a long track, and the one union their
// pieces go through.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "geometry/strokes/CalligraphyOutline.h"
#include "geometry/strokes/OutlineToolkit.h"

namespace {

// A wavy pointer track of 20000 samples, 0.18 mm apart along x.
std::vector<PointD> Track() {
    std::vector<PointD> track;
    track.reserve(20000);
    for (int i = 0; i < 20000; ++i) {
        const double x = i * 0.18;
        track.push_back({x, 20 * std::sin(x / 15)});
    }
    return track;
}

void BM_BroadNibOutline(benchmark::State& state) {
    const std::vector<PointD> track = Track();
    CalligraphyPen pen;
    pen.taper = 0; // the preview runs without taper
    for (auto _ : state)
        benchmark::DoNotOptimize(StrokeOutline(track, pen));
}
BENCHMARK(BM_BroadNibOutline)->Unit(benchmark::kMillisecond);

void BM_TipOutline(benchmark::State& state) {
    const std::vector<PointD> track = Track();
    std::vector<PointD> tip;
    for (int i = 0; i < 16; ++i) {
        const double a = i * 2 * 3.14159265358979 / 16;
        tip.push_back({2 * std::cos(a), 1.2 * std::sin(a)});
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(StrokeOutlineVariable(tip, track, false, 0, 4));
}
BENCHMARK(BM_TipOutline)->Unit(benchmark::kMillisecond);

// 10^4 overlapping quadrilaterals along a wavy band, as a stroke makes them.
GridPaths BandPieces() {
    GridPaths pieces;
    for (int i = 0; i < 10000; ++i) {
        const double x = i * 0.2;
        const double y = 10 * std::sin(x / 7);
        GridPath quad{ToClipperPoint(x, y - 1), ToClipperPoint(x + 0.3, y - 1.1),
                      ToClipperPoint(x + 0.35, y + 1), ToClipperPoint(x - 0.05, y + 1.1)};
        AddOutlinePiece(pieces, ConvexHull(std::move(quad)));
    }
    return pieces;
}

// The grouped union the outlines use.
void BM_UnionPieces(benchmark::State& state) {
    const GridPaths pieces = BandPieces();
    for (auto _ : state)
        benchmark::DoNotOptimize(UnionPieces(pieces));
}
BENCHMARK(BM_UnionPieces)->Unit(benchmark::kMillisecond);

// The same pieces in one Clipper union, for comparison.
void BM_UnionPathsAtOnce(benchmark::State& state) {
    const GridPaths pieces = BandPieces();
    for (auto _ : state)
        benchmark::DoNotOptimize(UnionPaths(pieces));
}
BENCHMARK(BM_UnionPathsAtOnce)->Unit(benchmark::kMillisecond);

} // namespace
