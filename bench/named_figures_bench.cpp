// The native drawing file of a drawing of 10^3 named lines holding 10^3
// named perpendicular constraints: writing it, reading it, and the round
// trip of both (goal: the round trip under 50 ms), beside a memcpy of the
// same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_size.h"
#include "drawing/CDraw.h"
#include "drawing_read.h"
#include "figures/blocks/FigureFactory.h"
#include "figures/constraints/CConstraint.h"
#include "figures/lines/CLine.h"
#include "platform/bytes.h"

namespace {

const int kFigures = BenchSize(1000);

// Lines standing and lying in turn, each named, each at right angles to the
// next (the last to the first) by a named constraint.
std::unique_ptr<CDraw> NamedDrawing() {
    RegisterFigureTypes();
    auto drawing = std::make_unique<CDraw>();
    for (int i = 0; i < kFigures; ++i) {
        const double x = i * 20.0;
        auto* line = i % 2 == 0 ? new CLine(CVector(x, 0, 0), CVector(x + 10, 0, 0))
                                : new CLine(CVector(x, 0, 0), CVector(x, 10, 0));
        FigureNameSet record = line->GetNameRecord();
        record.name = "figure " + std::to_string(i);
        line->SetNameRecord(record);
        drawing->AddFigure(line);
    }
    for (int i = 0; i < kFigures; ++i) {
        CFigure* a = drawing->GetFigure(i);
        CFigure* b = drawing->GetFigure((i + 1) % kFigures);
        if (a->AddPerpendicularConstraint({a, 0}, {b, 0}))
            a->GetLastConstraint()->m_name = "corner " + std::to_string(i);
    }
    return drawing;
}

std::vector<std::uint8_t> Bytes(CDraw& drawing) {
    ByteWriter w;
    drawing.WriteDrawing(nullptr, w);
    return w.Take();
}

void WriteNamed(benchmark::State& state) {
    WriteDrawingBench(state, *NamedDrawing());
}
BENCHMARK(WriteNamed)->Unit(benchmark::kMillisecond);

void ReadNamed(benchmark::State& state) {
    ReadDrawingBench(state, *NamedDrawing());
}
BENCHMARK(ReadNamed)->Unit(benchmark::kMillisecond);

// Written, then read into a fresh drawing; destroying it is left out.
void RoundTripNamed(benchmark::State& state) {
    auto drawing = NamedDrawing();
    {
        // What comes back: the names and both constraints of the first line.
        const std::vector<std::uint8_t> written = Bytes(*drawing);
        CDraw check;
        ByteReader r(written);
        const bool read = check.ReadDrawing(nullptr, r) && check.GetFigureCount() == kFigures;
        const auto constraints = read ? check.ConstraintsOf(check.GetFigure(0))
                                      : std::vector<std::pair<CFigure*, CConstraint*>>();
        if (!read || check.GetFigure(0)->GetNameRecord().name != "figure 0" ||
            constraints.size() != (kFigures > 1 ? 2u : 1u) || constraints.front().second->GetLabel() != "corner 0") {
            state.SkipWithError("the drawing did not come back");
            return;
        }
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        ByteWriter w;
        drawing->WriteDrawing(nullptr, w);
        bytes = w.Size();
        auto target = std::make_unique<CDraw>();
        ByteReader r(w.Data().data(), w.Size());
        if (!target->ReadDrawing(nullptr, r) || target->GetFigureCount() != kFigures)
            state.SkipWithError("read failed");
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(RoundTripNamed)->Unit(benchmark::kMillisecond);

void MemcpyNamed(benchmark::State& state) {
    auto drawing = NamedDrawing();
    const std::vector<std::uint8_t> bytes = Bytes(*drawing);
    std::vector<std::uint8_t> copy(bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(MemcpyNamed)->Unit(benchmark::kMillisecond);

} // namespace
