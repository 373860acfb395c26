// The MCP tools that work the interface, in the running program:
// get_picture of a 3840 x 2160 view (repaint, scale, PNG, base64; goal
// under 300 ms) beside the repaint alone, and a 1000-point stroke step
// through the view's mouse handlers with the calligraphic pen, without the
// pump that follows it (under 100 ms); list_layers of 1000 layers (under
// 5 ms).
#include <benchmark/benchmark.h>

#include "app/CCadApp.h"
#include "app/CCadDoc.h"
#include "app/CMainFrame.h"
#include "app/mcp/McpInterfaceTools.h"
#include "app/mcp/McpToolRunner.h"
#include "bench_size.h"
#include "drawing/CDraw.h"
#include "platform/commands/command_ids.h"
#include "platform/format.h"
#include "view/CCadView.h"
#include "widget_app.h"

#include <QApplication>

namespace {

CCadApp& Program() {
    static CCadApp* app = [] {
        WidgetApp();
        setenv("ORVOCAD_NO_DBUS", "1", 1);
        auto* made = new CCadApp;
        made->InitInstance({});
        made->MainFrame()->show();
        return made;
    }();
    return *app;
}

// A view of at least 3840 x 2160 pixels over a drawing of some lines.
CCadView* LargeView() {
    CCadApp& app = Program();
    CDraw& drawing = *app.Document()->Drawing();
    if (drawing.GetFigureCount() == 0)
        for (int i = 0; i < BenchSize(1000); ++i)
            drawing.CreatePolyline({CVector(i * 1.0, 0, 0), CVector(i * 1.0 + 50, 80, 0)});
    CMainFrame* frame = app.MainFrame();
    frame->resize(4000, 2500);
    QApplication::processEvents();
    CCadView* view = app.View();
    view->viewport()->resize(3840, 2160);
    QApplication::processEvents();
    return view;
}

void BM_GetPicture4K(benchmark::State& state) {
    CCadView* view = LargeView();
    for (auto _ : state)
        benchmark::DoNotOptimize(McpCapturePng(view));
    state.counters["width"] = view->viewport()->width();
    state.counters["height"] = view->viewport()->height();
}
BENCHMARK(BM_GetPicture4K)->Unit(benchmark::kMillisecond);

// The baseline: the full repaint alone.
void BM_RepaintOnly4K(benchmark::State& state) {
    CCadView* view = LargeView();
    for (auto _ : state) {
        view->GetDrawing()->m_dirty = true;
        view->InvalidateAll();
        view->viewport()->repaint();
    }
}
BENCHMARK(BM_RepaintOnly4K)->Unit(benchmark::kMillisecond);

void BM_StrokeStep1000(benchmark::State& state) {
    CCadApp& app = Program();
    app.MainFrame()->resize(1200, 900);
    QApplication::processEvents();
    CDraw& drawing = *app.Document()->Drawing();
    const int points = BenchSize(1000) < 2 ? 2 : BenchSize(1000);
    std::string steps = "stroke";
    for (int i = 0; i < points; ++i)
        steps += Format(" %g %g", -200.0 + 400.0 * i / points, 80.0 * ((i % 20) < 10 ? 1 : -1));
    for (auto _ : state) {
        state.PauseTiming();
        drawing.Clear();
        app.MainFrame()->RunCommand(kIdDrawCalligraphicPen);
        state.ResumeTiming();
        std::string error;
        benchmark::DoNotOptimize(McpRunSteps(app.View(), steps, error, nullptr, false));
    }
    state.counters["figures"] = drawing.GetFigureCount();
}
BENCHMARK(BM_StrokeStep1000)->Unit(benchmark::kMillisecond);

void BM_ListLayers1000(benchmark::State& state) {
    CCadApp& app = Program();
    CDraw& drawing = *app.Document()->Drawing();
    drawing.Clear();
    const int layers = BenchSize(1000);
    for (int i = 0; drawing.GetLayers().size() < std::size_t(layers); ++i)
        drawing.AddLayerToList(&app.MainFrame()->LayerList(), Format("Layer %d", i));
    const JsonValue arguments = JsonValue::MakeObject();
    for (auto _ : state) {
        JsonValue result;
        McpRunTool(app.MainFrame(), result, "list_layers", arguments);
        benchmark::DoNotOptimize(result);
    }
    state.counters["layers"] = double(drawing.GetLayers().size());
}
BENCHMARK(BM_ListLayers1000)->Unit(benchmark::kMillisecond);

} // namespace
