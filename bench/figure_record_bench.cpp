// Every drawing save and open, undo snapshot and block record passes its
// figures through the figure record: saving and opening 10^5 figures of 8
// vertices each through one memory file, beside a memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench_size.h"
#include "figures/base/CFigure.h"
#include "platform/bytes.h"

namespace {
// Records are stored back to back with no count in front, so this number is what tells the reading
// side how many to expect: BM_OpenFigures sizes its vector by it.
constexpr int kFigures = BenchSize(100000);

std::vector<std::unique_ptr<CFigure>> MakeFigures() {
    std::vector<std::unique_ptr<CFigure>> figures;
    figures.reserve(kFigures);
    for (int i = 0; i < kFigures; ++i) {
        auto f = std::make_unique<CFigure>();
        // The eight corners have distinct heights, since 3k mod 8 runs 0, 3, 6, 1, 4, 7, 2, 5. The
        // first point is then repeated as a ninth to close the ring.
        std::vector<CVector> ring;
        for (int k = 0; k < 8; ++k)
            ring.emplace_back(i + k, (k * 3) % 8, 0.0);
        ring.push_back(ring.front());
        f->SetMeshFromPolylines({ring});
        f->SetId("o" + std::to_string(i));
        figures.push_back(std::move(f));
    }
    return figures;
}

std::vector<std::uint8_t> SaveAll(std::vector<std::unique_ptr<CFigure>>& figures) {
    ByteWriter w;
    for (auto& f : figures)
        f->Save(w);
    return w.Take();
}

void BM_SaveFigures(benchmark::State& state) {
    auto figures = MakeFigures();
    std::size_t bytes = 0;
    for (auto _ : state) {
        // A new writer and buffer are made on each pass, so growing and freeing the buffer is part
        // of the measured time.
        const std::vector<std::uint8_t> data = SaveAll(figures);
        // Overwritten, not summed: the byte total below multiplies one pass's size by the
        // iterations.
        bytes = data.size();
        benchmark::DoNotOptimize(data.data());
    }
    state.SetItemsProcessed(state.iterations() * kFigures);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_SaveFigures)->Unit(benchmark::kMillisecond);

void BM_OpenFigures(benchmark::State& state) {
    auto source = MakeFigures();
    const std::vector<std::uint8_t> data = SaveAll(source);
    // Only the bytes are needed from here on, so the source figures are freed before the timing
    // starts.
    source.clear();
    // The same figures are opened again on each pass, so from the second pass on Open replaces
    // content read earlier.
    std::vector<CFigure> figures(kFigures);
    for (auto _ : state) {
        ByteReader r(data);
        for (CFigure& f : figures)
            f.Open(r);
        if (!r.AtEnd()) state.SkipWithError("the records did not read whole");
    }
    state.SetItemsProcessed(state.iterations() * kFigures);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_OpenFigures)->Unit(benchmark::kMillisecond);

// The physical floor: copying the same bytes once.
void BM_CopyRecordBytes(benchmark::State& state) {
    auto source = MakeFigures();
    const std::vector<std::uint8_t> data = SaveAll(source);
    std::vector<std::uint8_t> copy(data.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), data.data(), data.size());
        // Makes the compiler treat the copied bytes as observed, so that it cannot drop the
        // memcpy.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFigures);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_CopyRecordBytes)->Unit(benchmark::kMillisecond);
} // namespace
