// The stroke and connector commands where a user waits on them: Stroke to
// Outline of a long nib stroke, one pointer move of the calligraphic pen with
// a long stroke on a full-HD view, the connector tool's hover over many
// figures, and the ports and junction dots of many connectors drawn.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "drawing/CDraw.h"
#include "figures/constraints/CConstraint.h"
#include "geometry/splines/CurveFit.h"
#include "geometry/strokes/StrokeRecipeData.h"
#include "platform/gdi/CDC.h"
#include "tool_view.h"

namespace {

// A nib stroke whose path samples to 2000 points (64 a curve).
StrokeRecipeData LongNibStroke() {
    std::vector<PointD> points;
    for (int i = 0; i <= 32; ++i) points.push_back({i * 10.0, 30 * std::sin(i / 3.0)});
    StrokeRecipeData recipe;
    recipe.path = CatmullRomToBezier(points);
    recipe.width = 8;
    recipe.angle = 40;
    return recipe;
}

// Stroke to Outline of the path edited from such a stroke, undone after each
// run so every run strokes the same path.
void BM_StrokeToOutlineOfANibStroke(benchmark::State& state) {
    CDraw drawing;
    CFigure* stroke = drawing.AddStrokeFigure(LongNibStroke(), 0xFFFFFFFFu);
    drawing.SelectFigures({stroke}, nullptr);
    drawing.EditStrokePath();
    CFigure* path = drawing.GetFigure(0);
    for (auto _ : state) {
        drawing.SelectFigures({path}, nullptr);
        benchmark::DoNotOptimize(drawing.StrokeToOutline());
        state.PauseTiming();
        drawing.Undo(false);
        path = drawing.GetFigure(0);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_StrokeToOutlineOfANibStroke)->Unit(benchmark::kMillisecond);

// One move of the pen with 500 points down: the point is added, the view
// repaints its buffer and draws the live stroke.
void BM_PenMoveWith500Points(benchmark::State& state) {
    ToolView tv(ViewTool::Pen);
    tv.view.SetPenLoaded(true);
    const CPoint start{200, 540};
    tv.view.OnLButtonDown(MK_LBUTTON, start);
    for (int i = 1; i < 500; ++i)
        tv.view.OnMouseMove(MK_LBUTTON, CPoint{200 + i * 3, 540 + static_cast<int>(80 * std::sin(i / 40.0))});
    int x = 0;
    for (auto _ : state) {
        // Back and forth over the last point, so the stroke keeps its length.
        tv.view.m_penPoints.pop_back();
        tv.view.OnMouseMove(MK_LBUTTON, CPoint{1700 + (x++ & 1), 600});
        tv.view.viewport()->repaint();
    }
    tv.view.OnLButtonUp(0, CPoint{1700, 600});
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PenMoveWith500Points)->Unit(benchmark::kMillisecond);

// A drawing of n boxes in a grid 30 apart, each 20 wide.
void AddBoxes(CDraw& drawing, int n) {
    const int side = static_cast<int>(std::ceil(std::sqrt(n)));
    for (int i = 0; i < n; ++i) {
        const double x = (i % side) * 30.0, y = (i / side) * 30.0;
        drawing.CreateRectangleXY(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + 20),
                                  static_cast<float>(y + 20));
    }
}

// The port search under the cursor while the connector tool is on.
void BM_ConnectorHoverOver10000Figures(benchmark::State& state) {
    CDraw drawing;
    AddBoxes(drawing, 10000);
    drawing.m_showPorts = true;
    int k = 0;
    for (auto _ : state) {
        const double x = (k % 97) * 30.0 + 10, y = (k % 89) * 30.0 + 10;
        ++k;
        benchmark::DoNotOptimize(drawing.HoverPorts(CVector(x, y, 0)));
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ConnectorHoverOver10000Figures)->Unit(benchmark::kMicrosecond);

// The connector overlay and the junction dots of 1000 connectors, each ending
// along the one before it, on a full-HD buffer.
void BM_PortsAndJunctionDotsOf1000Connectors(benchmark::State& state) {
    ToolView tv(ViewTool::Connector);
    CDraw& drawing = tv.drawing;
    AddBoxes(drawing, 40);
    CFigure* previous = nullptr;
    for (int i = 0; i < 1000; ++i) {
        const double y = i * 0.5;
        drawing.OnConnectorClick(CVector(-400, y, 0), 0);
        drawing.OnConnectorClick(CVector(-300, y + 50, 0), 0);
        CFigure* line = drawing.GetFigure(drawing.GetFigureCount() - 1);
        if (previous != nullptr && line != nullptr) {
            auto* c = new CConstraint(previous, line);
            c->MakeConnector(previous, 0.5f, line, 1, 0);
            line->AppendConstraint(c);
        }
        previous = line;
    }
    drawing.m_showPorts = true;
    drawing.HoverPorts(CVector(10, 10, 0));
    auto dc = tv.view.GetPreparedDC();
    for (auto _ : state) {
        drawing.DrawConnectorPorts(dc.get());
        drawing.DrawJunctionDots(dc.get());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PortsAndJunctionDotsOf1000Connectors)->Unit(benchmark::kMillisecond);

} // namespace
