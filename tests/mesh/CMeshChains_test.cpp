#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

#include "geometry/CAABB.h"
#include "mesh/CEdge.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "mesh/mesh_builders.h"

namespace {
class CMeshChains : public testing::Test {
protected:
    void SetUp() override { UseIdentityView(); }
};

bool EveryEdgeBelongsTo(const CMesh& mesh) {
    for (const auto& [id, edge] : mesh.EdgeMap())
        if (mesh.GetVertex(edge->GetStart()->m_id) != edge->GetStart() ||
            mesh.GetVertex(edge->GetEnd()->m_id) != edge->GetEnd())
            return false;
    return true;
}
} // namespace

TEST_F(CMeshChains, SingleLoopFollowsFirstSuccessorsThroughEveryVertex) {
    CMesh empty;
    EXPECT_FALSE(empty.IsSingleLoop());

    CMesh triangle;
    AddChain(triangle, {{0, 0}, {10, 0}, {0, 10}}, true);
    EXPECT_TRUE(triangle.IsSingleLoop());

    // The last edge reversed: vertex 2 has no successor.
    CMesh reversed;
    auto v = AddChain(reversed, {{0, 0}, {10, 0}, {0, 10}});
    new CEdge(v[0], v[2]);
    EXPECT_FALSE(reversed.IsSingleLoop());

    // Two loops: the walk comes back after 2 vertices, the count asks for 5.
    CMesh two;
    AddChain(two, {{0, 0}, {10, 0}, {0, 10}}, true);
    AddChain(two, {{50, 0}, {60, 0}, {50, 10}}, true);
    EXPECT_FALSE(two.IsSingleLoop());
}

TEST_F(CMeshChains, LongChainsAreWalkedWithoutRecursion) {
    // Deep enough that a recursive walk would exhaust the stack.
    constexpr int kCount = 200000;
    CMesh mesh;
    CVertex* previous = mesh.AppendVertex(new CVertex(CVector(0, 0, 0), 0, 0, -1));
    CVertex* first = previous;
    for (int i = 1; i < kCount; ++i) {
        CVertex* next = mesh.AppendVertex(new CVertex(CVector(i, 0, 0), static_cast<float>(i), 0, -1));
        mesh.AppendEdge(previous, next);
        previous = next;
    }
    mesh.AppendEdge(previous, first);
    EXPECT_TRUE(mesh.IsSingleLoop());
    EXPECT_TRUE(mesh.CloseGaps());

    // Around the whole loop back to where it started: every edge goes.
    first->DeleteChain(nullptr);
    EXPECT_EQ(mesh.GetEdgeCount(), 0);
    EXPECT_EQ(mesh.GetVertexCount(), 0);
}

TEST_F(CMeshChains, CloseGapsJoinsEachEndToTheNearestFreeStart) {
    CMesh open;
    AddChain(open, {{0, 0}, {20, 0}, {20, 20}, {0, 3}});
    EXPECT_TRUE(open.CloseGaps());
    ASSERT_NE(open.GetEdge(3), nullptr);
    EXPECT_EQ(open.GetEdge(3)->GetStart()->m_id, 3);
    EXPECT_EQ(open.GetEdge(3)->GetEnd()->m_id, 0);

    // Two chains whose ends lie near each other's starts make one loop.
    CMesh pair;
    AddChain(pair, {{0, 0}, {10, 0}, {20, 0}});
    AddChain(pair, {{21, 1}, {10, 10}, {1, 1}});
    EXPECT_TRUE(pair.CloseGaps());
    EXPECT_EQ(pair.GetEdgeCount(), 6);

    // A single edge: its end and start are neighbours already.
    CMesh single;
    AddChain(single, {{0, 0}, {1, 0}});
    EXPECT_FALSE(single.CloseGaps());
    EXPECT_EQ(single.GetEdgeCount(), 1);

    // Ends a million units or more from every start stay open.
    CMesh far;
    AddChain(far, {{0, 0}, {10, 0}, {10, 1000000}});
    EXPECT_FALSE(far.CloseGaps());
    EXPECT_EQ(far.GetEdgeCount(), 2);
}

