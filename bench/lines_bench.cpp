// The line family's hot paths: painting many polylines on a device context
// (each Draw copies the figure), DXF text of many lines, saving and opening
// many lines through a memory file beside a memcpy of the same bytes, and a
// long quick-line chain whose every segment rebuilds the mesh.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "figures/lines/CLine.h"
#include "figures/lines/CQLine.h"
#include "formats/dxf/DxfWriter.h"
#include "platform/bytes.h"
#include "platform/gdi/CDC.h"

namespace {

std::vector<std::unique_ptr<CLine>> MakePolylines(int count, int points) {
    std::vector<std::unique_ptr<CLine>> lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        std::vector<CVector> p;
        p.reserve(points);
        for (int k = 0; k < points; ++k)
            p.emplace_back(-500.0 + (i % 100) * 10 + k * 0.1, -400.0 + (i / 100) * 8 + std::sin(k) * 3, 0.0);
        lines.push_back(std::make_unique<CLine>(p));
    }
    return lines;
}

std::vector<std::unique_ptr<CLine>> MakeSegments(int count) {
    std::vector<std::unique_ptr<CLine>> lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines.push_back(std::make_unique<CLine>(CVector(i, 0.5 * i, 0), CVector(i + 10.25, -3.0 * i, 1)));
    return lines;
}

// 10^4 polylines of 100 points on a 1100 x 850 image.
void BM_DrawPolylines(benchmark::State& state) {
    auto lines = MakePolylines(10000, 100);
    CDC dc;
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, 1100, 850);
    dc.SelectObject(bitmap);
    for (auto _ : state)
        for (auto& line : lines)
            line->Draw(&dc);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
}
BENCHMARK(BM_DrawPolylines)->Unit(benchmark::kMillisecond);

// DXF text of 10^5 lines (goal: within 0.1 s).
void BM_DxfLines(benchmark::State& state) {
    auto lines = MakeSegments(100000);
    std::size_t bytes = 0;
    for (auto _ : state) {
        DxfHandleRegistry::Instance().Reset();
        DxfWriter dxf;
        for (auto& line : lines)
            line->ExportDxf(dxf);
        bytes = dxf.Text().size();
        benchmark::DoNotOptimize(dxf.Text().data());
    }
    DxfHandleRegistry::Instance().Reset();
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_DxfLines)->Unit(benchmark::kMillisecond);

std::vector<std::uint8_t> SaveAll(std::vector<std::unique_ptr<CLine>>& lines) {
    ByteWriter w;
    for (auto& line : lines)
        line->Save(w);
    return w.Take();
}

// Save and open of 10^5 lines (goal: the native file's 500 MB/s).
void BM_SaveLines(benchmark::State& state) {
    auto lines = MakeSegments(100000);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<std::uint8_t> data = SaveAll(lines);
        bytes = data.size();
        benchmark::DoNotOptimize(data.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_SaveLines)->Unit(benchmark::kMillisecond);

void BM_OpenLines(benchmark::State& state) {
    auto source = MakeSegments(100000);
    const std::vector<std::uint8_t> data = SaveAll(source);
    source.clear();
    std::vector<CLine> lines(100000);
    for (auto _ : state) {
        ByteReader r(data);
        for (CLine& line : lines)
            line.Open(r);
        if (!r.AtEnd()) state.SkipWithError("the records did not read whole");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_OpenLines)->Unit(benchmark::kMillisecond);

// The floor: copying the same bytes once.
void BM_CopyLineBytes(benchmark::State& state) {
    auto source = MakeSegments(100000);
    const std::vector<std::uint8_t> data = SaveAll(source);
    std::vector<std::uint8_t> copy(data.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), data.data(), data.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_CopyLineBytes)->Unit(benchmark::kMillisecond);

// A 1000-segment quick-line chain, each segment starting at the last end.
void BM_QuickLineChain(benchmark::State& state) {
    for (auto _ : state) {
        CQLine q;
        q.SetKind("qline");
        CVector at(0, 0, 0);
        for (int i = 0; i < 1000; ++i) {
            q.OnCreateButtonDown(at);
            at = CVector(at.x + ((i & 1) ? 0.0 : 5.0), at.y + ((i & 1) ? 5.0 : 0.0), 0);
            q.OnCreateButtonUp(at);
            benchmark::DoNotOptimize(q.CommitSegment());
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_QuickLineChain)->Unit(benchmark::kMillisecond);

} // namespace
