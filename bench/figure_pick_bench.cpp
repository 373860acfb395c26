// Picking and snapping run on every click and mouse move: the select step's
// hit test over a drawing of many figures (some clipped, some textured), and
// the snap and angle read-out on one long outline. Each has a baseline: a
// plain loop projecting the same points to the screen, the least any screen
// test over them must do.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "figures/base/CFigure.h"
#include "geometry/CTVector.h"
#include "mesh/CEdge.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"

namespace {
constexpr int kGridSide = 100; // 10^4 figures
constexpr double kCell = 8.0;
constexpr int kOutlineVertices = 100000;

void UseIdentityView() {
    CTVector builder;
    builder.IdentityTransform();
    builder.IdentityCamera();
}

// A figure whose mesh is a closed polygon through the points, refreshed.
class BenchFigure : public CFigure {
public:
    explicit BenchFigure(const std::vector<CVector>& points) {
        CVertex* first = nullptr;
        CVertex* previous = nullptr;
        for (const CVector& p : points) {
            CVertex* v = GetMesh().AppendVertex(new CVertex(p, 0, 0, -1));
            if (previous)
                GetMesh().AppendEdge(previous, v);
            else
                first = v;
            previous = v;
        }
        if (first && previous != first) GetMesh().AppendEdge(previous, first);
        Refresh();
    }
    CVector Centre() const { return m_box.Center(); }
};

std::vector<CVector> Square(double x, double y, double side) {
    return {CVector(x, y, 0), CVector(x + side, y, 0), CVector(x + side, y + side, 0),
            CVector(x, y + side, 0)};
}

// A grid of small squares around the origin; every tenth is clipped by one
// large square, every seventh carries a 64 x 64 texture.
struct Drawing {
    std::unique_ptr<BenchFigure> clip;
    std::vector<std::unique_ptr<BenchFigure>> figures;

    Drawing() {
        UseIdentityView();
        const double origin = -kGridSide * kCell / 2;
        clip = std::make_unique<BenchFigure>(Square(origin, origin, kGridSide * kCell / 2));
        for (int i = 0; i < kGridSide * kGridSide; ++i) {
            const double x = origin + (i % kGridSide) * kCell;
            const double y = origin + (i / kGridSide) * kCell;
            auto f = std::make_unique<BenchFigure>(Square(x, y, kCell - 2));
            if (i % 10 == 0) f->AddClipFigure(clip.get());
            if (i % 7 == 0) f->ReplaceFillPixels(std::make_unique<FillPixelArray>(64 * 64), 64, 64);
            figures.push_back(std::move(f));
        }
    }
};

void BM_HitTestClickOverManyFigures(benchmark::State& state) {
    Drawing drawing;
    // On the edge of a clipped figure, inside the clip.
    const CVector click(-kGridSide * kCell / 4 + 1, -kGridSide * kCell / 4 + kCell * 0.5, 0);
    for (auto _ : state) {
        int hits = 0;
        for (const auto& f : drawing.figures)
            hits += f->HitTest(click) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(drawing.figures.size()));
}
BENCHMARK(BM_HitTestClickOverManyFigures)->Unit(benchmark::kMillisecond);

// Baseline: each figure's box centre projected to the screen.
void BM_ProjectFigureCentresBaseline(benchmark::State& state) {
    Drawing drawing;
    for (auto _ : state) {
        long sum = 0;
        for (const auto& f : drawing.figures)
            sum += f->Centre().ToScreenPoint().x;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(drawing.figures.size()));
}
BENCHMARK(BM_ProjectFigureCentresBaseline)->Unit(benchmark::kMillisecond);

// A closed outline of 10^5 vertices on a circle of radius 300.
std::unique_ptr<BenchFigure> LongOutline() {
    UseIdentityView();
    std::vector<CVector> points;
    points.reserve(kOutlineVertices);
    for (int i = 0; i < kOutlineVertices; ++i) {
        const double a = 6.28318530717958 * i / kOutlineVertices;
        points.emplace_back(300 * std::cos(a), 300 * std::sin(a), 0);
    }
    return std::make_unique<BenchFigure>(points);
}

// The cursor near the last vertex: the whole outline is walked.
void BM_SnapEndpointOnLongOutline(benchmark::State& state) {
    auto f = LongOutline();
    const CVector last = f->GetLastVertexPosition();
    for (auto _ : state) {
        CVector point(last.x + 0.5, last.y - 40, 0);
        CVector direction;
        benchmark::DoNotOptimize(f->GetSnapPoint(point, direction, "endpoint", nullptr));
    }
    state.SetItemsProcessed(state.iterations() * kOutlineVertices);
}
BENCHMARK(BM_SnapEndpointOnLongOutline)->Unit(benchmark::kMillisecond);

void BM_SnapNearestOnLongOutline(benchmark::State& state) {
    auto f = LongOutline();
    for (auto _ : state) {
        CVector point(0, -302, 0);
        CVector direction;
        benchmark::DoNotOptimize(f->GetSnapPoint(point, direction, "nearest", nullptr));
    }
    state.SetItemsProcessed(state.iterations() * kOutlineVertices);
}
BENCHMARK(BM_SnapNearestOnLongOutline)->Unit(benchmark::kMillisecond);

// The pointer on the outline 10 degrees before its end: nearly every segment
// is tested before one is taken.
void BM_MeasureAngleAtOnLongOutline(benchmark::State& state) {
    auto f = LongOutline();
    const double a = -10 * 3.14159265358979 / 180;
    const CVector pointer(300 * std::cos(a), 300 * std::sin(a), 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(f->MeasureAngleAt(pointer));
    state.SetItemsProcessed(state.iterations() * kOutlineVertices);
}
BENCHMARK(BM_MeasureAngleAtOnLongOutline)->Unit(benchmark::kMillisecond);

// Baseline: the outline's vertices projected to the screen once.
void BM_ProjectOutlineBaseline(benchmark::State& state) {
    auto f = LongOutline();
    const std::vector<CVector> points = f->GetVertexPositions();
    for (auto _ : state) {
        long sum = 0;
        for (const CVector& p : points)
            sum += p.ToScreenPoint().x;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kOutlineVertices);
}
BENCHMARK(BM_ProjectOutlineBaseline)->Unit(benchmark::kMillisecond);
} // namespace
