// What an import holds: the process's resident growth once a file has been
// imported into a fresh drawing from disk, as File > Import reads it, the
// peak of its resident size during the import and the growth of malloc's
// bytes in use, beside the time.
// - DXF of 10^5 entities of the big drawing's mix (60 % lines, 20 % circles,
//   10 % arcs, 10 % closed polylines; goal: at most 350 MB);
// - SVG of 10^4 and 10^5 one-curve paths (goals: at most 100 MB and 700 MB).
// The first import of a program that has held no figures is the one kept:
// later ones reuse what the pools and malloc kept. Run each case in a
// process of its own (--benchmark_filter) for the figures of a fresh program.
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "gui_app.h"
#include "bench_size.h"
#include "drawing/CDraw.h"
#include "drawing/exchange/DxfImport.h"
#include "drawing/exchange/SvgImport.h"
#include "dxf_mix_file.h"
#include "figures/blocks/FigureFactory.h"
#include "platform/gdi/CDC.h"
#include "process_memory.h"

namespace {

constexpr int kDxfEntities = BenchSize(100000);
constexpr int kSmallSvg = BenchSize(10000);
constexpr int kLargeSvg = BenchSize(100000);

std::string WriteTemporary(const char* name, const std::string& text) {
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    return path;
}

// Imports path into a fresh drawing per iteration; import returns false on
// failure. Kept over runs (see above): the largest growth and peak.
template <typename Import>
void MeasureImport(benchmark::State& state, const std::string& path, int figures, double (&mb)[4],
                   Import import) {
    GuiApp();
    for (auto _ : state) {
        state.PauseTiming();
        auto drawing = std::make_unique<CDraw>();
        CDC dc;
        malloc_trim(0);
        const std::size_t heapBefore = HeapInUse();
        const std::size_t before = ResidentBytes();
        ResetPeakResident();
        const std::size_t peakBefore = PeakResidentBytes();
        state.ResumeTiming();
        const bool imported = import(*drawing, dc);
        state.PauseTiming();
        if (!imported || drawing->GetFigureCount() != figures) {
            state.SkipWithError("not every figure came");
            break;
        }
        const std::size_t after = ResidentBytes();
        const std::size_t heap = HeapInUse();
        const std::size_t peak = std::max(PeakResidentBytes(), peakBefore);
        constexpr double kMb = 1024.0 * 1024.0;
        if (after > before) mb[0] = std::max(mb[0], static_cast<double>(after - before) / kMb);
        if (peak > before) mb[1] = std::max(mb[1], static_cast<double>(peak - before) / kMb);
        mb[2] = std::max(mb[2], static_cast<double>(after) / kMb);
        if (heap > heapBefore) mb[3] = std::max(mb[3], static_cast<double>(heap - heapBefore) / kMb);
        drawing.reset();
        state.ResumeTiming();
    }
    state.counters["import_MB"] = mb[0];
    state.counters["peak_MB"] = mb[1];
    state.counters["process_MB"] = mb[2];
    state.counters["heap_MB"] = mb[3];
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
    state.SetItemsProcessed(state.iterations() * figures);
    std::filesystem::remove(path);
}

void BM_ImportDxfMixMemory(benchmark::State& state) {
    const std::string path =
        WriteTemporary("orvo_bench_import_mix.dxf", bench_dxf::MixFile(kDxfEntities, false));
    static double mb[4] = {};
    MeasureImport(state, path, kDxfEntities, mb, [&path](CDraw& drawing, CDC& dc) {
        std::string error;
        return ImportDxfFile(drawing, &dc, path, false, error);
    });
}
BENCHMARK(BM_ImportDxfMixMemory)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(3));

// n paths of one cubic each over a 1000 x 800 field.
std::string SvgOfCurvePaths(int n) {
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"1000\">\n";
    text.reserve(static_cast<std::size_t>(n) * 90 + 128);
    for (int i = 0; i < n; ++i) {
        const std::string at = std::to_string((i % 100) * 10) + " " + std::to_string((i / 100 % 100) * 8);
        text += "<path style=\"fill:none;stroke:#000000\" d=\"M " + at + " c 1 2 3 4 5 3\"/>\n";
    }
    return text + "</svg>\n";
}

void BM_ImportSvgCurvePathsMemory(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string path = WriteTemporary("orvo_bench_import_paths.svg", SvgOfCurvePaths(n));
    static double mb[2][4] = {};
    MeasureImport(state, path, n, mb[n == kLargeSvg], [&path](CDraw& drawing, CDC& dc) {
        std::string message;
        return ImportSvgFile(&drawing, &dc, path, message) >= 0 && message.empty();
    });
}
BENCHMARK(BM_ImportSvgCurvePathsMemory)
    ->Arg(kSmallSvg)
    ->Arg(kLargeSvg)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchIterations(3));

} // namespace
