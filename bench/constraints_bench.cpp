// Constraints in a drawing of 10^4 rectangles holding 5·10^4 constraints:
// writing and reading the constraints section (goal: each under 50 ms) beside
// a memcpy of the same bytes and the whole drawing file both ways; value
// changes through the drawing's value command, one at a time and a series
// kept in the history.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "bench_size.h"
#include "drawing/CDraw.h"
#include "drawing/file/DrawingSections.h"
#include "drawing/undo/UndoSpill.h"
#include "drawing_read.h"
#include "figures/base/CFigure.h"
#include "figures/blocks/FigureFactory.h"
#include "figures/constraints/CConstraint.h"
#include "figures/lines/CRectangle.h"
#include "mesh/CVertex.h"
#include "platform/bytes.h"
#include "platform/file_io.h"
#include "process_memory.h"

namespace {

const int kRectangles = BenchSize(10000);
const int kValueChanges = BenchSize(1000);

// Five constraints a rectangle: horizontal and vertical sides, an equal and a
// parallel side with its neighbour, a distance to the neighbour's corner.
std::unique_ptr<CDraw> ConstrainedDrawing(bool constrained = true) {
    RegisterFigureTypes();
    auto drawing = std::make_unique<CDraw>();
    for (int i = 0; i < kRectangles; ++i)
        drawing->AddFigure(new CRectangle(CVector(i * 20.0, 0, 0), CVector(i * 20.0 + 10, 5, 0)));
    if (!constrained) return drawing;
    for (int i = 0; i < kRectangles; ++i) {
        CFigure* r = drawing->GetFigure(i);
        CFigure* next = drawing->GetFigure((i + 1) % kRectangles);
        const int vertex = r->GetMesh().GetVertices().front()->m_id;
        const int nextVertex = next->GetMesh().GetVertices().front()->m_id;
        r->AddHorizontalConstraint({r, 0});
        r->AddVerticalConstraint({r, 1});
        r->AddEqualConstraint({next, 0}, {r, 0});
        r->AddParallelConstraint({next, 1}, {r, 1});
        r->AddDistanceConstraint({next, nextVertex}, {r, vertex}, 20.0);
    }
    return drawing;
}

std::vector<CFigure*> FigureVector(const CDraw& drawing) {
    std::vector<CFigure*> figures;
    for (int i = 0; i < drawing.GetFigureCount(); ++i)
        figures.push_back(drawing.GetFigure(i));
    return figures;
}

std::vector<std::uint8_t> SectionBytes(const CDraw& drawing) {
    ByteWriter w;
    WriteConstraintSection(w, FigureVector(drawing));
    return w.Take();
}

void WriteConstraints(benchmark::State& state) {
    auto drawing = ConstrainedDrawing();
    const std::vector<CFigure*> figures = FigureVector(*drawing);
    std::size_t bytes = 0;
    for (auto _ : state) {
        ByteWriter w;
        WriteConstraintSection(w, figures);
        bytes = w.Size();
        benchmark::DoNotOptimize(w.Data().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.SetItemsProcessed(state.iterations() * kRectangles * 5);
}
BENCHMARK(WriteConstraints)->Unit(benchmark::kMillisecond);

void ReadConstraints(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = SectionBytes(*ConstrainedDrawing());
    // Timed by hand around the read alone: making and freeing the figures
    // between reads costs more than the read.
    for (auto _ : state) {
        auto target = ConstrainedDrawing(false);
        const std::vector<CFigure*> figures = FigureVector(*target);
        const auto start = std::chrono::steady_clock::now();
        ByteReader r(bytes);
        ReadConstraintSection(r, figures);
        const auto end = std::chrono::steady_clock::now();
        if (!r.Ok()) state.SkipWithError("read failed");
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.SetItemsProcessed(state.iterations() * kRectangles * 5);
}
BENCHMARK(ReadConstraints)->UseManualTime()->Unit(benchmark::kMillisecond);

void MemcpyConstraints(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = SectionBytes(*ConstrainedDrawing());
    std::vector<std::uint8_t> copy(bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(MemcpyConstraints)->Unit(benchmark::kMillisecond);

void WriteConstrainedDrawing(benchmark::State& state) {
    WriteDrawingBench(state, *ConstrainedDrawing());
}
BENCHMARK(WriteConstrainedDrawing)->Unit(benchmark::kMillisecond);

void ReadConstrainedDrawing(benchmark::State& state) {
    ReadDrawingBench(state, *ConstrainedDrawing());
}
BENCHMARK(ReadConstrainedDrawing)->Unit(benchmark::kMillisecond);

// Each call changes a distance spread over the drawing, so each records an
// entry, enforces and announces a move. The distances chain every rectangle
// to its neighbour round the ring, so one change moves all 10^4 rectangles and
// its entry keeps a snapshot of each (about 5 KB apiece): an iteration is one
// change, and the history is cleared after it, so the run holds one entry's
// snapshots (10^3 changes kept at once would hold some 50 GB). "moved" counts
// the snapshots an entry held.
void SetConstraintValues(benchmark::State& state) {
    auto drawing = ConstrainedDrawing();
    std::vector<CConstraint*> distances;
    for (int i = 0; i < kValueChanges; ++i) {
        const CFigure* r = drawing->GetFigure(i * (kRectangles / kValueChanges));
        distances.push_back(r->GetConstraints().back());
    }
    const std::size_t liveBefore = CFigure::LiveFigureCount();
    std::size_t moved = 0;
    double value = 20.0;
    std::size_t next = 0;
    for (auto _ : state) {
        if (next == 0) value += 1.0;
        if (!drawing->SetConstraintValue(distances[next], value)) state.SkipWithError("value refused");
        next = (next + 1) % distances.size();
        state.PauseTiming();
        moved += CFigure::LiveFigureCount() - liveBefore;
        drawing->ClearUndoHistory();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["moved"] = benchmark::Counter(static_cast<double>(moved), benchmark::Counter::kAvgIterations);
}
BENCHMARK(SetConstraintValues)->Unit(benchmark::kMillisecond);

// A series of kKeptChanges value changes kept in the history, with the
// argument as the count of entries kept in memory; after each change (and
// outside its time) the undo spill's tick runs with no time limit, as its
// timer's ticks do once the user pauses between commands. Each change moves
// the whole ring (about 50 MB of clones). At the end of each series, before
// the history is cleared: the clones in memory, the heap and the resident
// bytes grown since the drawing was made (the figure pools keep what they
// took, so these show the most the series held at once), and the spill
// file's size.
constexpr int kKeptChanges = 20;
void KeptConstraintValues(benchmark::State& state) {
    UndoSpillState& spill = UndoSpill();
    spill.keepInMemory = static_cast<int>(state.range(0));
    spill.makeTimer = nullptr; // no event loop here: the ticks are called
    spill.clockMs = [] { return 0.0; };
    auto drawing = ConstrainedDrawing();
    std::vector<CConstraint*> distances;
    for (int i = 0; i < kKeptChanges; ++i)
        distances.push_back(drawing->GetFigure(i * (kRectangles / kKeptChanges))->GetConstraints().back());
    malloc_trim(0);
    const std::size_t liveBefore = CFigure::LiveFigureCount();
    const double heapBefore = static_cast<double>(HeapInUse());
    const double residentBefore = static_cast<double>(ResidentBytes());
    double value = 20.0;
    double clones = 0, heap = 0, resident = 0, file = 0;
    for (auto _ : state) {
        value += 1.0;
        for (CConstraint* distance : distances) {
            if (!drawing->SetConstraintValue(distance, value)) state.SkipWithError("value refused");
            state.PauseTiming();
            drawing->SpillMementos();
            state.ResumeTiming();
        }
        state.PauseTiming();
        clones += static_cast<double>(CFigure::LiveFigureCount() - liveBefore);
        heap += (static_cast<double>(HeapInUse()) - heapBefore) / 1e6;
        resident += (static_cast<double>(ResidentBytes()) - residentBefore) / 1e6;
        file += GetUndoSpillFile() ? static_cast<double>(GetUndoSpillFile()->Size()) / 1e6 : 0.0;
        drawing->ClearUndoHistory();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kKeptChanges);
    const auto average = [](double sum) { return benchmark::Counter(sum, benchmark::Counter::kAvgIterations); };
    state.counters["clones"] = average(clones);
    state.counters["heap MB"] = average(heap);
    state.counters["resident MB"] = average(resident);
    state.counters["spill file MB"] = average(file);
    ResetUndoSpill();
}
BENCHMARK(KeptConstraintValues)->Arg(2000)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
