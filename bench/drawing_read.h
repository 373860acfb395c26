#pragma once
// Writes the drawing into a fresh writer per iteration; reads a written
// drawing into a fresh CDraw per iteration, destroying it left out of the
// time.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "drawing/CDraw.h"
#include "platform/bytes.h"

inline void WriteDrawingBench(benchmark::State& state, CDraw& drawing) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        ByteWriter w;
        drawing.WriteDrawing(nullptr, w);
        bytes = w.Size();
        benchmark::DoNotOptimize(w.Data().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

inline void ReadDrawingBench(benchmark::State& state, CDraw& drawing) {
    ByteWriter w;
    drawing.WriteDrawing(nullptr, w);
    const std::vector<std::uint8_t> bytes = w.Take();
    for (auto _ : state) {
        auto target = std::make_unique<CDraw>();
        ByteReader r(bytes);
        if (!target->ReadDrawing(nullptr, r)) state.SkipWithError("read failed");
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
