// The round-trip run's drawing dump of 10^4 mixed figures (goal under
// 50 ms), beside a plain loop that only walks the same mesh vertices.
#include <benchmark/benchmark.h>

#include "bench_size.h"
#include "figures/base/CFigure.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "selftest/TestHelpers.h"
#include "selftest/runs/FigureDump.h"
#include "selftest/runs/PerfRunner.h"
#include "tool_view.h"

#include <QTemporaryDir>

#include <string>

namespace {

// The performance run's mixed drawing: circles, rectangles, curves, lines,
// texts and blocks.
struct MixedDrawing {
    MixedDrawing() : runner({&tv.view, nullptr, nullptr}, folder.path().toStdString()) {
        EnsureCheckerTexture(runner.texturePath);
        runner.buildMixed(BenchSize(10000), -1);
    }
    ToolView tv{ViewTool::Select};
    QTemporaryDir folder; // for the checker texture of the textured rectangles
    Runner runner;
};

void BM_DumpDrawing(benchmark::State& state) {
    MixedDrawing mixed;
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string out;
        DumpDrawing(&mixed.tv.drawing, "BEFORE", out);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * mixed.tv.drawing.GetFigureCount());
    state.counters["dump_bytes"] = double(bytes);
}
BENCHMARK(BM_DumpDrawing)->Unit(benchmark::kMillisecond);

// The baseline: every figure's mesh vertices visited, nothing written.
void BM_DumpDrawingWalkLoop(benchmark::State& state) {
    MixedDrawing mixed;
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < mixed.tv.drawing.GetFigureCount(); ++i) {
            const CMesh& mesh = mixed.tv.drawing.GetFigure(i)->GetMesh();
            for (auto it = mesh.VertexBegin(); it != mesh.VertexEnd(); ++it)
                if (it->second) sum += it->second->GetPosition().x;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * mixed.tv.drawing.GetFigureCount());
}
BENCHMARK(BM_DumpDrawingWalkLoop)->Unit(benchmark::kMillisecond);

} // namespace