TEST_F(CMeshChains, DeleteChainRemovesTheEdgesUpToTheStopVertex) {
    CMesh mesh;
    auto v = AddChain(mesh, {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}});
    v[0]->DeleteChain(v[2]);
    EXPECT_EQ(mesh.GetEdgeCount(), 2);
    EXPECT_EQ(mesh.GetEdge(0), nullptr);
    EXPECT_EQ(mesh.GetEdge(1), nullptr);
    EXPECT_FALSE(mesh.HasVertex(0));
    EXPECT_FALSE(mesh.HasVertex(1));
    EXPECT_EQ(v[2]->EdgeCount(), 1);
    EXPECT_EQ(v[2]->FirstSuccessor(), v[3]);

    // From the last remaining piece to the end of the chain: the walk stops at the end.
    v[2]->DeleteChain(nullptr);
    EXPECT_EQ(mesh.GetEdgeCount(), 0);
    EXPECT_EQ(mesh.GetVertexCount(), 0);
}

TEST_F(CMeshChains, RemoveLooseVerticesTakesConsecutiveIsolatedVertices) {
    CMesh mesh;
    AddChain(mesh, {{0, 0}, {10, 0}});
    AddPoint(mesh, 5, 5);
    AddPoint(mesh, 6, 6);
    AddChain(mesh, {{20, 0}, {30, 0}});
    mesh.RemoveLooseVertices();
    EXPECT_EQ(mesh.GetVertexCount(), 4);
    EXPECT_FALSE(mesh.HasVertex(2));
    EXPECT_FALSE(mesh.HasVertex(3));
    EXPECT_TRUE(mesh.HasVertex(4));
}

TEST_F(CMeshChains, CutAfterAndBeforeKeepOneSideOfThePoint) {
    CMesh after;
    AddChain(after, {{0, 0}, {100, 0}, {200, 0}, {300, 0}});
    after.CutAfter(CVector(150, 0, 0));
    EXPECT_EQ(after.GetVertexCount(), 3);
    EXPECT_TRUE(after.HasVertex(0));
    EXPECT_TRUE(after.HasVertex(1));
    EXPECT_FLOAT_EQ(after.GetVertex(4)->CurveParam(), 1.5f);
    EXPECT_TRUE(after.GetVertex(4)->Successors().empty());

    CMesh before;
    AddChain(before, {{0, 0}, {100, 0}, {200, 0}, {300, 0}});
    before.CutBefore(CVector(150, 0, 0));
    EXPECT_EQ(before.GetVertexCount(), 3);
    EXPECT_FALSE(before.HasVertex(0));
    EXPECT_FALSE(before.HasVertex(1));
    EXPECT_TRUE(before.GetVertex(4)->Predecessors().empty());

    // A point on no edge: nothing happens.
    CMesh missed;
    AddChain(missed, {{0, 0}, {100, 0}});
    missed.CutAfter(CVector(50, 50, 0));
    missed.CutBefore(CVector(50, 50, 0));
    EXPECT_EQ(missed.GetEdgeCount(), 1);
}

TEST_F(CMeshChains, ParamAtSplitsACopy) {
    CMesh mesh;
    AddChain(mesh, {{0, 0}, {100, 0}, {200, 0}});
    EXPECT_FLOAT_EQ(mesh.ParamAt(CVector(125, 0, 0)), 1.25f);
    EXPECT_EQ(mesh.GetVertexCount(), 3);
    EXPECT_EQ(mesh.GetEdgeCount(), 2);
    EXPECT_EQ(mesh.ParamAt(CVector(50, 80, 0)), -1);
}

