// Constraints in a drawing of 10^4 rectangles holding 5·10^4 constraints:
// writing and reading the constraints section (goal: each under 50 ms) beside
// a memcpy of the same bytes and the whole drawing file both ways; value
// changes through the drawing's value command.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "bench_size.h"
#include "drawing/CDraw.h"
#include "drawing/file/DrawingSections.h"
#include "drawing_read.h"
#include "figures/base/CFigure.h"
#include "figures/blocks/FigureFactory.h"
#include "figures/constraints/CConstraint.h"
#include "figures/lines/CRectangle.h"
#include "mesh/CVertex.h"
#include "platform/bytes.h"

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

} // namespace
