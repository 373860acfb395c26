// The Select tool against a 16 ms frame (the counter frame_ms of each case):
// - a click over 10^4 figures (the topmost hit wins, so the worst case: a
//   click that hits nothing walks them all);
// - the release of a selection frame over 10^5 figures;
// - one move of a fast drag of 10^4 selected figures on a 1920 x 1080 view
//   (the move and its paint);
// - one move of a slow drag of 199 selected figures (the move and its paint).
// Each reports its figures per second; the click and the frame also give a
// plain walk over the same figures' boxes as their baseline.
#include <chrono>
#include <cstdlib>
#include <memory>

#include <QApplication>
#include <benchmark/benchmark.h>

#include "bench_size.h"
#include "drawing/CDraw.h"
#include "figures/blocks/FigureFactory.h"
#include "figures/lines/CRectangle.h"
#include "view/CCadView.h"
#include "widget_app.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

// count small rectangles on a grid of 5 x 4 unit cells, 200 a row.
void AddGrid(CDraw& drawing, int count) {
    for (int i = 0; i < count; ++i) {
        const double x = (i % 200) * 5.0, y = (i / 200) * 4.0;
        auto rectangle = std::make_unique<CRectangle>();
        rectangle->SetCorners(CVector(x, y, 0), CVector(x + 3, y + 2, 0));
        drawing.AddOwnedFigure(std::move(rectangle));
    }
}

// The baseline of the model cases: every figure's box looked at once.
double WalkBoxes(CDraw& drawing) {
    double sum = 0;
    for (int i = 0; i < drawing.GetFigureCount(); ++i)
        sum += drawing.GetFigure(i)->GetBoundingBox().min.x;
    return sum;
}

void Report(benchmark::State& state, double seconds, double baseline, int figures) {
    const double n = double(state.iterations());
    state.counters["frame_ms"] = 1000 * seconds / n;
    state.counters["budget_ms"] = 16;
    if (baseline > 0) state.counters["over_walk"] = seconds / baseline;
    state.SetItemsProcessed(state.iterations() * figures);
}

void BM_SelectClick(benchmark::State& state) {
    CDraw drawing;
    const int n = BenchSize(10000);
    AddGrid(drawing, n);
    double click = 0, walk = 0;
    for (auto _ : state) {
        double t = WallSeconds();
        drawing.select(0, 0, CVector(-500, -500, 0), nullptr); // hits nothing: all are tried
        click += WallSeconds() - t;
        t = WallSeconds();
        benchmark::DoNotOptimize(WalkBoxes(drawing));
        walk += WallSeconds() - t;
    }
    Report(state, click, walk, n);
}
BENCHMARK(BM_SelectClick)->Unit(benchmark::kMillisecond);

void BM_FrameRelease(benchmark::State& state) {
    CDraw drawing;
    const int n = BenchSize(100000);
    AddGrid(drawing, n);
    double release = 0, walk = 0;
    for (auto _ : state) {
        drawing.m_selection.clear();
        drawing.select(0, 0, CVector(-10, -10, 0), nullptr);
        double t = WallSeconds();
        drawing.EndFrameSelection(CVector(500, 1e6, 0), nullptr); // half of the grid
        release += WallSeconds() - t;
        benchmark::DoNotOptimize(drawing.m_selection.size());
        t = WallSeconds();
        benchmark::DoNotOptimize(WalkBoxes(drawing));
        walk += WallSeconds() - t;
    }
    Report(state, release, walk, n);
}
BENCHMARK(BM_FrameRelease)->Unit(benchmark::kMillisecond);

// A shown view of the grid with every figure selected and a press on one.
struct DragView {
    struct WithApp {
        WithApp() { WidgetApp(); }
    } withApp; // before the view
    CDraw drawing;
    CCadView view;
    CPoint press;

    explicit DragView(int count) {
        view.HoldTimers(true);
        view.SetDrawing(&drawing);
        view.resize(kWidth, kHeight);
        view.show();
        QApplication::processEvents();
        view.OnInitialUpdate();
        // The grid spread over the middle of the view.
        const CVector a = view.ClientToWorld({200, 150}), b = view.ClientToWorld({1700, 950});
        const int perRow = 100;
        const int rows = (count + perRow - 1) / perRow;
        const double dx = (b.x - a.x) / perRow, dy = (b.y - a.y) / rows;
        for (int i = 0; i < count; ++i) {
            const double x = a.x + (i % perRow) * dx, y = a.y + (i / perRow) * dy;
            auto rectangle = std::make_unique<CRectangle>();
            rectangle->SetCorners(CVector(x, y, 0), CVector(x + dx * 0.6, y + dy * 0.6, 0));
            drawing.AddOwnedFigure(std::move(rectangle));
        }
        for (int i = 0; i < count; ++i)
            drawing.m_selection.push_back(drawing.GetFigure(i));
        // As after a frame selection: one shared frame, its handles far out.
        view.ShareSelectionFrame(true);
        // A quarter along the bottom side of a figure in the middle.
        const CAABB box = drawing.GetFigure(count / 2 + perRow / 2)->CalcBoundingBox();
        press = view.WorldToClient(CVector(box.min.x + 0.25 * (box.max.x - box.min.x), box.min.y, 0, 1));
        QApplication::processEvents();
    }
    void Paint() { QApplication::processEvents(); }
};

void DragMoves(benchmark::State& state, int count, bool fast) {
    DragView v(count);
    v.view.OnLButtonDown(MK_LBUTTON, v.press);
    v.view.OnMouseMove(MK_LBUTTON, CPoint{v.press.x + 1, v.press.y});
    v.Paint();
    if (v.view.IsFastDragging() != fast) {
        state.SkipWithError(fast ? "the fast drag refused" : "the drag went fast");
        return;
    }
    double moves = 0;
    int step = 0;
    for (auto _ : state) {
        ++step;
        const double t = WallSeconds();
        v.view.OnMouseMove(MK_LBUTTON, CPoint{v.press.x + 1 + step % 40, v.press.y + step % 30});
        v.Paint();
        moves += WallSeconds() - t;
    }
    v.view.OnLButtonUp(0, CPoint{v.press.x + 1 + step % 40, v.press.y + step % 30});
    Report(state, moves, 0, count);
}

void BM_FastDragMove(benchmark::State& state) {
    DragMoves(state, BenchSize(10000) >= 200 ? BenchSize(10000) : 200, true);
}
BENCHMARK(BM_FastDragMove)->Unit(benchmark::kMillisecond);

void BM_SlowDragMove(benchmark::State& state) {
    DragMoves(state, 199, false);
}
BENCHMARK(BM_SlowDragMove)->Unit(benchmark::kMillisecond);

} // namespace
