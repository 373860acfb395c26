// The whole-drawing DXF export: 10^5 lines (goal: within 0.1 s) and 10^5
// mixed figures (half lines, a fifth circles, a tenth each arcs, closed
// polylines and blocks of four lines; goal: within 0.3 s), in bytes per
// second beside a memcpy of the same text; and the nearest colour index of a
// colour (goal: 0.5 us a call).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_size.h"
#include "mixed_figures.h"
#include "drawing/CDraw.h"
#include "figures/blocks/CLibS.h"
#include "figures/circles/CCercle.h"
#include "figures/circles/CircleArcs.h"
#include "figures/lines/CLine.h"
#include "formats/dxf/DxfWriter.h"
#include "geometry/attributes/AciColor.h"

namespace {

constexpr int kFigures = BenchSize(100000);

void FillLines(CDraw& draw) {
    for (int i = 0; i < kFigures; ++i) {
        const CVector a = MixedAt(i);
        draw.AddOwnedFigure(std::make_unique<CLine>(a, CVector(a.x + 8.125, a.y + 5.5, 0)));
    }
}

void FillMixed(CDraw& draw) {
    for (int i = 0; i < kFigures; ++i)
        draw.AddOwnedFigure(MixedFigure(i));
}

void RunExport(benchmark::State& state, CDraw& draw) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        DxfWriter file;
        draw.ExportDxf(nullptr, file);
        bytes = file.Text().size();
        benchmark::DoNotOptimize(file.Text().data());
    }
    state.SetItemsProcessed(state.iterations() * kFigures);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// The floor: one copy of the same text.
void RunCopy(benchmark::State& state, CDraw& draw) {
    DxfWriter file;
    draw.ExportDxf(nullptr, file);
    const std::string& text = file.Text();
    std::vector<char> copy(text.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), text.data(), text.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_ExportDxfLines(benchmark::State& state) {
    CDraw draw;
    FillLines(draw);
    RunExport(state, draw);
}
BENCHMARK(BM_ExportDxfLines)->Unit(benchmark::kMillisecond);

void BM_CopyDxfLinesText(benchmark::State& state) {
    CDraw draw;
    FillLines(draw);
    RunCopy(state, draw);
}
BENCHMARK(BM_CopyDxfLinesText)->Unit(benchmark::kMillisecond);

void BM_ExportDxfMixed(benchmark::State& state) {
    CDraw draw;
    FillMixed(draw);
    RunExport(state, draw);
}
BENCHMARK(BM_ExportDxfMixed)->Unit(benchmark::kMillisecond);

void BM_CopyDxfMixedText(benchmark::State& state) {
    CDraw draw;
    FillMixed(draw);
    RunCopy(state, draw);
}
BENCHMARK(BM_CopyDxfMixedText)->Unit(benchmark::kMillisecond);

void BM_RgbToAci(benchmark::State& state) {
    std::uint32_t colour = 0x123456;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RgbToAci(colour));
        colour = colour * 1664525u + 1013904223u;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RgbToAci);

} // namespace