TEST_F(CMeshChains, ConnectNearJoinsTheVerticesUnderTwoPoints) {
    CMesh mesh;
    auto v = AddChain(mesh, {{0, 0}, {100, 0}, {100, 100}});
    EXPECT_EQ(mesh.ConnectNear({CVector(0, 0, 0)}), nullptr);
    EXPECT_EQ(mesh.ConnectNear({CVector(50, 50, 0), CVector(0, 0, 0)}), nullptr);
    // Both points on one vertex would join it to itself.
    EXPECT_EQ(mesh.ConnectNear({CVector(1, 1, 0), CVector(2, 2, 0)}), nullptr);
    // A has one predecessor: the edge runs from A to B.
    CEdge* closing = mesh.ConnectNear({CVector(98, 97, 0), CVector(3, -2, 0)});
    ASSERT_NE(closing, nullptr);
    EXPECT_EQ(closing->GetStart(), v[2]);
    EXPECT_EQ(closing->GetEnd(), v[0]);

    // A has one successor only: the edge runs from B to A.
    CMesh other;
    auto w = AddChain(other, {{0, 0}, {100, 0}, {100, 100}});
    CEdge* back = other.ConnectNear({CVector(0, 0, 0), CVector(100, 100, 0)});
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetStart(), w[2]);
    EXPECT_EQ(back->GetEnd(), w[0]);
}

TEST_F(CMeshChains, ExtendToMovesAnEndToTheCrossingOnItsUnboundedLine) {
    struct Case {
        double x0, y0, x1, y1;
        double endX;
    };
    const Case cases[] = {
        {13, -5, 13, 5, 13},  // just beyond the end
        {40, -5, 40, 5, 40},  // far beyond: the edge's line is unbounded
        {5, -5, 5, 5, 10},    // the crossing lies inside the edge
        {13, 6, 13, 10, 10},  // y = 0 passes more than 5 beyond that segment
        {-20, -5, -20, 5, 10} // beyond the start instead
    };
    for (const Case& c : cases) {
        CMesh line;
        auto v = AddChain(line, {{0, 0}, {10, 0}});
        CMesh wall;
        AddChain(wall, {{c.x0, c.y0}, {c.x1, c.y1}});
        line.ExtendTo(wall);
        EXPECT_DOUBLE_EQ(v[1]->m_position.x, c.endX) << c.x0;
        EXPECT_DOUBLE_EQ(v[1]->m_position.y, 0);
        EXPECT_DOUBLE_EQ(v[0]->m_position.x, c.x0 == -20 ? -20 : 0) << c.x0;
    }
    CMesh none;
    CMesh wall;
    AddChain(wall, {{13, -5}, {13, 5}});
    none.ExtendTo(wall);
    EXPECT_EQ(none.GetVertexCount(), 0);
}

TEST_F(CMeshChains, ExtendToSegmentMovesTheEndsAsTheOneEdgeMeshWould) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::initializer_list<std::pair<double, double>> line;
        double x0, y0, x1, y1; // the segment
    };
    const Case cases[] = {
        {{{0, 0}, {10, 0}}, 13, -5, 13, 5},            // the end moves
        {{{0, 0}, {10, 0}}, -20, -5, -20, 5},          // the start moves
        {{{0, 0}, {10, 0}}, 5, -5, 5, 5},              // already crossing: nothing moves
        {{{0, 0}, {10, 0}}, 13, 5, 13, -5},            // the segment runs the other way
        {{{0, 0}, {10, 0}}, 13, 6, 13, 10},            // the line meets it behind its start
        {{{0, 0}, {10, 0}}, 0, 3, 10, 3},              // parallel
        {{{0, 0}, {10, 0}}, nan, -5, 13, 5},           // an end that is not a number
        {{{0, 0}, {10, 0}, {10, 10}}, 20, 12, 20, 30}, // two edges: neither line meets it
        {{{0, 0}, {10, 0}, {10, 10}}, -5, -3, -5, 3},  // ... the first edge's start moves
        {{{0, 0}, {10, 0}, {10, 10}}, 5, 20, 15, 20},  // ... the last edge's end moves
    };
    for (const Case& c : cases) {
        CMesh byMesh, bySegment, wall;
        const auto expected = AddChain(byMesh, c.line);
        const auto got = AddChain(bySegment, c.line);
        AddChain(wall, {{c.x0, c.y0}, {c.x1, c.y1}});
        byMesh.ExtendTo(wall);
        bySegment.ExtendToSegment(CVector(c.x0, c.y0, 0), CVector(c.x1, c.y1, 0));
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i]->m_position.x, expected[i]->m_position.x) << c.x0 << " vertex " << i;
            EXPECT_EQ(got[i]->m_position.y, expected[i]->m_position.y) << c.x0 << " vertex " << i;
        }
    }
    CMesh none;
    none.ExtendToSegment(CVector(13, -5, 0), CVector(13, 5, 0));
    EXPECT_EQ(none.GetVertexCount(), 0);
}

