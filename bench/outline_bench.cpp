// Outline geometry, line heads and node edits, each beside its baseline:
// - FindShapeAt over 10^5 figures with a click on nothing (goal under 16 ms;
//   baseline a walk over the same figures' stored boxes);
// - the inside test on a 10^6-point outline (goal within 2x a plain crossing
//   loop over the same points), with and without taking the outline from the mesh;
//   the plain loop reads the points as a list of CVectors (64 bytes a point),
//   the figure's test reads the flat copy of its points (16 bytes a point)
//   that its mesh keeps while no edge, end or position changes (the first
//   test after a change reads the mesh in place, the second makes the copy);
// - a figure's clipper paths from a 10^5-point outline (goal within 3x the
//   clipper's SimplifyPolygons alone);
// - 10^5 line heads (goal under 10 ms);
// - breaking a 10^5-vertex polyline (goal under 50 ms);
// - pasting 10^4 clipboard figures (goal within 2x adding 10^4 clones), also
//   measured in pairs: on a shared machine the two programs alone run at
//   different moments and their ratio swings with the other load.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "bench_size.h"
#include "drawing/CDraw.h"
#include "drawing/LineHeads.h"
#include "drawing/OutlineGeometry.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CRectangle.h"
#include "geometry/ClipperGrid.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"

