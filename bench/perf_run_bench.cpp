// The performance run's own work between its measurements: the loose pixel
// compare of two full-HD grabs (goal under 30 ms) and the mixed drawing of
// 10^4 figures (goal under 100 ms), each beside a plain loop doing the least
// of the same work.
#include <benchmark/benchmark.h>

#include "bench_size.h"
#include "figures/lines/CRectangle.h"
#include "selftest/TestHelpers.h"
#include "selftest/runs/PerfRunner.h"
#include "tool_view.h"

#include <QTemporaryDir>

#include <memory>

namespace {
// Two 1920 x 1080 grabs: the second has every 97th pixel changed and a
// block shifted by one pixel, as a partial repaint leaves them.
std::pair<PixelPicture, PixelPicture> Frames() {
    PixelPicture a{1920, 1080, std::vector<std::uint32_t>(1920u * 1080u)};
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        a.pixels[i] = (i / 7 % 5) * 0x202020u;
    PixelPicture b = a;
    for (std::size_t i = 0; i < b.pixels.size(); i += 97)
        b.pixels[i] ^= 0x00FF00u;
    for (int y = 100; y < 300; ++y)
        for (int x = 101; x < 600; ++x)
            b.pixels[std::size_t(y) * 1920 + x] = a.pixels[std::size_t(y) * 1920 + x - 1];
    return {a, b};
}

void BM_CountLooseDiff(benchmark::State& state) {
    const auto [a, b] = Frames();
    for (auto _ : state)
        benchmark::DoNotOptimize(CountLooseDiff(a, b));
}
BENCHMARK(BM_CountLooseDiff)->Unit(benchmark::kMillisecond);

// The baseline: the exact compare, one look a pixel.
void BM_CountPixelDiffLoop(benchmark::State& state) {
    const auto [a, b] = Frames();
    for (auto _ : state)
        benchmark::DoNotOptimize(CountPixelDiff(a, b));
}
BENCHMARK(BM_CountPixelDiffLoop)->Unit(benchmark::kMillisecond);

void BM_BuildMixed(benchmark::State& state) {
    ToolView tv(ViewTool::Select);
    QTemporaryDir folder; // for the checker texture of the textured rectangles
    Runner runner({&tv.view, nullptr, nullptr}, folder.path().toStdString());
    EnsureCheckerTexture(runner.texturePath);
    const int n = BenchSize(10000);
    for (auto _ : state) {
        runner.buildMixed(n, -1);
        state.PauseTiming();
        tv.drawing.Clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildMixed)->Unit(benchmark::kMillisecond);

// The baseline: as many plain rectangles added in a loop.
void BM_AddRectanglesLoop(benchmark::State& state) {
    ToolView tv(ViewTool::Select);
    const int n = BenchSize(10000);
    for (auto _ : state) {
        for (int i = 0; i < n; ++i)
            tv.drawing.AddOwnedFigure(std::make_unique<CRectangle>(CVector(i, 0, 0), CVector(i + 0.5, 1, 0)));
        state.PauseTiming();
        tv.drawing.Clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddRectanglesLoop)->Unit(benchmark::kMillisecond);
} // namespace
