// The drawing's snap grid and zoom to fit. The dot grid is set pixel by pixel
// on every repaint: at its cap on a full-HD device context it must stay under
// one 16 ms frame; baseline: setting the same number of pixels without the
// projection. Zoom to fit over 10^5 figures (goal: under 50 ms) measures each
// figure's box in place; baseline: a plain loop merging the same boxes.
#include <cmath>
#include <memory>
#include <vector>

#include <QImage>
#include <benchmark/benchmark.h>

#include "bench_size.h"
#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "geometry/CAABB.h"
#include "geometry/ViewState.h"
#include "mesh/PickTolerance.h"
#include "platform/gdi/CDC.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
// With a zero pick tolerance the spacing is the step: 7.25 drawing units at
// one unit per pixel leaves 1920 x 1080 just under the 40000-dot cap.
constexpr float kCapStep = 7.25f;

struct Screen {
    CDC dc;
    CBitmap bitmap;
    Screen() {
        bitmap.CreateCompatibleBitmap(&dc, kWidth, kHeight);
        dc.SelectObject(bitmap);
        dc.FillSolidRect(0, 0, kWidth, kHeight, 0xFFFFFF);
    }
};

int CountPixelsSet(const CBitmap& bitmap) {
    int dots = 0;
    const QImage* image = bitmap.Image();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            dots += (image->pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return dots;
}

void BM_DotGridAtCap(benchmark::State& state) {
    ResetViewState();
    PickTolerance() = 0.0;
    CDraw draw;
    Screen screen;
    for (auto _ : state)
        draw.DrawGrid(&screen.dc, kCapStep);
    const int dots = CountPixelsSet(screen.bitmap);
    state.counters["pixels"] = dots;
    state.SetItemsProcessed(state.iterations() * dots);
    ResetPickTolerance();
}
BENCHMARK(BM_DotGridAtCap)->Unit(benchmark::kMillisecond);

// Baseline: the same number of pixels set one by one at the grid positions.
void BM_DotGridPixelsBaseline(benchmark::State& state) {
    Screen screen;
    const double spacing = kCapStep;
    int dots = 0;
    for (auto _ : state) {
        dots = 0;
        for (double x = 0; x < kWidth; x += spacing)
            for (double y = 0; y < kHeight; y += spacing, ++dots)
                screen.dc.SetPixelV(static_cast<int>(x), static_cast<int>(y), 0xC2B6B0);
    }
    state.SetItemsProcessed(state.iterations() * dots);
}
BENCHMARK(BM_DotGridPixelsBaseline)->Unit(benchmark::kMillisecond);

std::unique_ptr<CFigure> Square(double x, double y) {
    auto figure = std::make_unique<CFigure>();
    figure->SetMeshFromPolylines(
        {{CVector(x, y, 0), CVector(x + 5, y, 0), CVector(x + 5, y + 5, 0), CVector(x, y + 5, 0), CVector(x, y, 0)}});
    return figure;
}

struct ManyFigures {
    CDraw draw;
    explicit ManyFigures(int count) {
        for (int i = 0; i < count; ++i)
            draw.AddOwnedFigure(Square((i % 400) * 10.0, (i / 400) * 10.0));
        draw.m_undoMementos.clear();
        draw.m_undoNames.clear();
    }
};

const int kFigures = BenchSize(100000);

void BM_ZoomToFit(benchmark::State& state) {
    ResetViewState();
    ManyFigures many(kFigures);
    double factor = 0;
    for (auto _ : state) {
        many.draw.ZoomToFit(&factor);
        // The camera snapshots would pile up across iterations.
        state.PauseTiming();
        many.draw.m_cameraUndoMementos.clear();
        many.draw.m_cameraUndoNames.clear();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(factor);
    state.SetItemsProcessed(state.iterations() * kFigures);
}
BENCHMARK(BM_ZoomToFit)->Unit(benchmark::kMillisecond);

// Baseline: the union of the same figures' boxes in a plain loop.
void BM_FigureBoxUnionBaseline(benchmark::State& state) {
    ManyFigures many(kFigures);
    for (auto _ : state) {
        CAABB box;
        for (int i = 0; i < many.draw.GetFigureCount(); ++i)
            box.Merge(many.draw.GetFigure(i)->CalcBoundingBox());
        benchmark::DoNotOptimize(box);
    }
    state.SetItemsProcessed(state.iterations() * kFigures);
}
BENCHMARK(BM_FigureBoxUnionBaseline)->Unit(benchmark::kMillisecond);

} // namespace
