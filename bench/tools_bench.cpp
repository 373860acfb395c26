// The drawing tools on a 1920 x 1080 offscreen view:
// - one move step of each tool while dragging: the band erased and drawn
//   again on the screen image (goal: under 1 ms);
// - a chain of 1000 line segments, each a press, a move and a release through
//   the view and the tool controller (goal: under 1 s).
#include <QApplication>
#include <benchmark/benchmark.h>

#include "bench_size.h"
#include "drawing/CDraw.h"
#include "platform/screen_types.h"
#include "view/CCadView.h"
#include "tool_view.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

void BM_ToolMoveStep(benchmark::State& state) {
    ToolView v(static_cast<ViewTool>(state.range(0)));
    const CPoint press{kWidth / 4, kHeight / 4};
    v.view.OnLButtonDown(MK_LBUTTON, press);
    int k = 0;
    for (auto _ : state) {
        ++k;
        v.view.OnMouseMove(MK_LBUTTON, CPoint{3 * kWidth / 4 + (k & 7), 3 * kHeight / 4 - (k & 3)});
    }
    v.view.OnKeyDown(VK_ESCAPE);
}
// Line, rectangle, quick line, image.
BENCHMARK(BM_ToolMoveStep)
    ->Arg(int(ViewTool::Line))
    ->Arg(int(ViewTool::Rectangle))
    ->Arg(int(ViewTool::SquareLine))
    ->Arg(int(ViewTool::Image))
    ->Unit(benchmark::kMicrosecond);

void BM_LineChain1000(benchmark::State& state) {
    const int segments = BenchSize(1000);
    for (auto _ : state) {
        state.PauseTiming();
        {
            ToolView v(ViewTool::Line);
            state.ResumeTiming();
            CPoint at{200, 200};
            for (int i = 0; i < segments; ++i) {
                const CPoint next{200 + (i * 37) % 1500, 200 + (i * 53) % 700};
                v.view.OnLButtonDown(MK_LBUTTON, at);
                v.view.OnMouseMove(MK_LBUTTON, next);
                v.view.OnLButtonUp(0, next);
                at = next;
            }
            state.PauseTiming();
            if (v.drawing.GetFigureCount() != 1) state.SkipWithError("the chain broke");
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LineChain1000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
