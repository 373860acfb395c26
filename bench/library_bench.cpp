// Block libraries: reading a library of 5000 items (goal: within 1.2x of
// ReadDrawing of the same bytes, beside it), inserting its last item (goal:
// under 10 ms), the start-up tree fill over 100 libraries of 50 items (goal:
// under 100 ms), saving 100 items into the library (goal: under 1 s), and
// merging 10^5 lines into a drawing (goal: within 1.2x of ReadDrawing of the
// same file, beside it).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_size.h"
#include "drawing/CDraw.h"
#include "drawing/file/LibraryFiles.h"
#include "drawing_read.h"
#include "figures/blocks/FigureFactory.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CRectangle.h"
#include "platform/bytes.h"
#include "platform/file_io.h"
#include "support/fake_library_tree.h"
#include "support/temp_folder.h"

namespace {

// glibc hands freed pages back to the system once the top of its heap is
// free, which a loop that frees all it read between iterations meets every
// time; the next iteration then pays for fresh zeroed pages from the kernel
// (a fault per 4 KB) where the read beside it, whose heap top stays in use,
// does not. Keeping the pages lets the ratio compare the readers.
const int kKeepFreedPages = mallopt(M_TRIM_THRESHOLD, 1 << 30);

const int kItems = BenchSize(5000);
const int kLibraries = BenchSize(100);
const int kLibraryItems = 50;
const int kSaved = BenchSize(100);
const int kLines = BenchSize(100000);

// A drawing of n named rectangles (the items of a library).
std::unique_ptr<CDraw> ItemDrawing(int n) {
    RegisterFigureTypes();
    auto drawing = std::make_unique<CDraw>();
    for (int i = 0; i < n; ++i) {
        auto* item = new CRectangle(CVector(i, 0, 0), CVector(i + 10, 5, 0));
        item->SetName("Item " + std::to_string(i));
        drawing->AddFigure(item);
    }
    return drawing;
}

std::vector<std::uint8_t> Written(CDraw& drawing) {
    ByteWriter w;
    drawing.WriteDrawing(nullptr, w);
    return w.Take();
}

// The user library folder of the benchmarks, for their whole run.
class BenchFolder {
public:
    BenchFolder() { ::setenv("ORVOCAD_USER_LIBRARY_DIR", folder.Path().c_str(), 1); }
    ~BenchFolder() { ::unsetenv("ORVOCAD_USER_LIBRARY_DIR"); }
    std::string File(const std::string& name) const { return folder.File(name); }
    TempFolder folder;
};

void Put(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::string error;
    WriteFileAtomically(path, bytes, error);
}

void BM_LoadLibrary5000(benchmark::State& state) {
    auto source = ItemDrawing(kItems);
    const std::vector<std::uint8_t> bytes = Written(*source);
    CDraw drawing;
    for (auto _ : state) {
        std::vector<std::unique_ptr<CFigure>> items;
        std::string message;
        if (!drawing.LoadLibraryBytes(nullptr, bytes, items, message)) state.SkipWithError("load failed");
        state.PauseTiming();
        items.clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_LoadLibrary5000)->Unit(benchmark::kMillisecond);

void BM_ReadDrawingOfTheLibrary(benchmark::State& state) {
    auto source = ItemDrawing(kItems);
    ReadDrawingBench(state, *source);
}
BENCHMARK(BM_ReadDrawingOfTheLibrary)->Unit(benchmark::kMillisecond);

void BM_InsertLastItem(benchmark::State& state) {
    BenchFolder folder;
    auto source = ItemDrawing(kItems);
    Put(folder.File("Big.ovd"), Written(*source));
    const std::string last = "Item " + std::to_string(kItems - 1);
    CDraw drawing;
    for (auto _ : state) {
        if (drawing.InsertBlock(nullptr, "Big", last, CVector(0, 0, 0)) != 1) state.SkipWithError("not inserted");
    }
}
BENCHMARK(BM_InsertLastItem)->Unit(benchmark::kMillisecond);

void BM_StartupTreeFill(benchmark::State& state) {
    BenchFolder folder;
    auto source = ItemDrawing(kLibraryItems);
    const std::vector<std::uint8_t> bytes = Written(*source);
    for (int i = 0; i < kLibraries; ++i)
        Put(folder.File("Library" + std::to_string(i) + ".ovd"), bytes);
    CDraw drawing;
    FakeLibraryTree tree;
    for (auto _ : state) {
        FillLibraryTreeFromFolders(drawing, &tree, nullptr);
        benchmark::DoNotOptimize(tree.top.children.size());
    }
}
BENCHMARK(BM_StartupTreeFill)->Unit(benchmark::kMillisecond);

void BM_SaveLibrary100Into5000(benchmark::State& state) {
    BenchFolder folder;
    auto source = ItemDrawing(kItems);
    const std::vector<std::uint8_t> bytes = Written(*source);
    CDraw drawing;
    for (auto _ : state) {
        state.PauseTiming();
        Put(folder.File("Big.ovd"), bytes);
        std::vector<std::unique_ptr<CFigure>> items;
        for (int i = 0; i < kSaved; ++i)
            items.push_back(std::make_unique<CRectangle>(CVector(i, 0, 0), CVector(i + 1, 1, 0)));
        state.ResumeTiming();
        std::string path, message;
        if (!drawing.SaveLibrary(nullptr, "Big", std::move(items), path, message)) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveLibrary100Into5000)->Unit(benchmark::kMillisecond);

std::unique_ptr<CDraw> LineDrawing() {
    RegisterFigureTypes();
    auto drawing = std::make_unique<CDraw>();
    for (int i = 0; i < kLines; ++i)
        drawing->AddFigure(new CLine(CVector(i, 0, 0), CVector(i, 10, 0)));
    return drawing;
}

void BM_PlaceImportedLines(benchmark::State& state) {
    auto source = LineDrawing();
    const std::vector<std::uint8_t> bytes = Written(*source);
    for (auto _ : state) {
        auto target = std::make_unique<CDraw>();
        ByteReader r(bytes);
        if (!target->PlaceImportedFigures(nullptr, r)) state.SkipWithError("merge failed");
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_PlaceImportedLines)->Unit(benchmark::kMillisecond);

void BM_ReadDrawingOfTheLines(benchmark::State& state) {
    auto source = LineDrawing();
    ReadDrawingBench(state, *source);
}
BENCHMARK(BM_ReadDrawingOfTheLines)->Unit(benchmark::kMillisecond);

} // namespace
