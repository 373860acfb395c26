// The circle, ellipse and arc tools and the spline pen on a 1920 x 1080
// offscreen view: one move step while dragging, as the geometry alone (the
// preview curve for the mouse point, no painting) beside the whole step (the
// view's move handler: the tool controller, the band erased and drawn again
// on the screen image). Goals: geometry under 50 us; the whole step within
// 1.5x a Line move step whose band covers the same box (BM_LineMoveSameBox).
#include <QApplication>
#include <benchmark/benchmark.h>

#include <vector>

#include "drawing/CDraw.h"
#include "figures/circles/CCercle.h"
#include "figures/circles/CircleTracks.h"
#include "figures/curves/CBezier.h"
#include "platform/screen_types.h"
#include "view/CCadView.h"
#include "tool_view.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kCx = kWidth / 2, kCy = kHeight / 2, kR = 400;

using Track = bool (*)(CCercle&, bool, CDC*, CVector);

// Per tool: the clicks before the drag, the press and the mouse point of the
// moves (client pixels); every preview spans the box of the circle of radius
// kR about the middle, or most of its upper or lower half. An arc swept from
// its centre ends well away from a quarter turn: its preview's end snaps to
// one within a hundredth of a turn, and a band that stays put from one step
// to the next is only erased and drawn again, not worked out.
struct ToolGesture {
    ViewTool tool;
    std::vector<CPoint> clicks;
    CPoint press, move;
    Track track;
};
const ToolGesture& Gesture(ViewTool tool) {
    static const std::vector<ToolGesture> gestures = {
        {ViewTool::Circle, {}, {kCx, kCy}, {kCx + kR, kCy}, TrackCircle},
        {ViewTool::Circle2Points, {}, {kCx - kR, kCy}, {kCx + kR, kCy}, TrackCircle2Points},
        {ViewTool::Circle3Points, {{kCx + kR, kCy}, {kCx, kCy - kR}}, {kCx, kCy - kR}, {kCx - kR, kCy},
         TrackCircle3Points},
        {ViewTool::Ellipse, {{kCx, kCy}, {kCx + kR, kCy}}, {kCx + kR, kCy}, {kCx, kCy + kR}, TrackEllipse},
        {ViewTool::ArcFromCenter, {{kCx, kCy}, {kCx + kR, kCy}}, {kCx + kR, kCy}, {kCx - kR, kCy - 150},
         TrackArc},
        {ViewTool::Arc2Points, {}, {kCx - kR, kCy}, {kCx + kR, kCy}, TrackArc2Points},
        {ViewTool::Arc3Points, {{kCx + kR, kCy}, {kCx - kR, kCy}}, {kCx - kR, kCy}, {kCx, kCy + kR},
         TrackArc3Points},
        {ViewTool::ArcStartCenterEnd, {{kCx + kR, kCy}, {kCx, kCy}}, {kCx, kCy}, {kCx - kR, kCy - 150},
         TrackArcStartCentreEnd},
    };
    for (const ToolGesture& g : gestures)
        if (g.tool == tool) return g;
    return gestures.front();
}

// A few pixels of jitter, so that every step computes a new preview.
CPoint Jitter(CPoint p, int k) {
    return CPoint{p.x + (k & 7), p.y - (k & 3)};
}

void BM_CurveToolGeometry(benchmark::State& state) {
    const ToolGesture& g = Gesture(static_cast<ViewTool>(state.range(0)));
    ToolView v(g.tool);
    for (const CPoint& c : g.clicks) v.Click(c);
    v.view.OnLButtonDown(MK_LBUTTON, g.press);
    v.view.OnMouseMove(MK_LBUTTON, g.move);
    const bool arc = g.tool >= ViewTool::ArcFromCenter && g.tool <= ViewTool::ArcStartCenterEnd;
    CCercle preview = arc ? v.drawing.m_toolArc : v.drawing.m_toolCircle;
    int k = 0;
    for (auto _ : state) {
        ++k;
        const CVector point = v.view.ClientToWorld(Jitter(g.move, k));
        benchmark::DoNotOptimize(g.track(preview, false, nullptr, point));
    }
    v.view.OnKeyDown(VK_ESCAPE);
    state.SetItemsProcessed(state.iterations());
}

