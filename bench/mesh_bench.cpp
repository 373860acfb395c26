// Curves rebuild meshes of many sample points on every change, and every
// figure record carries its mesh: building, saving, opening and destroying a
// long chain. Rates are vertices or record bytes per second; the baseline
// copies as many bytes as the chain's record into a fresh buffer.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "mesh/CEdge.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "mesh/ElementPool.h"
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

std::size_t ChainRecordBytes() {
    CMesh mesh;
    BuildChain(mesh, kChainVertices);
    ByteWriter w;
    mesh.Save(w);
    return w.Size();
}

// A field of /proc/self/status in bytes (0 when absent).
double StatusBytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) * 1024;
    return 0;
}

// Peak resident memory while a chain of 10^6 vertices is built, against the
// bytes of its record. It runs first, before the other cases fill the element
// pools and the heap with memory they keep, and the peak is reset first.
void BM_MillionChainPeakMemory(benchmark::State& state) {
    constexpr int kVertices = 1000000;
    // Sanitizer builds (no element pools, shadow memory) measure something else.
    if (!ElementPool::UsePools()) {
        state.SkipWithError("peak memory is measured in builds without sanitizers");
        return;
    }
    for (auto _ : state) {
        std::ofstream("/proc/self/clear_refs") << "5";
        const double before = StatusBytes("VmRSS");
        double peak = 0;
        std::size_t recordBytes = 0;
        {
            CMesh mesh;
            BuildChain(mesh, kVertices);
            peak = StatusBytes("VmHWM");
            ByteWriter w;
            mesh.Save(w);
            recordBytes = w.Size();
        }
        state.counters["peak_MB"] = peak / 1e6;
        state.counters["before_MB"] = before / 1e6;
        state.counters["record_MB"] = static_cast<double>(recordBytes) / 1e6;
        state.counters["peak_per_record"] = peak / static_cast<double>(recordBytes);
    }
}
BENCHMARK(BM_MillionChainPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MemcpyRecordBaseline(benchmark::State& state) {
    const std::vector<std::uint8_t> source(ChainRecordBytes(), 1);
    for (auto _ : state) {
        std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[source.size()]);
        std::memcpy(copy.get(), source.data(), source.size());
        benchmark::DoNotOptimize(copy.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}
BENCHMARK(BM_MemcpyRecordBaseline)->Unit(benchmark::kMillisecond);

// Building includes destroying the mesh at the end of each iteration.
void BM_BuildChainByAppending(benchmark::State& state) {
    for (auto _ : state) {
        CMesh mesh;
        BuildChain(mesh, kChainVertices);
        benchmark::DoNotOptimize(mesh.GetEdgeCount());
    }
    state.SetItemsProcessed(state.iterations() * kChainVertices);
}
BENCHMARK(BM_BuildChainByAppending)->Unit(benchmark::kMillisecond);

void BM_BuildChainByAdding(benchmark::State& state) {
    for (auto _ : state) {
        CMesh mesh;
        BuildChainByAdding(mesh, kChainVertices);
        benchmark::DoNotOptimize(mesh.GetEdgeCount());
    }
    state.SetItemsProcessed(state.iterations() * kChainVertices);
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
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * ChainRecordBytes()));
}
BENCHMARK(BM_SaveChain)->Unit(benchmark::kMillisecond);

// Only the open is timed: each iteration opens into a fresh mesh of a batch
// that is held, and the batch is destroyed untimed when it is full (destroy
// is measured on its own below).
void BM_OpenChain(benchmark::State& state) {
    constexpr std::size_t kBatch = 4;
    CMesh source;
    BuildChain(source, kChainVertices);
    ByteWriter w;
    source.Save(w);
    std::vector<std::unique_ptr<CMesh>> batch;
    auto refill = [&]() {
        batch.clear();
        for (std::size_t i = 0; i < kBatch; ++i)
            batch.push_back(std::make_unique<CMesh>());
    };
    refill();
    std::size_t next = 0;
    for (auto _ : state) {
        if (next == kBatch) {
            state.PauseTiming();
            refill();
            next = 0;
            state.ResumeTiming();
        }
        CMesh& mesh = *batch[next++];
        ByteReader r(w.Data());
        mesh.Open(r);
        benchmark::DoNotOptimize(mesh.GetEdgeCount());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * w.Size()));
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
    state.SetItemsProcessed(state.iterations() * kChainVertices);
}
BENCHMARK(BM_DestroyChain)->Unit(benchmark::kMillisecond);

} // namespace
