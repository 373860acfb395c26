// The native drawing file through memory: writing and reading 10^5 lines and
// 10^4 blocks (goal: at least 500 MB/s), beside a memcpy of the same bytes;
// one spill tick over 10^4 snapshots, beside cloning them; IsSameAs on a
// figure of 10^5 vertices, beside a plain loop over the same positions.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench_size.h"
#include "drawing/CDraw.h"
#include "drawing/undo/UndoSpill.h"
#include "drawing_read.h"
#include "figures/blocks/CLibS.h"
#include "figures/blocks/FigureFactory.h"
#include "figures/lines/CLine.h"
#include "platform/bytes.h"

namespace {

// These sizes set both how much data is built and, where items are reported, the count per pass,
// so a smaller size still gives comparable rates.
const int kLines = BenchSize(100000);
const int kBlocks = BenchSize(10000);
const int kSnapshots = BenchSize(10000);
const int kVertices = BenchSize(100000);

// Registers the figure types before anything is built, so the read benchmarks have them in place
// when ReadDrawing runs. Each builder call registers again, so RegisterFigureTypes has to bear
// being repeated.
std::unique_ptr<CDraw> LineDrawing() {
    RegisterFigureTypes();
    auto drawing = std::make_unique<CDraw>();
    for (int i = 0; i < kLines; ++i)
        drawing->AddFigure(new CLine(CVector(i, 0, 0), CVector(i, 10, 0)));
    return drawing;
}

// Every block receives the same two local lines, which die on return, so this relies on AddChild
// keeping copies. With 10000 blocks the drawing holds 20000 child lines.
std::unique_ptr<CDraw> BlockDrawing() {
    RegisterFigureTypes();
    auto drawing = std::make_unique<CDraw>();
    CLine a(CVector(0, 0, 0), CVector(10, 0, 0));
    CLine b(CVector(0, 0, 0), CVector(0, 10, 0));
    for (int i = 0; i < kBlocks; ++i) {
        auto* block = new CLibS("door");
        block->AddChild(&a);
        block->AddChild(&b);
        drawing->AddFigure(block);
    }
    return drawing;
}

// Serialises the drawing once with the same WriteDrawing call the write and read benchmarks use,
// so its bytes per second refer to the same data. The destination is allocated before the loop,
// which leaves the copy alone in the timed part.
void MemcpyBaseline(benchmark::State& state, CDraw& drawing) {
    ByteWriter w;
    drawing.WriteDrawing(nullptr, w);
    const std::vector<std::uint8_t> bytes = w.Take();
    std::vector<std::uint8_t> copy(bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// The drawing is built once, outside the timed loop; the helper serialises it anew each pass.
void WriteLines(benchmark::State& state) {
    auto drawing = LineDrawing();
    WriteDrawingBench(state, *drawing);
}
// The helper serialises the drawing once before its loop, then parses those bytes each pass.
void ReadLines(benchmark::State& state) {
    auto drawing = LineDrawing();
    ReadDrawingBench(state, *drawing);
}
void MemcpyLines(benchmark::State& state) {
    auto drawing = LineDrawing();
    MemcpyBaseline(state, *drawing);
}
void WriteBlocks(benchmark::State& state) {
    auto drawing = BlockDrawing();
    WriteDrawingBench(state, *drawing);
}
void ReadBlocks(benchmark::State& state) {
    auto drawing = BlockDrawing();
    ReadDrawingBench(state, *drawing);
}
BENCHMARK(WriteLines)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadLines)->Unit(benchmark::kMillisecond);
BENCHMARK(MemcpyLines)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadBlocks)->Unit(benchmark::kMillisecond);

// One tick with no time limit that spills every clone but the kept ones.
void SpillTick(benchmark::State& state) {
    RegisterFigureTypes();
    // These settings are shared state that outlives the function, hence ResetUndoSpill at the end.
    // The clock is fixed at 0, so no time ever seems to pass during a tick and a time budget
    // cannot run out; the mouse button always reads as up.
    UndoSpill().keepInMemory = 0;
    UndoSpill().mouseButtonDown = [] { return false; };
    UndoSpill().clockMs = [] { return 0.0; };
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass needs new snapshots, because the tick before has already spilled its own.
        // Index i is the figure just added, so each figure gets one memento.
        auto drawing = std::make_unique<CDraw>();
        for (int i = 0; i < kSnapshots; ++i) {
            drawing->AddFigure(new CLine(CVector(i, 0, 0), CVector(i, 10, 0)));
            drawing->PushFigureMemento(i, "Memento");
        }
        state.ResumeTiming();
        drawing->SpillMementos();
        state.PauseTiming();
        // The drawing goes first, so none of its mementos remains when the spill file is cut back.
        // Truncating per pass keeps the file from growing with the number of iterations.
        drawing.reset();
        TruncateUndoSpillFile();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSnapshots);
    ResetUndoSpill();
}
BENCHMARK(SpillTick)->Unit(benchmark::kMillisecond);

// Each clone is a temporary that dies within its own statement, so the time covers allocating and
// freeing one copy per line.
void CloneSnapshotsBaseline(benchmark::State& state) {
    std::vector<std::unique_ptr<CFigure>> lines;
    for (int i = 0; i < kSnapshots; ++i)
        lines.push_back(std::make_unique<CLine>(CVector(i, 0, 0), CVector(i, 10, 0)));
    for (auto _ : state)
        for (const auto& line : lines)
            benchmark::DoNotOptimize(line->Clone());
    state.SetItemsProcessed(state.iterations() * kSnapshots);
}
BENCHMARK(CloneSnapshotsBaseline)->Unit(benchmark::kMillisecond);

// y alternates between 0 and 1: (0, 0, 0), (1, 1, 0), (2, 0, 0), (3, 1, 0). No three neighbouring
// points lie on one straight line.
std::vector<CVector> Zigzag() {
    std::vector<CVector> points;
    points.reserve(static_cast<std::size_t>(kVertices));
    for (int i = 0; i < kVertices; ++i)
        points.emplace_back(i, i % 2, 0);
    return points;
}

// Compares a line with its own clone: equal data offers no early difference to stop at, so this is
// the longest comparison.
void IsSameAsLargeMesh(benchmark::State& state) {
    CLine line(Zigzag());
    auto copy = line.Clone();
    for (auto _ : state)
        benchmark::DoNotOptimize(line.IsSameAs(copy.get()));
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(IsSameAsLargeMesh)->Unit(benchmark::kMillisecond);

// Both vectors are built separately but hold equal values, so same stays true and && evaluates all
// three coordinates of every point. A difference would skip the later comparisons, though the loop
// would still run to its end.
void ComparePositionsBaseline(benchmark::State& state) {
    const std::vector<CVector> a = Zigzag();
    const std::vector<CVector> b = Zigzag();
    for (auto _ : state) {
        bool same = true;
        for (std::size_t i = 0; i < a.size(); ++i)
            same = same && a[i].x == b[i].x && a[i].y == b[i].y && a[i].z == b[i].z;
        benchmark::DoNotOptimize(same);
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(ComparePositionsBaseline)->Unit(benchmark::kMillisecond);

} // namespace