namespace {

// A closed wavy loop of n points about the origin (radius 90 to 110), simple.
OutlinePoints Loop(int n) {
    OutlinePoints points;
    points.reserve(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i < n; ++i) {
        const double a = 6.283185307179586 * i / n;
        const double r = 100 + 10 * std::sin(7 * a);
        points.emplace_back(r * std::cos(a), r * std::sin(a), 0.0);
    }
    points.push_back(points.front());
    return points;
}

std::unique_ptr<CFigure> FigureOf(const OutlinePoints& points) {
    auto figure = std::make_unique<CFigure>();
    figure->SetMeshFromPolylines({points});
    return figure;
}

std::unique_ptr<CDraw> Grid(int count) {
    auto drawing = std::make_unique<CDraw>();
    for (int i = 0; i < count; ++i) {
        const double x = (i % 300) * 5.0, y = (i / 300) * 4.0;
        auto rectangle = std::make_unique<CRectangle>();
        rectangle->SetCorners(CVector(x, y, 0), CVector(x + 3, y + 2, 0));
        drawing->AddOwnedFigure(std::move(rectangle));
    }
    return drawing;
}

void FindShapeAtOnNothing(benchmark::State& state) {
    auto drawing = Grid(BenchSize(100000));
    const std::vector<CFigure*>& figures = drawing->m_figures.Items();
    const CVector point(4, 3, 0); // between the rectangles
    for (auto _ : state)
        benchmark::DoNotOptimize(FindShapeAt(figures, drawing->GetFigureCount(), point, 0.5));
    state.SetItemsProcessed(state.iterations() * drawing->GetFigureCount());
}
BENCHMARK(FindShapeAtOnNothing)->Unit(benchmark::kMillisecond);

void StoredBoxWalk(benchmark::State& state) {
    auto drawing = Grid(BenchSize(100000));
    for (auto _ : state) {
        double sum = 0;
        for (CFigure* figure : drawing->m_figures) {
            const CAABB box = figure->GetBoundingBox();
            sum += box.min.x + box.max.y;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * drawing->GetFigureCount());
}
BENCHMARK(StoredBoxWalk)->Unit(benchmark::kMillisecond);

void PointInFigureOutlineOfAMillionPoints(benchmark::State& state) {
    auto figure = FigureOf(Loop(BenchSize(1000000)));
    for (auto _ : state)
        benchmark::DoNotOptimize(PointInFigureOutline(figure.get(), CVector(1, 2, 0)));
    state.SetItemsProcessed(state.iterations() * BenchSize(1000000));
}
BENCHMARK(PointInFigureOutlineOfAMillionPoints)->Unit(benchmark::kMillisecond);

// The same test right after a vertex moved, once and twice: the first test
// of the outline as it is reads its mesh in place, the second makes the copy
// of the points the figure then keeps for the tests after it.
void InsideTestsAfterAMove(benchmark::State& state, int tests) {
    auto figure = FigureOf(Loop(BenchSize(1000000)));
    CVertex* moved = figure->GetMesh().GetVertex(0);
    for (auto _ : state) {
        moved->m_position.x += 0.0;
        for (int i = 0; i < tests; ++i)
            benchmark::DoNotOptimize(PointInFigureOutline(figure.get(), CVector(1, 2, 0)));
    }
    state.SetItemsProcessed(state.iterations() * BenchSize(1000000));
}
void PointInFigureOutlineAfterAMove(benchmark::State& state) {
    InsideTestsAfterAMove(state, 1);
}
BENCHMARK(PointInFigureOutlineAfterAMove)->Unit(benchmark::kMillisecond);
void PointInFigureOutlineTwiceAfterAMove(benchmark::State& state) {
    InsideTestsAfterAMove(state, 2);
}
BENCHMARK(PointInFigureOutlineTwiceAfterAMove)->Unit(benchmark::kMillisecond);

void PointInOutlineOfAMillionPoints(benchmark::State& state) {
    const OutlinePolylines outline = {Loop(BenchSize(1000000))};
    for (auto _ : state)
        benchmark::DoNotOptimize(PointInOutline(outline, CVector(1, 2, 0)));
    state.SetItemsProcessed(state.iterations() * BenchSize(1000000));
}
BENCHMARK(PointInOutlineOfAMillionPoints)->Unit(benchmark::kMillisecond);

void PlainCrossingLoop(benchmark::State& state) {
    const OutlinePoints points = Loop(BenchSize(1000000));
    const double px = 1, py = 2;
    for (auto _ : state) {
        bool inside = false;
        const std::size_t n = points.size();
        for (std::size_t j = 0, k = n - 1; j < n; k = j++)
            if ((points[j].y > py) != (points[k].y > py) &&
                px < (points[k].x - points[j].x) * (py - points[j].y) / (points[k].y - points[j].y) +
                         points[j].x)
                inside = !inside;
        benchmark::DoNotOptimize(inside);
    }
    state.SetItemsProcessed(state.iterations() * BenchSize(1000000));
}
BENCHMARK(PlainCrossingLoop)->Unit(benchmark::kMillisecond);

void FigureToClipperPathsOf100kPoints(benchmark::State& state) {
    auto figure = FigureOf(Loop(BenchSize(100000)));
    for (auto _ : state)
        benchmark::DoNotOptimize(FigureToClipperPaths(figure.get()));
    state.SetItemsProcessed(state.iterations() * BenchSize(100000));
}
BENCHMARK(FigureToClipperPathsOf100kPoints)->Unit(benchmark::kMillisecond);

void SimplifyPolygonsAlone(benchmark::State& state) {
    const OutlinePoints loop = Loop(BenchSize(100000));
    ClipperLib::Paths paths(1);
    for (std::size_t i = 0; i + 1 < loop.size(); ++i)
        paths[0].emplace_back(static_cast<ClipperLib::cInt>(std::floor(loop[i].x * 1000 + 0.5)),
                              static_cast<ClipperLib::cInt>(std::floor(loop[i].y * 1000 + 0.5)));
    for (auto _ : state) {
        ClipperLib::Paths out;
        ClipperLib::SimplifyPolygons(paths, out, ClipperLib::pftEvenOdd);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * BenchSize(100000));
}
BENCHMARK(SimplifyPolygonsAlone)->Unit(benchmark::kMillisecond);

void BuildLineHeads(benchmark::State& state) {
    const int n = 100000;
    for (auto _ : state) {
        LineHeadShape head;
        double sum = 0;
        for (int i = 0; i < n; ++i) {
            BuildLineHead(1 + i % 6, 10 + i % 13, i % 7, 0, 0, i % 14, 0.5, head);
            sum += head.radius + (head.points.empty() ? 0 : head.points[0]);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BuildLineHeads)->Unit(benchmark::kMillisecond);

void BreakCurveOf100kVertices(benchmark::State& state) {
    const int n = BenchSize(100000);
    std::vector<CVector> points;
    points.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        points.emplace_back(i * 0.01, (i % 2) * 0.005, 0.0);
    for (auto _ : state) {
        state.PauseTiming();
        CDraw drawing;
        CFigure* line = drawing.AddOwnedFigure(std::make_unique<CLine>(points));
        drawing.m_selection = {line};
        state.ResumeTiming();
        drawing.BreakCurve(CVector(n * 0.003, 0, 0));
        benchmark::DoNotOptimize(drawing.BreakCurve(CVector(n * 0.006, 0, 0)));
        state.PauseTiming();
        drawing.Clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BreakCurveOf100kVertices)->Unit(benchmark::kMillisecond);

void PasteAtOf10kFigures(benchmark::State& state) {
    auto source = Grid(BenchSize(10000));
    source->m_selection.assign(source->m_figures.begin(), source->m_figures.end());
    source->CopySelectionToClipboard();
    for (auto _ : state) {
        state.PauseTiming();
        CDraw drawing;
        for (const auto& figure : source->m_clipboard)
            drawing.m_clipboard.push_back(figure->Clone());
        state.ResumeTiming();
        drawing.PasteAt(nullptr, CVector(50, 50, 0));
        benchmark::DoNotOptimize(drawing.GetFigureCount());
        state.PauseTiming();
        drawing.Clear();
        drawing.m_clipboard.clear(); // outside the timing, as the baseline's drawing ends empty
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * BenchSize(10000));
}
BENCHMARK(PasteAtOf10kFigures)->Unit(benchmark::kMillisecond);

void AddFigureOf10kClones(benchmark::State& state) {
    auto source = Grid(BenchSize(10000));
    for (auto _ : state) {
        state.PauseTiming();
        CDraw drawing;
        state.ResumeTiming();
        for (CFigure* figure : source->m_figures)
            drawing.AddFigure(figure->Clone().release());
        benchmark::DoNotOptimize(drawing.GetFigureCount());
        state.PauseTiming();
        drawing.Clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * BenchSize(10000));
}
BENCHMARK(AddFigureOf10kClones)->Unit(benchmark::kMillisecond);

double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The paste and its baseline in turns, each pair under the same load; the
// ratio is the median of the pairs' ratios.
void PasteAtAgainstAddFigure(benchmark::State& state) {
    auto source = Grid(BenchSize(10000));
    source->m_selection.assign(source->m_figures.begin(), source->m_figures.end());
    source->CopySelectionToClipboard();
    std::vector<double> ratios;
    double paste = 0, add = 0;
    for (auto _ : state) {
        CDraw pasted;
        for (const auto& figure : source->m_clipboard)
            pasted.m_clipboard.push_back(figure->Clone());
        CDraw added;
        const bool pasteFirst = ratios.size() % 2 == 0;
        double p = 0, a = 0;
        for (int turn = 0; turn < 2; ++turn) {
            const double t = Seconds();
            if ((turn == 0) == pasteFirst) {
                pasted.PasteAt(nullptr, CVector(50, 50, 0));
                p = Seconds() - t;
            } else {
                for (CFigure* figure : source->m_figures)
                    added.AddFigure(figure->Clone().release());
                a = Seconds() - t;
            }
        }
        benchmark::DoNotOptimize(pasted.GetFigureCount() + added.GetFigureCount());
        paste += p;
        add += a;
        ratios.push_back(p / a);
        pasted.Clear();
        added.Clear();
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["paste_ms"] = 1000 * paste / double(state.iterations());
    state.counters["add_ms"] = 1000 * add / double(state.iterations());
    state.counters["paste_over_add"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
    state.counters["goal_x_baseline"] = 2;
    state.SetItemsProcessed(state.iterations() * BenchSize(10000));
}
BENCHMARK(PasteAtAgainstAddFigure)->Unit(benchmark::kMillisecond)->Iterations(BenchSize(10000) > 100 ? 40 : 1);

} // namespace