void BM_CurveToolMoveStep(benchmark::State& state) {
    const ToolGesture& g = Gesture(static_cast<ViewTool>(state.range(0)));
    ToolView v(g.tool);
    for (const CPoint& c : g.clicks) v.Click(c);
    v.view.OnLButtonDown(MK_LBUTTON, g.press);
    int k = 0;
    for (auto _ : state) {
        ++k;
        v.view.OnMouseMove(MK_LBUTTON, Jitter(g.move, k));
    }
    if (!v.drawing.m_toolPreview) state.SkipWithError("no preview");
    v.view.OnKeyDown(VK_ESCAPE);
    state.SetItemsProcessed(state.iterations());
}

// The comparison: a Line band from corner to corner of the same box.
void BM_LineMoveSameBox(benchmark::State& state) {
    ToolView v(ViewTool::Line);
    v.view.OnLButtonDown(MK_LBUTTON, CPoint{kCx - kR, kCy - kR});
    int k = 0;
    for (auto _ : state) {
        ++k;
        v.view.OnMouseMove(MK_LBUTTON, Jitter(CPoint{kCx + kR, kCy + kR}, k));
    }
    v.view.OnKeyDown(VK_ESCAPE);
    state.SetItemsProcessed(state.iterations());
}

// A pen curve of 100 segments zigzagging through the same box, then a press
// for the 101st anchor: its drag's steps.
void StartPenCurve(ToolView& v, int segments) {
    for (int i = 0; i <= segments; ++i) {
        const int x = kCx - kR + (2 * kR * i) / segments;
        v.Click(CPoint{x, (i & 1) ? kCy - kR : kCy + kR});
    }
    v.view.OnLButtonDown(MK_LBUTTON, CPoint{kCx + kR, kCy});
}

void BM_PenGeometry(benchmark::State& state) {
    ToolView v(ViewTool::Bezier);
    StartPenCurve(v, 100);
    CBezier& pen = *v.drawing.m_splineTemplate;
    int k = 0;
    for (auto _ : state) {
        ++k;
        pen.PenMoveBezier(true, v.view.ClientToWorld(Jitter(CPoint{kCx + kR, kCy - kR / 2}, k)));
        benchmark::DoNotOptimize(pen.controlPoints.data());
    }
    if (pen.controlPoints.size() != 3 * 101 + 1 + 3) state.SkipWithError("the curve did not grow");
    v.view.OnKeyDown(VK_ESCAPE);
    state.SetItemsProcessed(state.iterations());
}

void BM_PenMoveStep(benchmark::State& state) {
    ToolView v(ViewTool::Bezier);
    StartPenCurve(v, 100);
    int k = 0;
    for (auto _ : state) {
        ++k;
        v.view.OnMouseMove(MK_LBUTTON, Jitter(CPoint{kCx + kR, kCy - kR / 2}, k));
    }
    v.view.OnKeyDown(VK_ESCAPE);
    state.SetItemsProcessed(state.iterations());
}

} // namespace

// Circle, 2DotCircle, 3DotCircle, Ellipse, Arc, 2DotArc, 3DotArc, 3DotArc2.
void CurveTools(benchmark::internal::Benchmark* b) {
    b->Arg(int(ViewTool::Circle))->Arg(int(ViewTool::Circle2Points))->Arg(int(ViewTool::Circle3Points));
    b->Arg(int(ViewTool::Ellipse))
        ->DenseRange(int(ViewTool::ArcFromCenter), int(ViewTool::ArcStartCenterEnd));
}
BENCHMARK(BM_CurveToolGeometry)->Apply(CurveTools)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CurveToolMoveStep)->Apply(CurveTools)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LineMoveSameBox)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PenGeometry)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PenMoveStep)->Unit(benchmark::kMicrosecond);
