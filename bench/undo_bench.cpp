// Undo and redo: rotating 10^5 selected lines as one move record against
// taking a snapshot of each (the record must cost a small fraction of the
// clones); undo and redo of a group of 10^4 figures and deleting 10^4
// selected figures (goal under 100 ms each), and grouping 10^4 figures; the
// select tool's press with 199 selected figures (goal under one 16 ms frame);
// a "Memento" entry on a line of a ring of 10^4 linked lines, its edit moving
// one other line, then undone (its cost follows the figures the edit moves,
// not the ring).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench_size.h"
#include "drawing/CDraw.h"
#include "figures/constraints/CConstraint.h"
#include "figures/lines/CLine.h"

namespace {

std::unique_ptr<CDraw> DrawingOfLines(int count) {
    auto draw = std::make_unique<CDraw>();
    for (int i = 0; i < count; ++i)
        draw->AddFigure(new CLine(CVector(i, 0, 0), CVector(i + 3, 10, 0)));
    draw->m_selection.assign(draw->m_figures.begin(), draw->m_figures.end());
    return draw;
}

void RotateAsMoveRecord(benchmark::State& state) {
    auto draw = DrawingOfLines(BenchSize(100000));
    for (auto _ : state) {
        draw->BeginMove();
        for (CFigure* figure : draw->m_selection)
            figure->Rotate(0.01f, 3);
        draw->EndMove();
        benchmark::DoNotOptimize(draw->m_moveRecords.size());
    }
}
BENCHMARK(RotateAsMoveRecord)->Unit(benchmark::kMillisecond);

// The rotation alone, so the record's own cost shows.
void RotateOnly(benchmark::State& state) {
    auto draw = DrawingOfLines(BenchSize(100000));
    for (auto _ : state)
        for (CFigure* figure : draw->m_selection)
            figure->Rotate(0.01f, 3);
}
BENCHMARK(RotateOnly)->Unit(benchmark::kMillisecond);

// The baseline: a snapshot of every figure, then the same rotation.
void RotateWithSnapshots(benchmark::State& state) {
    auto draw = DrawingOfLines(BenchSize(100000));
    for (auto _ : state) {
        for (CFigure* figure : draw->m_selection)
            draw->m_undoMementos.push_back(std::make_unique<CMemento>(figure, true));
        for (CFigure* figure : draw->m_selection)
            figure->Rotate(0.01f, 3);
        state.PauseTiming();
        draw->m_undoMementos.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(RotateWithSnapshots)->Unit(benchmark::kMillisecond);

// Grouping itself: the block's box is merged once, not once per child.
void GroupSelection(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto draw = DrawingOfLines(BenchSize(10000));
        state.ResumeTiming();
        draw->GroupSelection(nullptr);
        state.PauseTiming();
        draw.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(GroupSelection)->Unit(benchmark::kMillisecond);

void UndoGroup(benchmark::State& state) {
    auto draw = DrawingOfLines(BenchSize(10000));
    draw->GroupSelection(nullptr);
    for (auto _ : state) {
        draw->Undo();
        state.PauseTiming();
        draw->Redo();
        state.ResumeTiming();
    }
}
BENCHMARK(UndoGroup)->Unit(benchmark::kMillisecond);

void RedoGroup(benchmark::State& state) {
    auto draw = DrawingOfLines(BenchSize(10000));
    draw->GroupSelection(nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        draw->Undo();
        state.ResumeTiming();
        draw->Redo();
    }
}
BENCHMARK(RedoGroup)->Unit(benchmark::kMillisecond);

void DeleteSelection(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto draw = DrawingOfLines(BenchSize(10000));
        state.ResumeTiming();
        draw->DeleteSelection(nullptr);
        state.PauseTiming();
        draw.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(DeleteSelection)->Unit(benchmark::kMillisecond);

void PressWith199Selected(benchmark::State& state) {
    auto draw = DrawingOfLines(199);
    for (auto _ : state) {
        draw->SnapshotSelectionAtPress(nullptr);
        state.PauseTiming();
        draw->m_undoMementos.resize(draw->m_undoMementos.size() - 199);
        draw->m_undoNames.resize(draw->m_undoNames.size() - 199);
        state.ResumeTiming();
    }
}
BENCHMARK(PressWith199Selected)->Unit(benchmark::kMillisecond);

// Lines tied start to start in a ring; the ends of lines 1 and 2 tied too.
void MementoInLinkedRing(benchmark::State& state) {
    const int count = BenchSize(10000);
    auto draw = std::make_unique<CDraw>();
    for (int i = 0; i < count; ++i)
        draw->AddFigure(new CLine(CVector(i * 20.0, 0, 0), CVector(i * 20.0 + 5, 2, 0)));
    const auto tie = [](CFigure* a, int vertexA, CFigure* b, int vertexB, double distance) {
        auto* constraint = new CConstraint(a, b);
        b->AppendConstraint(constraint);
        constraint->MakeDistance(a, vertexA, b, vertexB, distance);
    };
    for (int i = 0; i < count; ++i)
        tie(draw->GetFigure((i + 1) % count), 0, draw->GetFigure(i), 0,
            i + 1 == count ? 20.0 * (count - 1) : 20.0);
    CFigure* edited = draw->GetFigure(count > 2 ? 2 : 0);
    tie(edited, 1, draw->GetFigure(count > 2 ? 1 : 0), 1, 20.0);
    draw->ClearUndoHistory();
    const CVector end = edited->GetMeshVertexPosition(1);
    for (auto _ : state) {
        draw->PushMemento(edited);
        edited->MoveParamPointTo(CVector(end.x + 1, end.y + 4, 0), 1.0f, 0);
        draw->Undo();
        state.PauseTiming();
        draw->ClearUndoHistory();
        state.ResumeTiming();
    }
}
BENCHMARK(MementoInLinkedRing)->Unit(benchmark::kMillisecond);

} // namespace
