// Box tree over 10^5 boxes: building the bucket tree and querying it.
#include "geometry/CQuadTree.h"

#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {

constexpr int kBoxes = 100000;
constexpr double kSide = 10000.0;

CAABB Box(double x, double y, double w, double h) {
    CAABB box;
    box.Update(CVector(x, y, 0));
    box.Update(CVector(x + w, y + h, 0));
    return box;
}

// Small boxes scattered over the region, the way figures lie in a drawing.
const std::vector<CAABB>& Boxes() {
    static const std::vector<CAABB> boxes = [] {
        std::mt19937 random(12345);
        std::uniform_real_distribution<double> position(0.0, kSide - 50.0), size(0.5, 50.0);
        std::vector<CAABB> out;
        out.reserve(kBoxes);
        for (int i = 0; i < kBoxes; ++i)
            out.push_back(Box(position(random), position(random), size(random), size(random)));
        return out;
    }();
    return boxes;
}

void Fill(CQuadTree& tree) {
    tree.Reset(Box(0, 0, kSide, kSide));
    const std::vector<CAABB>& boxes = Boxes();
    for (int i = 0; i < kBoxes; ++i)
        tree.Insert(nullptr, boxes[i], i);
}

void BM_BoxTreeBuild(benchmark::State& state) {
    Boxes();
    for (auto _ : state) {
        CQuadTree tree;
        Fill(tree);
        benchmark::DoNotOptimize(tree.entryCount);
    }
    state.SetItemsProcessed(state.iterations() * kBoxes);
}
BENCHMARK(BM_BoxTreeBuild)->Unit(benchmark::kMillisecond);

// A query window of the given side, as a pick (small) or a view (large) asks.
void BM_BoxTreeQuery(benchmark::State& state) {
    CQuadTree tree;
    Fill(tree);
    const double side = static_cast<double>(state.range(0));
    std::mt19937 random(678);
    std::uniform_real_distribution<double> position(0.0, kSide - side);
    std::vector<QuadEntry*> found;
    std::size_t total = 0;
    for (auto _ : state) {
        found.clear();
        tree.Query(Box(position(random), position(random), side, side), found);
        total += found.size();
    }
    state.counters["found"] =
        benchmark::Counter(static_cast<double>(total), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BoxTreeQuery)->Arg(20)->Arg(200)->Arg(2000);

} // namespace
