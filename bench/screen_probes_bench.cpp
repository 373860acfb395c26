// The self-tests' screen probe against what the view presents: 10^4 reads
// of "a dark pixel within 2 pixels of a drawing point" on a 1920 x 1080
// view's presented frame (goal: all of them under 20 ms, so no read copies
// the frame). The points walk a rectangle's outline and its empty inside.
#include <QApplication>
#include <benchmark/benchmark.h>

#include "figures/lines/CRectangle.h"
#include "selftest/TestHelpers.h"
#include "selftest/cases/Probes.h"
#include "tool_view.h"

namespace {
void BM_DarkNearReads(benchmark::State& state) {
    ToolView tool(ViewTool::Select);
    auto box = std::make_unique<CRectangle>();
    box->SetCorners(CVector(-100, -100, 0), CVector(100, 100, 0));
    tool.drawing.AddOwnedFigure(std::move(box));
    tool.drawing.m_dirty = true;
    tool.view.InvalidateAll();
    tool.view.viewport()->repaint();
    QApplication::processEvents();
    constexpr int kReads = 10000;
    int dark = 0;
    for (auto _ : state) {
        for (int i = 0; i < kReads; ++i) {
            const double x = -100 + (i % 200), y = (i & 1) ? 100 : 0;
            dark += DarkNearInFrame(tool.view.PresentedFrame(), WorldToClient(tool.view, x, y)) ? 1 : 0;
        }
        benchmark::DoNotOptimize(dark);
    }
    state.counters["dark"] = double(dark) / double(state.iterations());
    state.counters["reads"] = kReads;
}
BENCHMARK(BM_DarkNearReads)->Unit(benchmark::kMillisecond);
} // namespace
