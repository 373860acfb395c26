// DXF import, of the files bench/dxf_mix_file.h generates.
// - Reading 10^5 entities through a target that only counts (goal: within
//   0.15 s), in bytes per second beside a memcpy of the same text; the
//   reader's peak memory is reported beside the file's size and its largest
//   record (goal: at most their sum).
// - Importing 10^4 and 10^5 entities of the mix without texts into a drawing
//   (goals: within 0.08 s and 0.8 s).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "bench_size.h"
#include "dxf_mix_file.h"
#include "drawing/CDraw.h"
#include "drawing/exchange/DxfImport.h"
#include "figures/blocks/FigureFactory.h"
#include "formats/dxf/CParserDxf.h"
#include "formats/dxf/DxfTarget.h"

// ---- Allocation accounting: the bytes held now and the most held since a reset.

namespace {
// Counting runs only while a benchmark measures memory, so the others pay nothing for it.
std::atomic<bool> g_counting{false};
std::atomic<std::int64_t> g_heldBytes{0};
std::atomic<std::int64_t> g_peakBytes{0};

void* Counted(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) throw std::bad_alloc();
    if (!g_counting.load(std::memory_order_relaxed)) return block;
    const std::int64_t held = g_heldBytes += static_cast<std::int64_t>(malloc_usable_size(block));
    std::int64_t peak = g_peakBytes.load();
    while (held > peak && !g_peakBytes.compare_exchange_weak(peak, held)) {
    }
    return block;
}

void Uncounted(void* block) {
    if (block == nullptr) return;
    if (g_counting.load(std::memory_order_relaxed))
        g_heldBytes -= static_cast<std::int64_t>(malloc_usable_size(block));
    std::free(block);
}
} // namespace

void* operator new(std::size_t size) { return Counted(size); }
void* operator new[](std::size_t size) { return Counted(size); }
void operator delete(void* block) noexcept { Uncounted(block); }
void operator delete[](void* block) noexcept { Uncounted(block); }
void operator delete(void* block, std::size_t) noexcept { Uncounted(block); }
void operator delete[](void* block, std::size_t) noexcept { Uncounted(block); }

namespace {

using bench_dxf::MixFile;

constexpr int kSmall = BenchSize(10000);
constexpr int kLarge = BenchSize(100000);

// Counts what the reader asks for and builds nothing.
class CountingTarget : public DxfTarget {
public:
    std::int64_t calls = 0;
    void DefineLayer(const std::string&, int, int, const std::string&, int) override { ++calls; }
    void DefineTextStyle(const std::string&, const std::string&, float, float) override { ++calls; }
    void ApplyDxfViewport(const DxfViewport&) override { ++calls; }
    void DeclareDxfBlock(const std::string&) override { ++calls; }
    void BeginDxfBlock(const std::string&, const std::string&, const std::string&, const CVector&) override {
        ++calls;
    }
    void UseLayer(const std::string&) override { ++calls; }
    std::string GetCurrentLayer() const override { return "0"; }
    bool AddPolyline(const std::vector<CVector>&, bool) override { return ++calls, true; }
    bool CreateCircle(const CVector&, double) override { return ++calls, true; }
    bool CreateArc(const CVector&, const CVector&, double) override { return ++calls, true; }
    bool CreateSplineWithKnots(const std::vector<CVector>&, const std::vector<double>&) override {
        return ++calls, true;
    }
    bool CreateSpline(const std::vector<CVector>&) override { return ++calls, true; }
    bool CreateText(const CVector&, const std::string&, double, const std::string&, double, int) override {
        return ++calls, true;
    }
    int InsertDxfBlock(const std::string&, float, const CVector&, const CVector&, int, int, const CVector&) override {
        return ++calls, 1;
    }
    void MoveLastFigureToBlock() override { ++calls; }
};

void BM_ReadDxfCounting(benchmark::State& state) {
    std::size_t largest = 0;
    const std::string file = MixFile(kLarge, true, &largest);
    std::int64_t peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CParserDxf parser;
        CountingTarget target;
        std::string messages;
        const std::int64_t before = g_heldBytes.load();
        g_peakBytes = before;
        g_counting = true;
        state.ResumeTiming();
        // The reader's own copy of the file, as an import reads it into one.
        const DxfLoadResult result = parser.Load(target, std::string(file), messages, false);
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        g_counting = false;
        if (result.result != 0) state.SkipWithError(result.error.c_str());
        peak = g_peakBytes.load() - before;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLarge);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
    state.counters["peak_bytes"] = double(peak);
    state.counters["file_bytes"] = double(file.size());
    state.counters["largest_record"] = double(largest);
}
BENCHMARK(BM_ReadDxfCounting)->Unit(benchmark::kMillisecond);

// The floor: one copy of the same text.
void BM_CopyDxfText(benchmark::State& state) {
    const std::string file = MixFile(kLarge, true);
    std::vector<char> copy(file.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), file.data(), file.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_CopyDxfText)->Unit(benchmark::kMillisecond);

void BM_ImportDxf(benchmark::State& state) {
    static const bool registered = (RegisterFigureTypes(), true);
    (void)registered;
    const int count = static_cast<int>(state.range(0));
    const std::string file = MixFile(count, false);
    for (auto _ : state) {
        state.PauseTiming();
        auto drawing = std::make_unique<CDraw>();
        std::string messages;
        state.ResumeTiming();
        const DxfLoadResult result = ImportDxf(*drawing, nullptr, std::string(file), false, messages);
        state.PauseTiming();
        if (result.result != 0 || drawing->GetFigureCount() != count) state.SkipWithError("not every entity came");
        drawing.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_ImportDxf)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);

} // namespace
