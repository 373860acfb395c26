// The typed command language: scanning a 1 MB line of numbers, points and
// keywords (goal at least 100 MB/s, beside memchr over the same bytes), one
// "line" of 9,000 points (goal within 1.5x of CreatePolyline of the same
// points) and 10^4 lines "rect <0,0> <1,1>" (goal under 1 s).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench_size.h"
#include "drawing/CDraw.h"
#include "scripting/CParser.h"
#include "scripting/CommandScanner.h"

namespace {

std::string MixedLine(std::size_t bytes) {
    std::string line;
    // Whole pieces are added until the length reaches the wanted size, so the text usually
    // overshoots it by part of a piece.
    for (int i = 0; line.size() < bytes; ++i)
        line += "line <" + std::to_string(i) + ".25,-" + std::to_string(i % 977) + "> 12.5<45 @<1,2,3> rotate 2 * pi ";
    // Cuts the text to exactly the wanted size, which may split the last piece inside a number or
    // point.
    line.resize(bytes);
    return line;
}

void BM_ScanMegabyteLine(benchmark::State& state) {
    const std::string line = MixedLine(BenchSize(1 << 20));
    for (auto _ : state) {
        // NextCommandToken takes no text of its own but continues from the scan started here, so
        // each iteration has to start the line again before counting.
        ScanCommandText(line.c_str());
        int tokens = 0;
        while (NextCommandToken() != kTokEnd) ++tokens;
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(line.size()));
}
BENCHMARK(BM_ScanMegabyteLine)->Unit(benchmark::kMillisecond);

// Baseline: memchr over the same bytes.
void BM_MemchrMegabyteLine(benchmark::State& state) {
    const std::string line = MixedLine(BenchSize(1 << 20));
    // The line holds no zero byte, so memchr finds nothing and has to go through the whole length.
    for (auto _ : state) benchmark::DoNotOptimize(std::memchr(line.data(), '\0', line.size()));
    state.SetBytesProcessed(state.iterations() * std::int64_t(line.size()));
}
BENCHMARK(BM_MemchrMegabyteLine)->Unit(benchmark::kMillisecond);

std::vector<CVector> Points(int n) {
    std::vector<CVector> points;
    // x grows by one a point, so no two points coincide, while y wraps below 100: i = 15 gives
    // (15, 5).
    for (int i = 0; i < n; ++i) points.emplace_back(i, (i * 7) % 100, 0, 1);
    return points;
}

void BM_ExecuteLineOf9000Points(benchmark::State& state) {
    const int n = BenchSize(9000);
    std::string line = "line";
    // The coordinates are whole numbers, so the int casts lose nothing and keep the text short: "
    // <15,5>" instead of six decimals each.
    for (const CVector& p : Points(n)) line += " <" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + ">";
    for (auto _ : state) {
        // A new drawing for each iteration keeps figures from piling up; making it and the parser
        // stays outside the time.
        state.PauseTiming();
        CDraw draw;
        CParser parser(CommandTarget{&draw, nullptr});
        std::string transcript;
        state.ResumeTiming();
        parser.Execute(line, transcript);
        benchmark::DoNotOptimize(draw.GetFigureCount());
    }
}
BENCHMARK(BM_ExecuteLineOf9000Points)->Unit(benchmark::kMillisecond);

// Baseline: the same points straight to CreatePolyline.
void BM_CreatePolylineOf9000Points(benchmark::State& state) {
    // Built once before the loop, so the baseline times CreatePolyline without the making of the
    // points.
    const std::vector<CVector> points = Points(BenchSize(9000));
    for (auto _ : state) {
        state.PauseTiming();
        CDraw draw;
        state.ResumeTiming();
        benchmark::DoNotOptimize(draw.CreatePolyline(points));
    }
}
BENCHMARK(BM_CreatePolylineOf9000Points)->Unit(benchmark::kMillisecond);

void BM_TenThousandRectLines(benchmark::State& state) {
    const int n = BenchSize(10000);
    for (auto _ : state) {
        state.PauseTiming();
        // One drawing takes all n rectangles, so the time includes adding to a drawing that keeps
        // growing.
        CDraw draw;
        CParser parser(CommandTarget{&draw, nullptr});
        state.ResumeTiming();
        for (int i = 0; i < n; ++i) {
            std::string transcript;
            parser.Execute("rect <0,0> <1,1>", transcript);
        }
        benchmark::DoNotOptimize(draw.GetFigureCount());
    }
}
// The single iteration already runs all n lines, so the reported time is for the whole batch, not
// for one line.
BENCHMARK(BM_TenThousandRectLines)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
