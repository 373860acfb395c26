// DXF import. The files are written here in the mix other programs' files
// show (half lines, a fifth circles, a tenth each arcs, closed four-vertex
// polylines and texts, on three layers), laid out as a 2010 file with
// handles, owners and an OBJECTS section.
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

constexpr int kSmall = BenchSize(10000);
constexpr int kLarge = BenchSize(100000);

class Writer {
public:
    std::string text;
    unsigned handle = 0x100;
    std::size_t recordStart = 0;
    std::size_t largestRecord = 0;

    void Group(int code, const std::string& value) {
        char line[16];
        std::snprintf(line, sizeof line, "%3d\r\n", code);
        if (code == 0) {
            largestRecord = std::max(largestRecord, text.size() - recordStart);
            recordStart = text.size();
        }
        text += line;
        text += value;
        text += "\r\n";
    }
    void Number(int code, double value) {
        char number[32];
        std::snprintf(number, sizeof number, "%.6f", value);
        Group(code, number);
    }
    void Handle() {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%X", handle++);
        Group(5, hex);
    }
    void Entity(const char* type, const char* layer, const char* subclass) {
        Group(0, type);
        Handle();
        Group(330, "1F");
        Group(100, "AcDbEntity");
        Group(8, layer);
        Group(100, subclass);
    }
};

// The file of count entities, texts among them or not.
std::string MixFile(int count, bool texts, std::size_t* largestRecord = nullptr) {
    const char* layers[] = {"Walls", "Doors", "Notes"};
    Writer w;
    w.text.reserve(static_cast<std::size_t>(count) * 260 + 4096);
    w.Group(0, "SECTION");
    w.Group(2, "HEADER");
    w.Group(9, "$ACADVER");
    w.Group(1, "AC1024");
    w.Group(9, "$HANDSEED");
    w.Group(5, "FFFFFF");
    w.Group(9, "$INSUNITS");
    w.Group(70, "4");
    w.Group(0, "ENDSEC");
    w.Group(0, "SECTION");
    w.Group(2, "TABLES");
    w.Group(0, "TABLE");
    w.Group(2, "LAYER");
    w.Handle();
    w.Group(330, "0");
    w.Group(100, "AcDbSymbolTable");
    w.Group(70, "3");
    for (int i = 0; i < 3; ++i) {
        w.Group(0, "LAYER");
        w.Handle();
        w.Group(330, "2");
        w.Group(100, "AcDbSymbolTableRecord");
        w.Group(100, "AcDbLayerTableRecord");
        w.Group(2, layers[i]);
        w.Group(70, "0");
        w.Group(62, std::to_string(i + 1));
        w.Group(6, "Continuous");
        w.Group(370, "-3");
    }
    w.Group(0, "ENDTAB");
    w.Group(0, "ENDSEC");
    w.Group(0, "SECTION");
    w.Group(2, "ENTITIES");
    for (int i = 0; i < count; ++i) {
        const double x = (i % 317) * 12.5;
        const double y = (i / 317) * 9.25;
        const char* layer = layers[i % 3];
        const int kind = i % 10;
        if (kind < 5 || (kind == 9 && !texts)) {
            w.Entity("LINE", layer, "AcDbLine");
            w.Number(10, x);
            w.Number(20, y);
            w.Number(30, 0);
            w.Number(11, x + 8.125);
            w.Number(21, y + 5.5);
            w.Number(31, 0);
        } else if (kind < 7) {
            w.Entity("CIRCLE", layer, "AcDbCircle");
            w.Number(10, x);
            w.Number(20, y);
            w.Number(30, 0);
            w.Number(40, 3.75);
        } else if (kind == 7) {
            w.Entity("ARC", layer, "AcDbCircle");
            w.Number(10, x);
            w.Number(20, y);
            w.Number(30, 0);
            w.Number(40, 4.5);
            w.Group(100, "AcDbArc");
            w.Number(50, 15);
            w.Number(51, 200);
        } else if (kind == 8) {
            w.Entity("LWPOLYLINE", layer, "AcDbPolyline");
            w.Group(90, "4");
            w.Group(70, "1");
            w.Number(43, 0);
            const double corners[4][2] = {{0, 0}, {6, 0}, {6, 4}, {0, 4}};
            for (const auto& c : corners) {
                w.Number(10, x + c[0]);
                w.Number(20, y + c[1]);
            }
        } else {
            w.Entity("TEXT", layer, "AcDbText");
            w.Number(10, x);
            w.Number(20, y);
            w.Number(30, 0);
            w.Number(40, 2.5);
            w.Group(1, "Label " + std::to_string(i));
            w.Group(100, "AcDbText");
        }
    }
    w.Group(0, "ENDSEC");
    w.Group(0, "SECTION");
    w.Group(2, "OBJECTS");
    w.Group(0, "DICTIONARY");
    w.Handle();
    w.Group(330, "0");
    w.Group(100, "AcDbDictionary");
    w.Group(281, "1");
    w.Group(3, "ACAD_GROUP");
    w.Group(350, "D");
    w.Group(0, "ENDSEC");
    w.Group(0, "EOF");
    if (largestRecord != nullptr) *largestRecord = w.largestRecord;
    return w.text;
}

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
    bool CreateCircle(const CVector&, float) override { return ++calls, true; }
    bool CreateArc(const CVector&, const CVector&, float) override { return ++calls, true; }
    bool CreateSplineWithKnots(const std::vector<CVector>&, const std::vector<double>&) override {
        return ++calls, true;
    }
    bool CreateSpline(const std::vector<CVector>&) override { return ++calls, true; }
    bool CreateText(const CVector&, const std::string&, float, const std::string&, float, int) override {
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
