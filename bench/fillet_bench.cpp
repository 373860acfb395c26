// Fillet and chamfer construction and the constraint tools: 10^4 fillets
// and 10^4 chamfers, each with its own work object and two picks as the
// callers make them (goal: under 50 ms each), beside 10^4 FootOnLine; one
// constraint click among 10^4 selected figures (goal: under 16 ms) beside a
// walk over their boxes; the panel's texts of every constraint of a figure
// holding 10^3 (goal: under 5 ms in all).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench_size.h"
#include "drawing/CDraw.h"
#include "drawing/snap/constraints/ConstraintWave.h"
#include "figures/circles/CCercle.h"
#include "figures/constraints/CConstraint.h"
#include "figures/lines/CLine.h"
#include "figures/text/dimensions/CDimA.h"

namespace {

const bool g_waveInstalled = (ConstraintWave::InstallConstraintWave(), true);

// Pairs of lines meeting at right angles, each with the hit record of its click.
struct Corner {
    std::unique_ptr<CLine> first, second;
    std::vector<CVector> hit1, hit2;
};

std::vector<Corner> Corners(int n) {
    std::vector<Corner> corners(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double x = i * 300.0;
        Corner& c = corners[static_cast<std::size_t>(i)];
        c.first = std::make_unique<CLine>(CVector(x + 100, 0, 0), CVector(x, 0, 0));
        c.second = std::make_unique<CLine>(CVector(x, 0, 0), CVector(x + 30, 100, 0));
        // The records a click on each line's middle leaves (edge 0, vertices 0 and 1).
        c.hit1 = {CVector(x + 100, 0, 0), CVector(x + 50, 0, 0), CVector(x, 0, 0), CVector(0, 1, 0.5)};
        c.hit2 = {CVector(x, 0, 0), CVector(x + 15, 50, 0), CVector(x + 30, 100, 0), CVector(0, 1, 0.5)};
    }
    return corners;
}

void MakeFillets(benchmark::State& state) {
    const std::vector<Corner> corners = Corners(BenchSize(10000));
    CDimA::SetFilletRadius(10);
    for (auto _ : state) {
        for (const Corner& c : corners) {
            CDimA work;
            work.AddPickedLine(c.hit1, c.first.get());
            work.AddPickedLine(c.hit2, c.second.get());
            CCercle arc;
            if (!work.MakeFillet(&arc)) state.SkipWithError("no fillet");
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(corners.size()));
}
BENCHMARK(MakeFillets)->Unit(benchmark::kMillisecond);

void MakeChamfers(benchmark::State& state) {
    const std::vector<Corner> corners = Corners(BenchSize(10000));
    CDimA::SetChamferDistance(10);
    for (auto _ : state) {
        for (const Corner& c : corners) {
            CDimA work;
            work.AddPickedLine(c.hit1, c.first.get());
            work.AddPickedLine(c.hit2, c.second.get());
            if (!work.MakeChamfer()) state.SkipWithError("no chamfer");
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(corners.size()));
}
BENCHMARK(MakeChamfers)->Unit(benchmark::kMillisecond);

// Baseline: the feet of the picked points on their lines.
void FootsOnLines(benchmark::State& state) {
    const std::vector<Corner> corners = Corners(BenchSize(10000));
    for (auto _ : state) {
        for (const Corner& c : corners) benchmark::DoNotOptimize(FootOnLine(c.hit1[0], c.hit1[2], c.hit1[1]));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(corners.size()));
}
BENCHMARK(FootsOnLines)->Unit(benchmark::kMillisecond);

// 10^4 selected lines; the click lands on the last one.
struct SelectedLines {
    CDraw draw;
    CVector last;
    explicit SelectedLines(int n) {
        std::vector<CFigure*> lines;
        for (int i = 0; i < n; ++i) {
            CFigure* line = draw.AddOwnedFigure(
                std::make_unique<CLine>(CVector(i * 50.0, 0, 0), CVector(i * 50.0 + 30, 20, 0)));
            line->Refresh();
            lines.push_back(line);
        }
        draw.m_selection = lines;
        last = CVector((n - 1) * 50.0 + 15, 10, 0);
    }
};

void PickAmongSelected(benchmark::State& state) {
    SelectedLines lines(BenchSize(10000));
    for (auto _ : state) {
        lines.draw.ClearSelectAll(); // each click starts a new gesture
        benchmark::DoNotOptimize(lines.draw.PickSegmentConstraint(lines.last, 2));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(lines.draw.m_selection.size()));
}
BENCHMARK(PickAmongSelected)->Unit(benchmark::kMillisecond);

// Baseline: one walk over the selected figures' boxes.
void WalkSelectedBoxes(benchmark::State& state) {
    SelectedLines lines(BenchSize(10000));
    for (auto _ : state) {
        int inside = 0;
        for (CFigure* figure : lines.draw.m_selection) inside += figure->GetBoundingBox().Contains(lines.last) ? 1 : 0;
        benchmark::DoNotOptimize(inside);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(lines.draw.m_selection.size()));
}
BENCHMARK(WalkSelectedBoxes)->Unit(benchmark::kMillisecond);

// A polyline holding 10^3 distance constraints to its neighbours' nodes.
void DescribeConstraints(benchmark::State& state) {
    const int n = BenchSize(1000);
    std::vector<std::unique_ptr<CLine>> others; // outlive the hub that holds their constraints
    CLine hub(std::vector<CVector>{CVector(0, 0, 0), CVector(100, 0, 0), CVector(100, 100, 0)});
    hub.SetName("hub");
    for (int i = 0; i < n; ++i) {
        others.push_back(std::make_unique<CLine>(CVector(i * 10.0, 200, 0), CVector(i * 10.0 + 5, 220, 0)));
        hub.AddDistanceConstraint({others.back().get(), 0}, {&hub, i % 3}, 50.0);
    }
    const FigureNamer namer = [](const CFigure* figure) { return ConstraintFigureName(figure); };
    std::string what, text;
    for (auto _ : state) {
        std::size_t length = 0;
        for (const CConstraint* c : hub.GetConstraints()) {
            c->DescribeFrom(&hub, namer, what, text);
            length += what.size() + text.size() + c->DescribeForPanel(namer).size();
        }
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(hub.GetConstraints().size()));
}
BENCHMARK(DescribeConstraints)->Unit(benchmark::kMillisecond);

} // namespace