TEST_F(CMeshChains, ConvexContainmentOfAnEdgeMidpoint) {
    // Clockwise square.
    CMesh square;
    AddChain(square, {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, true);
    CMesh probe;
    auto inside = AddChain(probe, {{4, 5}, {6, 5}});
    auto outside = AddChain(probe, {{14, 5}, {16, 5}});
    // Midpoint (5, -2) lies outside, beyond edge 3; the edge meets edge 1 (y = 10) within the slack.
    auto crossing = AddChain(probe, {{5, 8}, {5, -12}});
    EXPECT_TRUE(square.EdgeMidpointInsideConvex(*inside[0]->IncidentEdges()[0], false));
    EXPECT_FALSE(square.EdgeMidpointInsideConvex(*outside[0]->IncidentEdges()[0], false));
    const CEdge& cross = *crossing[0]->IncidentEdges()[0];
    EXPECT_FALSE(square.EdgeMidpointInsideConvex(cross, false));
    EXPECT_TRUE(square.EdgeMidpointInsideConvex(cross, true));
    CMesh empty;
    EXPECT_FALSE(empty.EdgeMidpointInsideConvex(*inside[0]->IncidentEdges()[0], false));
}

TEST_F(CMeshChains, VertexAtParamAndFirstPickedParam) {
    CMesh mesh;
    auto v = AddChain(mesh, {{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    EXPECT_EQ(mesh.VertexAtParam(2.0f), v[2]);
    EXPECT_EQ(mesh.VertexAtParam(2.5f), nullptr);
    EXPECT_EQ(mesh.FirstPickedParam(), -1);
    mesh.PickedVertices().emplace(3, v[3]);
    mesh.PickedVertices().emplace(1, v[1]);
    EXPECT_EQ(mesh.FirstPickedParam(), 1.0f);
}

namespace {
// The first vertex in id order with the parameter, by a plain scan.
CVertex* ScanForParam(const CMesh& mesh, float param) {
    for (const auto& [id, vertex] : mesh.VertexMap())
        if (vertex && vertex->CurveParam() == param) return vertex;
    return nullptr;
}

void ExpectLookupsMatchScan(const CMesh& mesh, const char* step) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float t : {0.0f, -0.0f, 1.0f, 3.0f, 5.0f, 10.0f, 30.0f, 39.0f, 100.0f, 200.0f, -1.0f, 0.5f, nan}) {
        CVertex* expected = ScanForParam(mesh, t);
        EXPECT_EQ(mesh.VertexAtParam(t), expected) << step << ", param " << t;
        if (expected) {
            const CVector p = mesh.PointAt(t);
            EXPECT_EQ(p.x, expected->m_position.x) << step << ", param " << t;
            EXPECT_EQ(p.y, expected->m_position.y) << step << ", param " << t;
        }
    }
}
} // namespace

TEST_F(CMeshChains, ParameterLookupsInALargeMeshMatchAScanAfterEveryChange) {
    CMesh mesh;
    std::vector<CVertex*> v;
    for (int i = 0; i < 40; ++i)
        v.push_back(AddPoint(mesh, i, i % 7, static_cast<float>(i)));
    for (int i = 0; i + 1 < 40; ++i)
        new CEdge(v[i], v[i + 1]);
    v[10]->SetCurveParam(100);
    v[30]->SetCurveParam(100);
    v[5]->SetCurveParam(std::numeric_limits<float>::quiet_NaN());
    ExpectLookupsMatchScan(mesh, "duplicates and NaN");
    EXPECT_EQ(mesh.VertexAtParam(100), v[10]);

    const CVertex other(CVector(0, 0, 0), 100, 0, -1);
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"earlier vertex given a looked-up param", [&] { v[3]->SetCurveParam(100); }},
        {"param copied from another vertex", [&] { v[1]->CopyFrom(other); }},
        {"first holder's param changed", [&] { v[1]->SetCurveParam(-1); }},
        {"vertex removed", [&] { mesh.RemoveVertex(v[3]->m_id); }},
        {"vertex added under a freed earlier id", [&] { AddPoint(mesh, 50, 50, 100); }},
        {"vertex added at the end", [&] { AddPoint(mesh, 60, 60, 200); }},
        {"zero given its other sign", [&] { v[0]->SetCurveParam(-0.0f); }},
    };
    for (const Step& step : steps) {
        step.change();
        ExpectLookupsMatchScan(mesh, step.name);
    }

    CMesh copy(mesh);
    ExpectLookupsMatchScan(copy, "copy");
    ASSERT_NE(copy.VertexAtParam(200), nullptr);
    EXPECT_NE(copy.VertexAtParam(200), mesh.VertexAtParam(200));
    mesh.Clear();
    ExpectLookupsMatchScan(mesh, "cleared");
    EXPECT_EQ(mesh.VertexAtParam(200), nullptr);
    CMesh empty;
    EXPECT_EQ(empty.VertexAtParam(0), nullptr);
}

