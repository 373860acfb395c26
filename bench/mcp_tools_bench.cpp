// The MCP tools on objects in the running program: list_objects of 10^4
// figures (goal under 50 ms) and the assistant's summary of them (under
// 10 ms: it runs before every message), set_properties on 1000 ids (under
// 200 ms) and get_object of a 10^5-point outline (under 10 ms). The
// baseline walks the same figures' stored boxes.
#include <benchmark/benchmark.h>

#include "app/CCadApp.h"
#include "app/CCadDoc.h"
#include "app/CMainFrame.h"
#include "app/mcp/McpToolRunner.h"
#include "bench_size.h"
#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "scripting/McpServer.h"
#include "widget_app.h"

namespace {

// The program, started once, its drawing refilled by each case.
CCadApp& Program() {
    static CCadApp* app = [] {
        WidgetApp();
        // Set before the CCadApp is made and initialised, so that both already run with it; the
        // last argument 1 replaces a value inherited from the shell.
        setenv("ORVOCAD_NO_DBUS", "1", 1);
        // Held by a static pointer and never deleted, so no destructor of the program runs at
        // exit.
        auto* made = new CCadApp;
        made->InitInstance({});
        return made;
    }();
    return *app;
}

// Every case shares the program's one drawing, so a call here destroys the content an earlier case
// left, and figure pointers or ids must not be kept across calls. The squares are 2 wide at a
// pitch of 3, so they never touch: number 0 spans x 0 to 2, number 1 spans 3 to 5.
CDraw& Rectangles(int count) {
    CDraw& drawing = *Program().Document()->Drawing();
    drawing.Clear();
    for (int i = 0; i < count; ++i)
        drawing.CreateRectangle(CVector(i * 3.0, 0, 0), CVector(i * 3.0 + 2, 2, 0));
    // Drops the undo records of the filling, so that the timed loop does not start with them.
    drawing.ClearUndoHistory();
    return drawing;
}

// The outcome of Parse is not looked at, so the text must be well-formed JSON.
JsonValue Arguments(const std::string& text) {
    JsonValue value;
    JsonValue::Parse(text, value);
    return value;
}

void BM_ListObjects(benchmark::State& state) {
    const int count = BenchSize(10000);
    Rectangles(count);
    const JsonValue arguments = JsonValue::MakeObject();
    for (auto _ : state) {
        JsonValue result;
        McpRunTool(Program().MainFrame(), result, "list_objects", arguments);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ListObjects)->Unit(benchmark::kMillisecond);

void BM_DescribeDrawingForAi(benchmark::State& state) {
    const int count = BenchSize(10000);
    Rectangles(count);
    // Done once, ahead of the timing, because DescribeDrawingForAi takes no window of its own.
    McpServer::Instance().EnsureTargetWindow(Program().MainFrame());
    for (auto _ : state)
        benchmark::DoNotOptimize(McpServer::Instance().DescribeDrawingForAi());
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DescribeDrawingForAi)->Unit(benchmark::kMillisecond);

// The baseline: the same figures' stored boxes, walked.
void BM_WalkStoredBoxes(benchmark::State& state) {
    const int count = BenchSize(10000);
    CDraw& drawing = Rectangles(count);
    for (auto _ : state) {
        // The sum is handed to DoNotOptimize below; without a use of it the compiler could drop
        // the walk.
        double sum = 0;
        for (int i = 0; i < drawing.GetFigureCount(); ++i)
            sum += drawing.GetFigure(i)->GetBoundingBox().max.x;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_WalkStoredBoxes)->Unit(benchmark::kMillisecond);

void BM_SetPropertiesOnIds(benchmark::State& state) {
    const int count = BenchSize(1000);
    CDraw& drawing = Rectangles(count);
    std::string ids;
    // Joins the ids as quoted JSON strings, with a comma before each but the first: "a","b". They
    // go in unescaped.
    for (int i = 0; i < count; ++i)
        ids += (i ? ",\"" : "\"") + drawing.GetFigure(i)->GetId() + "\"";
    const JsonValue arguments = Arguments("{\"ids\":[" + ids + "],\"stroke\":\"#ff0000\",\"line_width\":2}");
    for (auto _ : state) {
        JsonValue result;
        McpRunTool(Program().MainFrame(), result, "set_properties", arguments);
        benchmark::DoNotOptimize(result);
        // Undo records would otherwise pile up from one iteration to the next; clearing them is
        // kept out of the measured time.
        state.PauseTiming();
        drawing.ClearUndoHistory();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SetPropertiesOnIds)->Unit(benchmark::kMillisecond);

void BM_GetObjectLongOutline(benchmark::State& state) {
    const int points = BenchSize(100000);
    CDraw& drawing = *Program().Document()->Drawing();
    drawing.Clear();
    std::vector<CVector> line;
    // A sawtooth: y climbs from 0 to 9 over seven points and falls back to 0 at i = 7, while x
    // advances by 0.5.
    for (int i = 0; i < points; ++i)
        line.emplace_back(i * 0.5, (i % 7) * 1.5, 0);
    CFigure* figure = drawing.CreatePolyline(line);
    // A null figure gives an empty id, which still makes valid JSON.
    const JsonValue arguments = Arguments("{\"id\":\"" + (figure ? figure->GetId() : std::string()) + "\"}");
    for (auto _ : state) {
        JsonValue result;
        McpRunTool(Program().MainFrame(), result, "get_object", arguments);
        benchmark::DoNotOptimize(result);
    }
    // Counts points, not figures: the drawing holds a single polyline.
    state.SetItemsProcessed(state.iterations() * points);
}
BENCHMARK(BM_GetObjectLongOutline)->Unit(benchmark::kMillisecond);

} // namespace
