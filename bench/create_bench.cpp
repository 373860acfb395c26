// Creation from numbers and the block walkers, each beside its baseline in
// the same program: 10^5 CreateLine calls against AddFigure of as many
// prebuilt two-point lines (goal: within 3x); 10^4 CreateCircle against the
// circle constructions alone (goal: within 1.3x); the rotated copies of a
// block of 10^3 members in 12 steps against 12 clones of the block (goal:
// within 3x); the split of a curve of 10^3 control points (goal: under 1 ms).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench_size.h"
#include "drawing/CDraw.h"
#include "figures/base/CInter.h"
#include "figures/blocks/CLibS.h"
#include "figures/circles/CCercle.h"
#include "figures/curves/CBezier.h"
#include "figures/lines/CLine.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A two-point line as a press, a release and a regeneration make it: the
// figure CreateLine makes, record for record.
std::unique_ptr<CLine> TwoPointLine(float x) {
    auto line = std::make_unique<CLine>();
    line->OnCreateButtonDown(CVector(x, 0, 0));
    line->OnCreateButtonUp(CVector(x + 3, 10, 0));
    line->RegenerateOutline();
    return line;
}

// Times the work prepare() hands back on a fresh drawing per iteration; the
// drawing's making and freeing and prepare() itself are not timed.
template <typename Prepare> void TimeOnFreshDrawings(benchmark::State& state, int count, Prepare prepare) {
    for (auto _ : state) {
        state.PauseTiming();
        auto draw = std::make_unique<CDraw>();
        auto work = prepare();
        state.ResumeTiming();
        work(*draw);
        benchmark::DoNotOptimize(draw->GetFigureCount());
        state.PauseTiming();
        draw.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void CreateLines(benchmark::State& state) {
    const int count = BenchSize(100000);
    TimeOnFreshDrawings(state, count, [count] {
        return [count](CDraw& draw) {
            for (int i = 0; i < count; ++i)
                draw.CreateLine(static_cast<float>(i), 0, static_cast<float>(i) + 3, 10);
        };
    });
}
BENCHMARK(CreateLines)->Unit(benchmark::kMillisecond);

// The baseline: the same lines built beforehand, only added.
void AddPrebuiltLines(benchmark::State& state) {
    const int count = BenchSize(100000);
    TimeOnFreshDrawings(state, count, [count] {
        auto lines = std::make_shared<std::vector<std::unique_ptr<CLine>>>();
        for (int i = 0; i < count; ++i)
            lines->push_back(TwoPointLine(static_cast<float>(i)));
        return [lines](CDraw& draw) {
            for (auto& line : *lines)
                draw.AddFigure(line.release());
        };
    });
}
BENCHMARK(AddPrebuiltLines)->Unit(benchmark::kMillisecond);

void CreateCircles(benchmark::State& state) {
    const int count = BenchSize(10000);
    TimeOnFreshDrawings(state, count, [count] {
        return [count](CDraw& draw) {
            for (int i = 0; i < count; ++i)
                draw.CreateCircle(CVector(i, 0, 0), 5.0f);
        };
    });
}
BENCHMARK(CreateCircles)->Unit(benchmark::kMillisecond);

void ConstructCircles(benchmark::State& state) {
    const int count = BenchSize(10000);
    for (auto _ : state) {
        std::vector<std::unique_ptr<CCercle>> circles;
        circles.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            circles.push_back(CCercle::FromCentreRadius(CVector(i, 0, 0), 5.0f));
        benchmark::DoNotOptimize(circles.data());
        state.PauseTiming();
        circles.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(ConstructCircles)->Unit(benchmark::kMillisecond);

std::unique_ptr<CLibS> BlockOfLines(int count) {
    auto block = std::make_unique<CLibS>("lines");
    std::vector<std::unique_ptr<CLine>> lines;
    std::vector<CFigure*> members;
    for (int i = 0; i < count; ++i) {
        lines.push_back(TwoPointLine(static_cast<float>(i)));
        members.push_back(lines.back().get());
    }
    block->AddChildren(members);
    return block;
}

// 12 steps: the target a twelfth of a turn round from the block's centre.
CVector TwelfthTurnTarget(CLibS& block) {
    const CVector c = block.GetBoundingBox().Center();
    const double a = kPi / 6 + 1e-9;
    return CVector(c.x * std::cos(a) - c.y * std::sin(a), c.x * std::sin(a) + c.y * std::cos(a), 0);
}

void RotatedBlockCopies(benchmark::State& state) {
    auto block = BlockOfLines(BenchSize(1000));
    const CVector target = TwelfthTurnTarget(*block);
    std::size_t copies = 0;
    for (auto _ : state) {
        auto blocks = CInter::RotatedBlockCopies(nullptr, CVector(0, 0, 0), target, false, block.get());
        copies = blocks.size();
        benchmark::DoNotOptimize(blocks.data());
    }
    state.counters["copies"] = static_cast<double>(copies);
    state.SetItemsProcessed(state.iterations() * 12 * block->ChildCount());
}
BENCHMARK(RotatedBlockCopies)->Unit(benchmark::kMillisecond);

// The baseline: twelve clones of the block.
void CloneBlockTwelveTimes(benchmark::State& state) {
    auto block = BlockOfLines(BenchSize(1000));
    for (auto _ : state) {
        std::vector<std::unique_ptr<CFigure>> clones;
        for (int n = 0; n < 12; ++n)
            clones.push_back(block->Clone());
        benchmark::DoNotOptimize(clones.data());
    }
    state.SetItemsProcessed(state.iterations() * 12 * block->ChildCount());
}
BENCHMARK(CloneBlockTwelveTimes)->Unit(benchmark::kMillisecond);

void SplitCurve(benchmark::State& state) {
    const int count = 1000;
    std::vector<CVector> points;
    for (int i = 0; i < count; ++i)
        points.emplace_back(i, std::sin(i * 0.1) * 10, 0);
    std::vector<double> knots(4, 0.0);
    for (int i = 1; i < count - 3; ++i)
        knots.push_back(static_cast<double>(i) / (count - 3));
    knots.insert(knots.end(), 4, 1.0);
    for (auto _ : state) {
        auto halves = CInter::SplitCurveAt(0.4321, 3, knots, points);
        benchmark::DoNotOptimize(halves.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SplitCurve)->Unit(benchmark::kMicrosecond);

} // namespace
