// Properties of the selection and the whole list: a fill colour given to
// 10^4 selected rectangles with its undo step (goal under 50 ms; baseline the
// colour setter's loop alone, without snapshots); a new colour of a layer
// that 10^5 figures are on, half of them following it (goal under 50 ms);
// grouping all of 10^4 figures and undoing it (goal under 200 ms each).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_size.h"
#include "drawing/CDraw.h"
#include "figures/lines/CRectangle.h"

namespace {

std::unique_ptr<CDraw> DrawingOfRectangles(int count, bool select) {
    auto draw = std::make_unique<CDraw>();
    for (int i = 0; i < count; ++i) {
        auto* rect = new CRectangle();
        rect->SetCorners(CVector(i % 100 * 12.0, i / 100 * 12.0, 0), CVector(i % 100 * 12.0 + 10, i / 100 * 12.0 + 8, 0));
        draw->AddFigure(rect);
    }
    draw->ClearUndoHistory();
    if (select) draw->m_selection.assign(draw->m_figures.begin(), draw->m_figures.end());
    return draw;
}

void SetSelectionColour(benchmark::State& state) {
    auto draw = DrawingOfRectangles(BenchSize(10000), true);
    COLORREF colour = 0x102030;
    for (auto _ : state) {
        draw->SetSelectionColour(nullptr, true, colour ^= 0xFF);
        state.PauseTiming();
        draw->ClearUndoHistory();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * draw->GetSelectedCount());
}
BENCHMARK(SetSelectionColour)->Unit(benchmark::kMillisecond);

// The baseline: the figures' own setter, no snapshots.
void SetFillColorLoop(benchmark::State& state) {
    auto draw = DrawingOfRectangles(BenchSize(10000), true);
    COLORREF colour = 0x102030;
    for (auto _ : state) {
        colour ^= 0xFF;
        for (CFigure* figure : draw->m_selection)
            figure->SetFillColor(nullptr, colour);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * draw->GetSelectedCount());
}
BENCHMARK(SetFillColorLoop)->Unit(benchmark::kMillisecond);

void SetLayerColour(benchmark::State& state) {
    auto draw = DrawingOfRectangles(BenchSize(100000), false);
    for (int i = 0; i < draw->GetFigureCount(); i += 2)
        draw->GetFigure(i)->SetColorByLayer(3);
    COLORREF colour = 0x204060;
    for (auto _ : state) {
        draw->SetLayerColour("Normal", colour ^= 0xFF00);
        benchmark::DoNotOptimize(draw->GetFigure(0)->GetColourSet().stroke);
    }
    state.SetItemsProcessed(state.iterations() * draw->GetFigureCount());
}
BENCHMARK(SetLayerColour)->Unit(benchmark::kMillisecond);

void GroupAllFigures(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto draw = DrawingOfRectangles(BenchSize(10000), false);
        state.ResumeTiming();
        benchmark::DoNotOptimize(draw->GroupAllFigures());
        state.PauseTiming();
        draw.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * BenchSize(10000));
}
BENCHMARK(GroupAllFigures)->Unit(benchmark::kMillisecond);

void UndoGroupAllFigures(benchmark::State& state) {
    auto draw = DrawingOfRectangles(BenchSize(10000), false);
    for (auto _ : state) {
        state.PauseTiming();
        draw->GroupAllFigures();
        state.ResumeTiming();
        draw->Undo();
        benchmark::DoNotOptimize(draw->GetFigureCount());
    }
    state.SetItemsProcessed(state.iterations() * BenchSize(10000));
}
BENCHMARK(UndoGroupAllFigures)->Unit(benchmark::kMillisecond);

} // namespace