TEST_F(CMeshChains, TextureCoordinatesSpanTheBox) {
    CMesh mesh;
    CVertex* v = AddPoint(mesh, 5, 5);
    CAABB box;
    box.Update(CVector(0, 0, 0));
    box.Update(CVector(10, 20, 0));
    mesh.SetTextureCoords(box);
    EXPECT_FLOAT_EQ(v->m_texU, 0.5f);
    EXPECT_FLOAT_EQ(v->m_texV, 0.75f);
}

TEST_F(CMeshChains, CopiesAreMergedOrClippedAndOwnTheirVertices) {
    // Two clockwise squares overlapping in (10, 8)-(15, 15), no side within the
    // crossing slack of another's line.
    CMesh a;
    AddChain(a, {{0, 0}, {0, 15}, {15, 15}, {15, 0}}, true);
    CMesh b;
    AddChain(b, {{10, 8}, {10, 25}, {30, 25}, {30, 8}}, true);
    const CMesh original(a);

    std::unique_ptr<CMesh> merged = a.MergedCopy(b);
    EXPECT_EQ(a.GetEdgeCount(), 4); // this mesh stays as it was
    ASSERT_TRUE(merged);
    EXPECT_TRUE(EveryEdgeBelongsTo(*merged));
    // A's outline outside B (4 pieces) and B's outside A (4 pieces).
    EXPECT_EQ(merged->GetEdgeCount(), 8);

    CMesh c(original);
    std::unique_ptr<CMesh> clipped = c.ClippedCopy(b, true);
    // Keep inside: the two pieces of A within B.
    EXPECT_EQ(clipped->GetEdgeCount(), 2);
    EXPECT_TRUE(EveryEdgeBelongsTo(*clipped));
}
