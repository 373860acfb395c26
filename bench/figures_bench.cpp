// The figure object: interning a large fill texture into the shared pool, and
// tearing down many linked figures.
#include "drawing/snap/constraints/ConstraintWave.h"
#include "figures/base/CFigure.h"
#include "figures/constraints/CConstraint.h"
#include "figures/outlines/FillPixelPool.h"
#include "mesh/CEdge.h"
#include "mesh/CVertex.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>

namespace {

// Constrained figures here have no drawing to install the wave for them.
const bool g_waveInstalled = (ConstraintWave::InstallConstraintWave(), true);

constexpr int kSide = 2048;

std::unique_ptr<FillPixelArray> Texture(float seed) {
    auto pixels = std::make_unique<FillPixelArray>(static_cast<std::size_t>(kSide) * kSide);
    float v = seed;
    for (FillTexel& t : *pixels) {
        t = {v, v + 1, v + 2, 255};
        v = v > 250 ? 0 : v + 1;
    }
    return pixels;
}

// A new 2048 x 2048 texture enters the pool: one hash over its 64 MB, then
// (second figure) one comparison with the equal pooled array.
void BM_InternTexture2048(benchmark::State& state) {
    const auto source = Texture(3);
    CFigure first;
    first.ReplaceFillPixels(std::make_unique<FillPixelArray>(*source), kSide, kSide);
    for (auto _ : state) {
        state.PauseTiming();
        auto copy = std::make_unique<FillPixelArray>(*source);
        auto second = std::make_unique<CFigure>();
        state.ResumeTiming();
        second->ReplaceFillPixels(std::move(copy), kSide, kSide);
        benchmark::DoNotOptimize(second->GetFillPixels());
        state.PauseTiming();
        second.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(source->size() * sizeof(FillTexel)));
}
BENCHMARK(BM_InternTexture2048)->Unit(benchmark::kMillisecond);

// Baseline: one memcpy of the same bytes.
void BM_MemcpyTexture2048(benchmark::State& state) {
    const auto source = Texture(3);
    FillPixelArray target(source->size());
    for (auto _ : state) {
        std::memcpy(target.data(), source->data(), source->size() * sizeof(FillTexel));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(source->size() * sizeof(FillTexel)));
}
BENCHMARK(BM_MemcpyTexture2048)->Unit(benchmark::kMillisecond);

constexpr int kFigures = 10000;

std::vector<std::unique_ptr<CFigure>> LinkedFigures() {
    std::vector<std::unique_ptr<CFigure>> figures;
    for (int i = 0; i < kFigures; ++i) {
        auto f = std::make_unique<CFigure>();
        CMesh& mesh = f->GetMesh();
        CVertex* a = mesh.AddVertex(new CVertex(CVector(0, 0, 0), 0, 0, -1));
        CVertex* b = mesh.AddVertex(new CVertex(CVector(1.0 + i, 1, 0), 1, 0, -1));
        new CEdge(a, b);
        figures.push_back(std::move(f));
    }
    std::mt19937 random(11);
    std::uniform_int_distribution<int> pick(0, kFigures - 1);
    for (int i = 0; i < kFigures; ++i) {
        CFigure& owner = *figures[(i + 1) % kFigures];
        owner.AddEqualConstraint({figures[i].get(), 0}, {&owner, 0});
        owner.AddParallelConstraint({figures[pick(random)].get(), 0}, {&owner, 0});
    }
    std::shuffle(figures.begin(), figures.end(), random);
    return figures;
}

// 10^4 figures, each linked to its neighbour and to a random one, destroyed in
// random order.
void BM_DestroyLinkedFigures(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto figures = LinkedFigures();
        state.ResumeTiming();
        while (!figures.empty()) figures.pop_back();
    }
    state.SetItemsProcessed(state.iterations() * kFigures);
}
BENCHMARK(BM_DestroyLinkedFigures)->Unit(benchmark::kMillisecond);

// Baseline: the same number of unlinked figures.
void BM_DestroyUnlinkedFigures(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<CFigure>> figures;
        for (int i = 0; i < kFigures; ++i) figures.push_back(std::make_unique<CFigure>());
        state.ResumeTiming();
        while (!figures.empty()) figures.pop_back();
    }
    state.SetItemsProcessed(state.iterations() * kFigures);
}
BENCHMARK(BM_DestroyUnlinkedFigures)->Unit(benchmark::kMillisecond);

} // namespace
