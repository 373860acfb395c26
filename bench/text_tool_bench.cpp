// Texts made and written out:
// - CreateText of 10^3 texts with a device context (goal: under 1 s);
// - DXF, SVG and PDF output of 10^4 texts (goal: under 100 ms each; baseline
//   the same output of 10^4 lines);
// - one move step of the Text tool's drag on a 1920 x 1080 view (goal: under 1 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_size.h"
#include "drawing/CDraw.h"
#include "drawing/exchange/PdfExport.h"
#include "drawing/exchange/SvgExport.h"
#include "figures/lines/CLine.h"
#include "figures/text/CTextCad.h"
#include "formats/dxf/DxfWriter.h"
#include "platform/gdi/CDC.h"
#include "platform/text_editor.h"
#include "tool_view.h"
#include "widget_app.h"

namespace {

// Except for the drag benchmark, figures are laid on one grid, 100 to a row, so index 250 lands at
// (2000, 40). The three output benchmarks share a fixture that fills a drawing before timing
// starts; argument 1 picks texts, 0 the baseline lines. The CTextCad parent window is static state
// shared by all texts: it is set before texts are created and cleared before its host goes away.
CVector At(int i) { return CVector((i % 100) * 40.0, (i / 100) * 20.0, 0); }

// The sixth argument cycles through 0, 15, 30 and 45, and the number in the content makes each
// text differ.
void AddTexts(CDraw& drawing, CDC* dc, int count) {
    for (int i = 0; i < count; ++i)
        drawing.CreateText(dc, At(i), "Room " + std::to_string(i), 5, "Liberation Sans", float(i % 4) * 15, 7);
}

void BM_CreateText1000(benchmark::State& state) {
    WidgetApp();
    OffscreenTextEditorHost host(1920, 1080);
    CTextCad::SetParentWindow(&host);
    // One device context serves all passes, so preparing it is not timed.
    const auto dc = host.PreparedDC();
    const int count = BenchSize(1000);
    for (auto _ : state) {
        CDraw drawing;
        AddTexts(drawing, dc.get(), count);
        benchmark::DoNotOptimize(drawing.GetFigureCount());
        state.PauseTiming();
        CTextCad::SetParentWindow(nullptr); // the texts go with the drawing
        CTextCad::SetParentWindow(&host);
        state.ResumeTiming();
    }
    CTextCad::SetParentWindow(nullptr);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_CreateText1000)->Unit(benchmark::kMillisecond);

// 10^4 texts with content (or lines at the same places) and the three outputs.
struct Output {
    // Declared before the drawing, so it is destroyed after it.
    OffscreenTextEditorHost host{1920, 1080};
    CDraw drawing;
    explicit Output(bool texts) {
        WidgetApp();
        CTextCad::SetParentWindow(&host);
        const int count = BenchSize(10000);
        if (texts) {
            const auto dc = host.PreparedDC();
            AddTexts(drawing, dc.get(), count);
        } else {
            for (int i = 0; i < count; ++i) {
                const CVector a = At(i);
                // Ownership passes to the drawing. Index 250 gives a line from (2000, 40) to
                // (2030, 40).
                drawing.AddOwnedFigure(std::make_unique<CLine>(a, CVector(a.x + 30, a.y, 0)));
            }
        }
    }
    // The figures go while the host is still the parent; then the static pointer is reset so it
    // cannot outlive the host.
    ~Output() {
        drawing.Clear();
        CTextCad::SetParentWindow(nullptr);
    }
};

void BM_Dxf(benchmark::State& state) {
    Output o(state.range(0) != 0);
    for (auto _ : state) {
        // A new writer per pass keeps output from piling up across iterations.
        DxfWriter file;
        o.drawing.ExportDxf(nullptr, file);
        benchmark::DoNotOptimize(file.Text().size());
    }
    state.SetItemsProcessed(state.iterations() * o.drawing.GetFigureCount());
    state.SetLabel(state.range(0) ? "texts" : "lines (baseline)");
}
BENCHMARK(BM_Dxf)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_Svg(benchmark::State& state) {
    Output o(state.range(0) != 0);
    for (auto _ : state) benchmark::DoNotOptimize(BuildSvg(o.drawing).size());
    state.SetItemsProcessed(state.iterations() * o.drawing.GetFigureCount());
    state.SetLabel(state.range(0) ? "texts" : "lines (baseline)");
}
BENCHMARK(BM_Svg)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_Pdf(benchmark::State& state) {
    Output o(state.range(0) != 0);
    for (auto _ : state) benchmark::DoNotOptimize(BuildPdf(o.drawing).size());
    state.SetItemsProcessed(state.iterations() * o.drawing.GetFigureCount());
    state.SetLabel(state.range(0) ? "texts" : "lines (baseline)");
}
BENCHMARK(BM_Pdf)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_TextToolMoveStep(benchmark::State& state) {
    ToolView v(ViewTool::Text);
    const CPoint press{ToolView::kWidth / 4, ToolView::kHeight / 4};
    // Pressed once and not released in the loop, so every timed move belongs to the same drag.
    v.view.OnLButtonDown(MK_LBUTTON, press);
    int k = 0;
    for (auto _ : state) {
        ++k;
        // The low bits of k shift the point on each step, so no two successive moves coincide: k =
        // 1 gives (1441, 809), k = 2 gives (1442, 808). The pattern repeats after 8 steps.
        v.view.OnMouseMove(MK_LBUTTON, CPoint{3 * ToolView::kWidth / 4 + (k & 7), 3 * ToolView::kHeight / 4 - (k & 3)});
    }
    v.view.OnKeyDown(VK_ESCAPE);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextToolMoveStep)->Unit(benchmark::kMicrosecond);

} // namespace
