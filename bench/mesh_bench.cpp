// Curves rebuild meshes of many sample points on every change, and every
// figure record carries its mesh: building, saving, opening and destroying a
// long chain.
#include <benchmark/benchmark.h>

#include <memory>

#include "mesh/CEdge.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "platform/bytes.h"

namespace {
constexpr int kChainVertices = 100000;

void BuildChain(CMesh& mesh, int n) {
    CVertex* previous = nullptr;
    for (int i = 0; i < n; ++i) {
        CVertex* v = mesh.AppendVertex(new CVertex(CVector(i, i % 7, 0), static_cast<float>(i), 0, -1));
        if (previous) mesh.AppendEdge(previous, v);
        previous = v;
    }
}

// Through the general path: new ids and edges that link themselves.
void BuildChainByAdding(CMesh& mesh, int n) {
    CVertex* previous = nullptr;
    for (int i = 0; i < n; ++i) {
        CVertex* v = mesh.AddVertex(new CVertex(CVector(i, i % 7, 0), static_cast<float>(i), 0, -1));
        if (previous) new CEdge(previous, v);
        previous = v;
    }
}

void BM_BuildChainByAppending(benchmark::State& state) {
    for (auto _ : state) {
        CMesh mesh;
        BuildChain(mesh, kChainVertices);
        benchmark::DoNotOptimize(mesh.GetEdgeCount());
    }
}
BENCHMARK(BM_BuildChainByAppending)->Unit(benchmark::kMillisecond);

void BM_BuildChainByAdding(benchmark::State& state) {
    for (auto _ : state) {
        CMesh mesh;
        BuildChainByAdding(mesh, kChainVertices);
        benchmark::DoNotOptimize(mesh.GetEdgeCount());
    }
}
BENCHMARK(BM_BuildChainByAdding)->Unit(benchmark::kMillisecond);

void BM_SaveChain(benchmark::State& state) {
    CMesh mesh;
    BuildChain(mesh, kChainVertices);
    for (auto _ : state) {
        ByteWriter w;
        mesh.Save(w);
        benchmark::DoNotOptimize(w.Size());
    }
}
BENCHMARK(BM_SaveChain)->Unit(benchmark::kMillisecond);

void BM_OpenChain(benchmark::State& state) {
    CMesh source;
    BuildChain(source, kChainVertices);
    ByteWriter w;
    source.Save(w);
    for (auto _ : state) {
        CMesh mesh;
        ByteReader r(w.Data());
        mesh.Open(r);
        benchmark::DoNotOptimize(mesh.GetEdgeCount());
    }
}
BENCHMARK(BM_OpenChain)->Unit(benchmark::kMillisecond);

void BM_DestroyChain(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto mesh = std::make_unique<CMesh>();
        BuildChain(*mesh, kChainVertices);
        state.ResumeTiming();
        mesh.reset();
    }
}
BENCHMARK(BM_DestroyChain)->Unit(benchmark::kMillisecond);
} // namespace
