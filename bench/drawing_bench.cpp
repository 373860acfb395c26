// The drawing's figure list: appending 10^5 lines (importers add that many;
// goal under 50 ms) against a plain vector append of the same pointers, and
// finding a figure by name among 10^5 figures against a loop that compares
// the same names exactly; assigning a block of 10^4 children against cloning
// them one by one.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench_size.h"
#include "drawing/CDraw.h"
#include "drawing/file/LibraryFiles.h"
#include "figures/blocks/CLibS.h"
#include "figures/lines/CLine.h"

namespace {
// Loop bound and item count for the four list benchmarks below, so each one's items per second is
// figures per second and the pairs compare directly.
constexpr int kFigures = BenchSize(100000);

// Builds vertical lines one unit apart: i = 3 gives (3, 0, 0) to (3, 10, 0). The reserve keeps the
// vector from regrowing while it fills.
std::vector<std::unique_ptr<CFigure>> MakeLines() {
    std::vector<std::unique_ptr<CFigure>> lines;
    lines.reserve(kFigures);
    for (int i = 0; i < kFigures; ++i)
        lines.push_back(std::make_unique<CLine>(CVector(i, 0, 0), CVector(i, 10, 0)));
    return lines;
}

// Building the drawing and its lines, and destroying the drawing, happen while the clock is
// paused, so the AddFigure calls are what is measured. A fresh drawing per pass makes every pass
// start from an empty list.
void AddFigureLines(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto draw = std::make_unique<CDraw>();
        auto lines = MakeLines();
        state.ResumeTiming();
        // release() gives up the pointer before the call, so the vector no longer deletes the
        // figure and the drawing is left holding it.
        for (auto& line : lines)
            draw->AddFigure(line.release());
        benchmark::DoNotOptimize(draw->GetFigureCount());
        state.PauseTiming();
        draw.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFigures);
}
BENCHMARK(AddFigureLines)->Unit(benchmark::kMillisecond);

// The list is not reserved, so its regrowing is part of the measured time. It borrows the
// pointers: lines still owns the figures and frees them in clear() with the clock paused, after
// which list must not be dereferenced.
void AppendPointersBaseline(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto lines = MakeLines();
        std::vector<CFigure*> list;
        state.ResumeTiming();
        for (auto& line : lines)
            list.push_back(line.get());
        benchmark::DoNotOptimize(list.data());
        state.PauseTiming();
        lines.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFigures);
}
BENCHMARK(AppendPointersBaseline)->Unit(benchmark::kMillisecond);

// Keeps the owners beside a raw pointer list in the same order, because FindFigureByName takes a
// list of raw pointers. When owned regrows, it moves the unique_ptrs but not the figures, so the
// pointers in list stay valid.
struct NamedFigures {
    std::vector<std::unique_ptr<CFigure>> owned;
    std::vector<CFigure*> list;
    NamedFigures() {
        for (int i = 0; i < kFigures; ++i) {
            owned.push_back(std::make_unique<CFigure>());
            owned.back()->SetName("Item " + std::to_string(i));
            list.push_back(owned.back().get());
        }
    }
};

void FindFigureByNameLast(benchmark::State& state) {
    NamedFigures figures;
    // The last name, in capitals: with 100000 figures it is "ITEM 99999" where the figure holds
    // "Item 99999". A front-to-back search therefore passes every figure, which is why kFigures
    // items are counted per pass.
    const std::string wanted = "ITEM " + std::to_string(kFigures - 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(FindFigureByName(&figures.list, wanted));
    state.SetItemsProcessed(state.iterations() * kFigures);
}
BENCHMARK(FindFigureByNameLast)->Unit(benchmark::kMillisecond);

// Names are copied out before the timed loop, so the loop touches strings and no figures. The
// wanted name keeps the stored case, since == is exact.
void FindExactNameBaseline(benchmark::State& state) {
    NamedFigures figures;
    std::vector<std::string> names;
    for (CFigure* figure : figures.list)
        names.push_back(figure->GetName());
    const std::string wanted = "Item " + std::to_string(kFigures - 1);
    for (auto _ : state) {
        int found = -1;
        // found < 0 ends the loop at the first match, here the last index.
        for (std::size_t i = 0; i < names.size() && found < 0; ++i)
            if (names[i] == wanted) found = static_cast<int>(i);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kFigures);
}
BENCHMARK(FindExactNameBaseline)->Unit(benchmark::kMillisecond);
} // namespace

namespace {
constexpr int kChildren = BenchSize(10000);

// Assigning a block of 10^4 children (the copy clones every child), against
// cloning the same children one by one into a vector.
void AssignBlock(benchmark::State& state) {
    CLibS source("Grid");
    for (int i = 0; i < kChildren; ++i) {
        // line dies at the end of each turn, so this relies on AddChild keeping a copy and not the
        // address.
        CLine line(CVector(i, 0, 0), CVector(i, 10, 0));
        source.AddChild(&line);
    }
    CLibS target("Copy");
    for (auto _ : state) {
        // From the second pass on, target already holds the copy made by the pass before, so the
        // assignment also has to replace those children.
        target = source;
        benchmark::DoNotOptimize(target.ChildCount());
    }
    state.SetItemsProcessed(state.iterations() * kChildren);
}
BENCHMARK(AssignBlock)->Unit(benchmark::kMillisecond);

void CloneChildrenBaseline(benchmark::State& state) {
    CLibS source("Grid");
    for (int i = 0; i < kChildren; ++i) {
        CLine line(CVector(i, 0, 0), CVector(i, 10, 0));
        source.AddChild(&line);
    }
    for (auto _ : state) {
        // Declared inside the loop, so freeing the clones is timed too, much as the assignment has
        // to dispose of the old children.
        std::vector<std::unique_ptr<CFigure>> clones;
        clones.reserve(kChildren);
        for (int i = 0; i < kChildren; ++i)
            clones.push_back(source.Child(i)->Clone());
        benchmark::DoNotOptimize(clones.data());
    }
    state.SetItemsProcessed(state.iterations() * kChildren);
}
BENCHMARK(CloneChildrenBaseline)->Unit(benchmark::kMillisecond);
} // namespace
