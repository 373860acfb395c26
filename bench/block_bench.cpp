// Blocks hold the parts of grouped drawings and library items, and undo
// clones them: save, open and refresh of a block of 10^4 lines (beside a
// memcpy of the same bytes), a chain of 100 nested blocks, a missed hit test
// on the 10^4-line block and its clone.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "figures/blocks/CLibS.h"
#include "figures/blocks/FigureFactory.h"
#include "figures/lines/CLine.h"
#include "geometry/CTVector.h"
#include "platform/bytes.h"

namespace {
constexpr int kChildren = 10000;
constexpr int kDepth = 100;

// 10^4 four-point polylines on a 100 x 100 grid, 10 units apart.
std::unique_ptr<CLibS> MakeBlock() {
    RegisterFigureTypes();
    CTVector view;
    view.IdentityTransform();
    view.IdentityCamera();
    // Built through the record, so that the bench does not time 10^4 refreshes of a growing block.
    ByteWriter w;
    w.WriteI32(kChildren);
    for (int i = 0; i < kChildren; ++i) {
        const double x = (i % 100) * 10.0, y = (i / 100) * 10.0;
        CLine line({CVector(x, y, 0), CVector(x + 4, y, 0), CVector(x + 4, y + 4, 0), CVector(x, y + 4, 0)});
        w.WriteI32(kFigureLine);
        line.Save(w);
    }
    CLibS names("grid");
    w.WriteString("grid");
    w.WriteString("");
    names.CFigure::Save(w);
    ByteReader r(w.Data());
    auto block = std::make_unique<CLibS>(r, nullptr);
    return block;
}

std::vector<std::uint8_t> Saved(CFigure& figure) {
    ByteWriter w;
    figure.Save(w);
    return w.Take();
}

void BM_SaveBlock(benchmark::State& state) {
    auto block = MakeBlock();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<std::uint8_t> data = Saved(*block);
        bytes = data.size();
        benchmark::DoNotOptimize(data.data());
    }
    state.SetItemsProcessed(state.iterations() * kChildren);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_SaveBlock)->Unit(benchmark::kMillisecond);

void BM_OpenBlock(benchmark::State& state) {
    auto block = MakeBlock();
    const std::vector<std::uint8_t> data = Saved(*block);
    block.reset();
    for (auto _ : state) {
        ByteReader r(data);
        std::unique_ptr<CFigure> read = ReadFigureOfType(kFigureBlock, r, nullptr);
        if (!read || !r.AtEnd()) state.SkipWithError("the block did not read whole");
        benchmark::DoNotOptimize(read.get());
    }
    state.SetItemsProcessed(state.iterations() * kChildren);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_OpenBlock)->Unit(benchmark::kMillisecond);

// The physical floor: copying the record's bytes once.
void BM_CopyBlockBytes(benchmark::State& state) {
    auto block = MakeBlock();
    const std::vector<std::uint8_t> data = Saved(*block);
    std::vector<std::uint8_t> copy(data.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), data.data(), data.size());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kChildren);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_CopyBlockBytes)->Unit(benchmark::kMillisecond);

void BM_RefreshBlock(benchmark::State& state) {
    auto block = MakeBlock();
    const std::size_t bytes = Saved(*block).size();
    for (auto _ : state) {
        block->Refresh();
        benchmark::DoNotOptimize(block->GetBoundingBox());
    }
    state.SetItemsProcessed(state.iterations() * kChildren);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_RefreshBlock)->Unit(benchmark::kMillisecond);

// A click between the lines: every child is asked and none is hit.
void BM_HitTestMissBlock(benchmark::State& state) {
    auto block = MakeBlock();
    const CVector between(497, 497, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(block->HitTest(between));
    state.SetItemsProcessed(state.iterations() * kChildren);
}
BENCHMARK(BM_HitTestMissBlock)->Unit(benchmark::kMillisecond);

void BM_CloneBlock(benchmark::State& state) {
    auto block = MakeBlock();
    for (auto _ : state) {
        std::unique_ptr<CFigure> copy = block->Clone();
        benchmark::DoNotOptimize(copy.get());
    }
    state.SetItemsProcessed(state.iterations() * kChildren);
}
BENCHMARK(BM_CloneBlock)->Unit(benchmark::kMillisecond);

// 100 blocks, each holding the next, the innermost a line.
std::unique_ptr<CFigure> MakeNesting() {
    RegisterFigureTypes();
    CLine line(CVector(0, 0, 0), CVector(10, 10, 0));
    std::unique_ptr<CFigure> inner = std::make_unique<CLibS>("0");
    static_cast<CLibS&>(*inner).AddChild(&line);
    for (int level = 1; level < kDepth; ++level) {
        auto outer = std::make_unique<CLibS>(std::to_string(level));
        outer->AddChild(inner.get());
        inner = std::move(outer);
    }
    return inner;
}

void BM_SaveOpenNesting(benchmark::State& state) {
    std::unique_ptr<CFigure> nesting = MakeNesting();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<std::uint8_t> data = Saved(*nesting);
        ByteReader r(data);
        std::unique_ptr<CFigure> read = ReadFigureOfType(kFigureBlock, r, nullptr);
        if (!read) state.SkipWithError("the nesting did not read");
        bytes = data.size();
    }
    state.SetItemsProcessed(state.iterations() * kDepth);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_SaveOpenNesting)->Unit(benchmark::kMillisecond);

} // namespace
