// Constraint waves and connector routing: dragging a corner of many
// constrained rectangles (goal: 10^4 under 1 s, flat per rectangle from 10^3
// to 10^5) beside the same drags without constraints; a chain of lines and a
// chained polyline driven from their last edge (goal: under 5 ms a wave at
// 10^3, about ten times that at 10^4), and a polyline whose vertices are
// chained by Point rules; a shape with 10^3 connectors moved
// (goal: under 20 ms); one elbow route with all 24 candidates (goal: under
// 20 µs).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench_size.h"
#include "drawing/snap/constraints/ConnectorRoute.h"
#include "drawing/snap/constraints/ConstraintWave.h"
#include "figures/base/CFigure.h"
#include "figures/constraints/CConstraint.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CRectangle.h"
#include "mesh/CEdge.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"

namespace {

// Constrained figures here have no drawing to install the wave for them.
const bool g_waveInstalled = (ConstraintWave::InstallConstraintWave(), true);

using Figures = std::vector<std::unique_ptr<CFigure>>;

Figures Rectangles(int n, bool constrained) {
    Figures figures;
    figures.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        auto r = std::make_unique<CRectangle>(CVector(i * 20.0, 0, 0), CVector(i * 20.0 + 10, 5, 0));
        if (constrained) {
            r->AddHorizontalConstraint({r.get(), 0});
            r->AddHorizontalConstraint({r.get(), 2});
            r->AddVerticalConstraint({r.get(), 1});
            r->AddVerticalConstraint({r.get(), 3});
            r->AddEqualConstraint({r.get(), 0}, {r.get(), 2});
        }
        figures.push_back(std::move(r));
    }
    return figures;
}

// One corner of every rectangle moves and the rectangle announces it.
void DragCorners(benchmark::State& state, bool constrained) {
    const int n = BenchSize(static_cast<int>(state.range(0)));
    Figures figures = Rectangles(n, constrained);
    std::vector<CVertex*> corners;
    for (const auto& f : figures) corners.push_back(f->GetMesh().GetVertices().front());
    double step = 1.0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < figures.size(); ++i) {
            auto& p = corners[i]->m_position;
            p = CVector4(p.x + step, p.y + step, 0.0);
            figures[i]->NotifyMoved();
        }
        step = -step;
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_DragConstrainedRectangles(benchmark::State& state) {
    DragCorners(state, true);
}
BENCHMARK(BM_DragConstrainedRectangles)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_DragPlainRectangles(benchmark::State& state) {
    DragCorners(state, false);
}
BENCHMARK(BM_DragPlainRectangles)->Arg(10000)->Unit(benchmark::kMillisecond);

// Lines chained by Parallel constraints, each owned by the later line; the
// last line's edge turns.
void BM_LineChainWave(benchmark::State& state) {
    const int n = BenchSize(static_cast<int>(state.range(0)));
    Figures lines;
    for (int i = 0; i < n; ++i) {
        lines.push_back(std::make_unique<CLine>(CVector(0, i * 10.0, 0), CVector(5, i * 10.0, 0)));
        if (i > 0) lines[i]->AddParallelConstraint({lines[i - 1].get(), 0}, {lines[i].get(), 0});
    }
    CFigure* last = lines.back().get();
    double angle = 0.3;
    for (auto _ : state) {
        last->SetMeshPoint(CVector::FromPolar(5, angle, true), 0, 0);
        angle = -angle;
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_LineChainWave)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// One polyline whose consecutive edges are tied by Parallel constraints.
void BM_PolylineChainWave(benchmark::State& state) {
    const int n = BenchSize(static_cast<int>(state.range(0)));
    std::vector<CVector> points;
    for (int i = 0; i <= n; ++i) points.push_back(CVector(i * 5.0, (i % 2) * 1.0, 0));
    CLine line(points);
    const std::vector<CEdge*> edges = line.GetMesh().GetEdges();
    for (std::size_t i = 1; i < edges.size(); ++i)
        line.AddParallelConstraint({&line, edges[i - 1]->GetId()}, {&line, edges[i]->GetId()});
    const int lastEdge = edges.back()->GetId();
    double angle = 0.3;
    for (auto _ : state) {
        line.SetMeshPoint(CVector::FromPolar(5, angle, true), lastEdge, 0);
        angle = -angle;
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PolylineChainWave)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// One polyline whose consecutive vertices are tied by Point rules; its first
// vertex moves and carries the rest.
void BM_PolylinePointWave(benchmark::State& state) {
    const int n = BenchSize(static_cast<int>(state.range(0)));
    std::vector<CVector> points;
    for (int i = 0; i <= n; ++i) points.push_back(CVector(i * 5.0, (i % 2) * 1.0, 0));
    CLine line(points);
    for (int i = 0; i < n; ++i)
        line.AddPointConstraint({&line, i}, {&line, i + 1});
    double offset = 1.0;
    for (auto _ : state) {
        line.MoveParamPointTo(CVector(offset, offset, 0), 0.0f, 0);
        offset = -offset;
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PolylinePointWave)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A hub shape tied to many shapes by straight connector lines.
void BM_ShapeConnectorsMoved(benchmark::State& state) {
    const int n = BenchSize(static_cast<int>(state.range(0)));
    auto hub = std::make_unique<CRectangle>(CVector(0, 0, 0), CVector(10, 10, 0));
    Figures shapes, lines;
    for (int i = 0; i < n; ++i) {
        shapes.push_back(std::make_unique<CRectangle>(CVector(i * 20.0, 100, 0), CVector(i * 20.0 + 10, 110, 0)));
        lines.push_back(std::make_unique<CLine>(CVector(5, 5, 0), CVector(i * 20.0 + 5, 105, 0)));
        CFigure* line = lines.back().get();
        line->SetConnectorLine(true);
        for (int end = 0; end < 2; ++end) {
            auto* c = new CConstraint(end == 0 ? hub.get() : shapes.back().get(), line);
            c->MakeConnector(end == 0 ? hub.get() : shapes.back().get(), -1.0f, line, end, 0);
            line->AppendConstraint(c);
        }
    }
    double step = 1.0;
    for (auto _ : state) {
        for (CVertex* v : hub->GetMesh().GetVertices()) v->m_position = CVector(v->m_position.x + step, v->m_position.y, 0);
        hub->NotifyMoved();
        step = -step;
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ShapeConnectorsMoved)->Arg(1000)->Unit(benchmark::kMillisecond);

// Two squares apart on both axes, real ports: every one of the 24 candidates.
void BM_ConnectorBuildElbow(benchmark::State& state) {
    CRectangle a(CVector(0, 0, 0), CVector(10, 10, 0));
    CRectangle b(CVector(40, 30, 0), CVector(50, 40, 0));
    const CVector origin(0, 0, 0);
    for (auto _ : state) {
        ConnectorRoute::Path path = ConnectorRoute::Build(&a, 0.3f, origin, &b, 0.8f, origin, 1);
        benchmark::DoNotOptimize(path.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConnectorBuildElbow)->Unit(benchmark::kMicrosecond);

} // namespace
