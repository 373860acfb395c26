#pragma once
// Reads a written drawing into a fresh CDraw per iteration; destroying it is
// left out of the time.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "drawing/CDraw.h"
#include "platform/bytes.h"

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
