// Waves of constraint solving: chains, cycles, connector routing.
#include "drawing/snap/constraints/ConstraintWave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "figures/base/CFigure.h"
#include "figures/constraints/CConstraint.h"
#include "figures/figure_probe.h"
#include "figures/lines/CLine.h"
#include "mesh/CEdge.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "support/vector_expect.h"

namespace {

constexpr double kDeg = 3.14159265358979 / 180.0;

// Counts the "move" announcements a figure makes (a routed line makes one
// per routing).
struct MoveCounter : CObserver {
    int moves = 0;
    void Update(const std::string& name, void*) override { moves += name == "move"; }
};

TEST(ConstraintWave, TenParallelLinesTurnTogether) {
    std::vector<std::unique_ptr<FigureProbe>> lines;
    for (int i = 0; i < 10; ++i) {
        lines.push_back(std::make_unique<FigureProbe>());
        GiveChain(*lines.back(), {{0, 10.0 * i}, {5, 10.0 * i}});
        if (i > 0) {
            ASSERT_TRUE(lines[i]->AddParallelConstraint({lines[i - 1].get(), 0}, {lines[i].get(), 0}));
        }
    }
    lines[0]->SetMeshPoint(CVector::FromPolar(5, 30 * kDeg, true), 0, 0);
    for (const auto& line : lines) {
        EXPECT_NEAR(line->GetMeshPoint(0, -1).Angle(true), 30 * kDeg, 1e-6);
        for (CConstraint* c : line->GetConstraints()) EXPECT_FALSE(c->m_busy);
    }
}

// A straight polyline with a Horizontal rule on every edge, one corner in the
// middle dragged up: the rules that read that corner pull it back, short or
// long (the wave indexes a figure with many readers differently from one
// with few).
TEST(ConstraintWave, HorizontalPolylineCornerIsPulledBack) {
    for (const int n : {4, 40}) {
        SCOPED_TRACE(n);
        std::vector<CVector> points;
        for (int i = 0; i <= n; ++i) points.emplace_back(5.0 * i, 0, 0);
        CLine line(points);
        const std::vector<CEdge*> edges = line.GetMesh().GetEdges();
        for (const CEdge* edge : edges) ASSERT_TRUE(line.AddHorizontalConstraint({&line, edge->GetId()}));
        const int middle = n / 2;
        line.SetMeshPoint(CVector(5, 3, 0), edges[static_cast<std::size_t>(middle)]->GetId(), 0);
        const std::vector<CVector> after = line.GetVertexPositions();
        ASSERT_EQ(after.size(), points.size());
        for (std::size_t i = 0; i < after.size(); ++i) ExpectPoint(after[i], points[i].x, 0, 1e-6);
        for (CConstraint* c : line.GetConstraints()) EXPECT_FALSE(c->m_busy);
    }
}

// Point rules tie each vertex of one long polyline to the next: moving the
// first vertex carries every other one by the same step, over two waves.
TEST(ConstraintWave, PointRulesAlongAPolylineCarryEveryVertex) {
    const int n = 60;
    std::vector<CVector> points;
    for (int i = 0; i <= n; ++i) points.emplace_back(5.0 * i, (i % 3) * 2.0, 0);
    CLine line(points);
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(line.AddPointConstraint({&line, i}, {&line, i + 1}));
    const CVector steps[] = {CVector(3, -4, 0), CVector(-1, 7, 0)};
    CVector total(0, 0, 0);
    for (const CVector& step : steps) {
        total = CVector::Add(total, step);
        line.MoveParamPointTo(CVector::Add(points[0], total), 0.0f, 0);
        const std::vector<CVector> after = line.GetVertexPositions();
        ASSERT_EQ(after.size(), points.size());
        for (std::size_t i = 0; i < after.size(); ++i)
            ExpectPoint(after[i], points[i].x + total.x, points[i].y + total.y, 1e-9);
        for (CConstraint* c : line.GetConstraints()) EXPECT_FALSE(c->m_busy);
    }
}

TEST(ConstraintWave, SelfHorizontalHoldsOnEveryDrag) {
    FigureProbe f;
    GiveChain(f, {{0, 0}, {10, 0}, {10, 10}});
    ASSERT_TRUE(f.AddHorizontalConstraint({&f, 0}));
    for (CVector target : {CVector(12, 3, 0), CVector(15, -7, 0), CVector(9, 2, 0)}) {
        f.MoveParamPointTo(target, 1.0f, 0);
        EXPECT_NEAR(f.GetMeshVertexPosition(1).y, 0, 1e-9);
        EXPECT_NEAR(f.GetMeshVertexPosition(1).x, target.x, 1e-5);
    }
    // The outline was refreshed with the wave.
    EXPECT_NEAR(f.OutlineList().at(1).y, 0, 1e-9);
}

TEST(ConstraintWave, InconsistentPointCycleActsOnceEach) {
    FigureProbe f1, f2, f3;
    GiveChain(f1, {{0, 0}, {1, 0}});
    GiveChain(f2, {{10, 0}, {11, 0}});
    GiveChain(f3, {{20, 0}, {21, 0}});
    ASSERT_TRUE(f2.AddPointConstraint({&f1, 0}, {&f2, 0}));
    ASSERT_TRUE(f3.AddPointConstraint({&f2, 0}, {&f3, 0}));
    ASSERT_TRUE(f1.AddPointConstraint({&f3, 0}, {&f1, 0}));
    CConstraint* p12 = f2.GetLastConstraint();
    CConstraint* p23 = f3.GetLastConstraint();
    CConstraint* p31 = f1.GetLastConstraint();
    p31->m_offset = CVector(5, 5, 0); // cannot hold with the other two

    f1.MoveParamPointTo(CVector(1, 2, 0), 0.0f, 0);
    EXPECT_EQ(p31->ApplyCalls(), 1);
    EXPECT_EQ(p12->ApplyCalls(), 1);
    EXPECT_EQ(p23->ApplyCalls(), 1);
    // p31 moved f3 first, then p12 moved f2 and p23 moved f3 after it.
    ExpectPoint(f1.GetMeshVertexPosition(0), 1, 2);
    ExpectPoint(f2.GetMeshVertexPosition(0), 11, 2);
    ExpectPoint(f3.GetMeshVertexPosition(0), 21, 2);
}

// A line tied by Parallel rules to more lines than a wave tells apart by a
// scan: each turn of it turns them all, each rule acting once, wave after
// wave (the waves keep their buffers); a small wave after the large ones is
// not confused by what they left.
TEST(ConstraintWave, HubWithManyLinkedLinesTurnsThemAllWaveAfterWave) {
    FigureProbe hub;
    GiveChain(hub, {{0, 0}, {5, 0}});
    std::vector<std::unique_ptr<FigureProbe>> lines;
    for (int i = 0; i < 40; ++i) {
        lines.push_back(std::make_unique<FigureProbe>());
        GiveChain(*lines.back(), {{0, 10.0 + i}, {3, 10.0 + i}});
        ASSERT_TRUE(lines.back()->AddParallelConstraint({&hub, 0}, {lines.back().get(), 0}));
    }
    FigureProbe a, b;
    GiveChain(a, {{0, -10}, {4, -10}});
    GiveChain(b, {{0, -20}, {4, -20}});
    ASSERT_TRUE(b.AddParallelConstraint({&a, 0}, {&b, 0}));
    auto expectTurnedTo = [](const CFigure& line, double degrees) {
        const CVector d = line.GetMeshPoint(0, -1);
        EXPECT_NEAR(std::sin(d.Angle(true) - degrees * kDeg), 0, 1e-6);
    };
    int wave = 0;
    for (const double degrees : {30.0, -50.0, 75.0}) {
        SCOPED_TRACE(degrees);
        ++wave;
        hub.SetMeshPoint(CVector::FromPolar(5, degrees * kDeg, true), 0, 0);
        for (const auto& line : lines) {
            expectTurnedTo(*line, degrees);
            CConstraint* c = line->GetLastConstraint();
            EXPECT_EQ(c->ApplyCalls(), wave);
            EXPECT_FALSE(c->m_busy);
        }
        a.SetMeshPoint(CVector::FromPolar(4, -degrees * kDeg, true), 0, 0);
        expectTurnedTo(b, -degrees);
        expectTurnedTo(hub, degrees);
    }
    EXPECT_FALSE(ConstraintWave::Running());
}

TEST(ConstraintWave, LongChainRunsWithoutRecursion) {
    // Deep enough that one stack frame per link would overflow the stack.
    const int n = 20000;
    std::vector<std::unique_ptr<FigureProbe>> lines(n);
    for (int i = 0; i < n; ++i) {
        lines[i] = std::make_unique<FigureProbe>();
        GiveChain(*lines[i], {{0, 2.0 * i}, {1, 2.0 * i}});
        if (i > 0) {
            ASSERT_TRUE(lines[i]->AddPointConstraint({lines[i - 1].get(), 0}, {lines[i].get(), 0}));
        }
    }
    lines[0]->MoveParamPointTo(CVector(5, 0, 0), 0.0f, 0);
    ExpectPoint(lines[n - 1]->GetMeshVertexPosition(0), 5, 2.0 * (n - 1));
    EXPECT_FALSE(ConstraintWave::Running());
}

// Shapes and connector lines between them.
struct Connectors : ::testing::Test {
    // A square [x, x + 10] x [y, y + 10].
    std::unique_ptr<FigureProbe> Shape(double x, double y) {
        auto f = std::make_unique<FigureProbe>();
        GiveChain(*f, {{x, y}, {x + 10, y}, {x + 10, y + 10}, {x, y + 10}}, true);
        return f;
    }
    std::unique_ptr<FigureProbe> Line() {
        auto f = std::make_unique<FigureProbe>();
        GiveChain(*f, {{0, 0}, {1, 1}});
        f->SetConnectorLine(true);
        f->Attach(&counter[lineCount++]);
        return f;
    }
    // Ties the end of the line to the figure's port; the line owns it.
    CConstraint* Tie(CFigure* figure, float port, CFigure* line, int end, int style = 0) {
        auto* c = new CConstraint(figure, line);
        c->m_kind = kConnector;
        c->m_paramA = port;
        c->m_paramB = static_cast<float>(end);
        c->m_value = static_cast<float>(style);
        line->AppendConstraint(c);
        return c;
    }
    static void Translate(CFigure& f, double dx, double dy) {
        for (const auto& [id, v] : f.GetMesh().VertexMap())
            if (v) v->m_position = CVector(v->m_position.x + dx, v->m_position.y + dy, 0.0);
    }
    MoveCounter counter[4];
    int lineCount = 0;
};

TEST_F(Connectors, MovingAShapeRoutesEachLineOnce) {
    auto hub = Shape(0, 0), left = Shape(-50, 0), right = Shape(50, 0);
    auto l1 = Line(), l2 = Line();
    Tie(hub.get(), -1.0f, l1.get(), 0);
    Tie(left.get(), -1.0f, l1.get(), 1);
    Tie(hub.get(), -1.0f, l2.get(), 0, 1);
    Tie(right.get(), -1.0f, l2.get(), 1, 1);
    Translate(*hub, 0, 100);
    hub->NotifyMoved();
    EXPECT_EQ(counter[0].moves, 1);
    EXPECT_EQ(counter[1].moves, 1);
    const OutlinePolylines straight = l1->GetOutlinePolylines();
    ASSERT_EQ(straight.size(), 1u);
    ASSERT_EQ(straight[0].size(), 2u);
    ExpectPoint(straight[0][0], 5, 105);
    ExpectPoint(straight[0][1], -45, 5);
    const OutlinePolylines elbow = l2->GetOutlinePolylines();
    ASSERT_EQ(elbow.size(), 1u);
    ExpectPoint(elbow[0].front(), 5, 105);
    ExpectPoint(elbow[0].back(), 55, 5);
    for (std::size_t i = 1; i < elbow[0].size(); ++i) // axis-aligned
        EXPECT_TRUE(std::fabs(elbow[0][i].x - elbow[0][i - 1].x) <= 1e-6 ||
                    std::fabs(elbow[0][i].y - elbow[0][i - 1].y) <= 1e-6)
            << i << ": " << elbow[0][i].x << "," << elbow[0][i].y << " after " << elbow[0][i - 1].x << ","
            << elbow[0][i - 1].y;
}

TEST_F(Connectors, JunctionKeepsItsFraction) {
    auto a = Shape(0, 0), b = Shape(100, 0), c = Shape(50, 100);
    auto trunk = Line(), branch = Line();
    Tie(a.get(), -1.0f, trunk.get(), 0);
    Tie(b.get(), -1.0f, trunk.get(), 1);
    Tie(c.get(), -1.0f, branch.get(), 0);
    Tie(trunk.get(), 0.25f, branch.get(), 1); // a quarter along the trunk
    Translate(*b, 0, 40);
    b->NotifyMoved();
    EXPECT_EQ(counter[0].moves, 1);
    EXPECT_EQ(counter[1].moves, 1);
    // The trunk runs (5, 5) to (105, 45); a quarter along is (30, 15).
    ExpectPoint(branch->GetOutlinePolylines()[0].back(), 30, 15, 1e-9);
}

TEST_F(Connectors, JunctionCycleStopsAtThreeRoutings) {
    auto a = Shape(0, 0), b = Shape(100, 0);
    auto l1 = Line(), l2 = Line();
    Tie(a.get(), -1.0f, l1.get(), 0);
    Tie(l2.get(), 0.5f, l1.get(), 1);
    Tie(b.get(), -1.0f, l2.get(), 0);
    Tie(l1.get(), 0.5f, l2.get(), 1);
    Translate(*a, 0, 10);
    a->NotifyMoved();
    EXPECT_EQ(counter[0].moves, 3);
    EXPECT_EQ(counter[1].moves, 3);
    for (const auto* line : {l1.get(), l2.get()}) {
        const OutlinePolylines outline = line->GetOutlinePolylines();
        for (const CVector& p : outline.at(0)) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
}

TEST_F(Connectors, BadLinesAndShapes) {
    auto shape = Shape(0, 0);
    FigureProbe empty;           // no outline at all
    auto stub = std::make_unique<FigureProbe>(); // a line of one point
    stub->GetMesh().AppendVertex(new CVertex(CVector(0, 0, 0), 0, 0, -1));
    CConstraint* onStub = Tie(shape.get(), -1.0f, stub.get(), 0);
    EXPECT_FALSE(onStub->Apply(shape.get()));
    EXPECT_FALSE(onStub->RouteConnector());

    auto line = Line();
    CConstraint* toEmpty = Tie(&empty, -3.0f, line.get(), 0);
    Tie(shape.get(), 0.5f, line.get(), 1);
    EXPECT_TRUE(toEmpty->Apply(&empty));
    const OutlinePolylines outline = line->GetOutlinePolylines();
    for (const CVector& p : outline.at(0)) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

} // namespace
